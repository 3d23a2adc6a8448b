// The choice tables (modes, sync kinds, note values) against the parameters
// that select from them, and the saturating conversions every choice goes
// through.  A row whose host value reads back as another row means the
// parameter's range and the table have drifted apart.

#include "engine/DelaySyncTable.h"
#include "engine/ParameterSlot.h"
#include "engine/WholeNumbers.h"
#include "engine/modes/ModeTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrune;

namespace
{
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

/** The real value a host value stands for, through the parameter's own slot. */
float realOf (int index, float hostValue)
{
    ParameterSlot slot;
    slot.load (parameterTable[index]);
    return slot.toReal (hostValue);
}
} // namespace

TEST (WholeNumbers, TruncationSaturatesAtTheIntRangeAndReadsNotANumberAsZero)
{
    const struct
    {
        double x;
        int expected;
    } cases[] = {
        { 1.99, 1 },
        { -1.99, -1 },
        { -0.0, 0 },
        { notANumber, 0 },
        { inf, intMax },
        { -inf, intMin },
        { 1e300, intMax },
        { -1e300, intMin },
        { 2147483646.9, 2147483646 },
        { 2147483647.0, intMax },
        { 2147483648.0, intMax },
        { -2147483647.9, -2147483647 },
        { -2147483648.0, intMin },
        { -2147483649.0, intMin },
    };
    for (const auto& c : cases)
        EXPECT_EQ (truncateSaturating (c.x), c.expected) << c.x;
}

TEST (WholeNumbers, ChoiceIndexIsTheFloorLessTheFirstChoiceNeverBelowZero)
{
    const float fnan = std::numeric_limits<float>::quiet_NaN(), finf = std::numeric_limits<float>::infinity();
    const struct
    {
        float value;
        int firstChoice;
        int expected;
    } cases[] = {
        { 3.99f, 1, 2 },
        { 2.0f, 1, 1 },
        { 1.999f, 1, 0 },
        { 0.5f, 0, 0 },
        { -0.5f, 0, 0 },
        { -3.0f, 1, 0 },
        { fnan, 0, 0 },
        { fnan, 1, 0 },
        { -finf, 0, 0 },
        { finf, 1, intMax },
        { 1e30f, 0, intMax },
        { 2147483648.0f, 1, 2147483647 },
        { 16777216.0f, 1, 16777215 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (choiceIndexOf (c.value, c.firstChoice), c.expected) << c.value << " from " << c.firstChoice;
}

TEST (ChoiceTables, EveryRowIsWhatItsHostValueReadsBackAs)
{
    for (int kind = 0; kind < numSyncKinds; ++kind)
        EXPECT_EQ (&syncKindOf (realOf (delaySyncIndex, syncKindHostValue (kind))), &syncKindTable[kind]) << syncKindTable[kind].name;
    for (int j = 0; j < numNoteValues; ++j)
        EXPECT_EQ (&noteValueOf (realOf (delayNoteIndex, noteValueHostValue (j))), &noteValueTable[j]) << noteValueTable[j].name;
    for (int i = 0; i < numModes; ++i)
    {
        EXPECT_EQ (modeIndexForValue (realOf (modeIndex, modeHostValue (i))), i) << modeTable[i].name;
        EXPECT_EQ (modeChoiceOfHostValue (modeHostValue (i)), i + 1) << modeTable[i].name;
    }
}

TEST (ChoiceTables, ValuesPastEachTableReadAsItsLastRowOrTheFallbackMode)
{
    EXPECT_EQ (&syncKindOf (1e30f), &syncKindTable[numSyncKinds - 1]);
    EXPECT_EQ (&syncKindOf (-1e30f), &syncKindTable[0]);
    EXPECT_EQ (&noteValueOf (realOf (delayNoteIndex, 1.0f)), &noteValueTable[numNoteValues - 1]);
    EXPECT_EQ (&noteValueOf (-1.0f), &noteValueTable[0]);
    EXPECT_EQ (&modeForIndex (modeIndexForValue (realOf (modeIndex, 1.0f))), &modeTable[fallbackModeIndex]);
    EXPECT_EQ (&modeForIndex (-1), &modeTable[fallbackModeIndex]);
    EXPECT_STREQ (fallbackModeDescription, modeTable[fallbackModeIndex].fallbackDescription);
}

TEST (ChoiceTables, OnlyTheFirstSyncKindLeavesTheDelayInMilliseconds)
{
    for (int kind = 0; kind < numSyncKinds; ++kind)
        EXPECT_EQ (syncKindTable[kind].followsTempo(), kind > 0) << syncKindTable[kind].name;
}
