#include "engine/modes/ModeTable.h"

#include "engine/ControlStep.h"
#include "engine/LineSet.h"
#include "engine/WholeNumbers.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

// Every other file of this folder is one mode.  The build lists them in
// ModeFiles.inc (engine/modes/ModeFiles.cmake): each is included here, where
// its row can be put in order and checked as the table is compiled, and the
// list of their rows is KESTRUNE_MODE_ROWS.
#include "ModeFiles.inc"

namespace kestrune
{
namespace
{
constexpr ModeDefinition registeredModes[] = { KESTRUNE_MODE_ROWS };
constexpr int numRegistered = static_cast<int> (std::size (registeredModes));

constexpr bool sameText (const char* a, const char* b) noexcept
{
    while (*a != 0 && *a == *b)
        ++a, ++b;
    return *a == *b;
}

/** How many rows take a Mode choice. */
constexpr int rowsOfChoice (int choice) noexcept
{
    int rows = 0;
    for (const auto& row : registeredModes)
        rows += row.choice == choice ? 1 : 0;
    return rows;
}

/** The first row taking a choice (every choice is taken once, as checked
    below). */
constexpr const ModeDefinition& rowOfChoice (int choice) noexcept
{
    for (const auto& row : registeredModes)
        if (row.choice == choice)
            return row;
    return registeredModes[0];
}

/** The first choice of 1..numRegistered that not exactly one row takes, or
    0.  A choice is what hosts keep in their sessions: a mode keeps its own
    for ever, and a new one takes the next. */
constexpr int choiceNotTakenOnce() noexcept
{
    for (int choice = 1; choice <= numRegistered; ++choice)
        if (rowsOfChoice (choice) != 1)
            return choice;
    return 0;
}

/** The choice of the first row the frame cannot run, or 0: the control step
    spreads 16, 8 or 4 taps (canSpreadTaps), over at least as many of the
    lines, and the network has only so many lines. */
constexpr int choiceOfAShapeTheFrameCannotRun() noexcept
{
    for (const auto& row : registeredModes)
        if (! canSpreadTaps (row.numTaps) || row.numLines < row.numTaps || row.numLines > LineSet::numLines
            || row.blockStep == nullptr)
            return row.choice;
    return 0;
}

/** The choice of the first row whose name or golden file an earlier row
    has too, or 0. */
constexpr int choiceOfARepeatedName() noexcept
{
    for (int i = 0; i < numRegistered; ++i)
        for (int j = 0; j < i; ++j)
            if (sameText (registeredModes[i].name, registeredModes[j].name)
                || sameText (registeredModes[i].goldenFile, registeredModes[j].goldenFile))
                return registeredModes[i].choice;
    return 0;
}

constexpr int rowsWithFallbackDescription() noexcept
{
    int rows = 0;
    for (const auto& row : registeredModes)
        rows += row.fallbackDescription != nullptr ? 1 : 0;
    return rows;
}

// A failing check names the choice of the row it failed on (in the note
// "the comparison reduces to ...").
static_assert (choiceNotTakenOnce() == 0, "every Mode choice from 1 to the number of modes names exactly one mode");
static_assert (choiceOfAShapeTheFrameCannotRun() == 0,
               "a mode spreads 16, 8 or 4 taps over at least as many lines, of the 16, and has a block step");
static_assert (choiceOfARepeatedName() == 0, "every mode has a name and a golden file of its own");
static_assert (rowsWithFallbackDescription() == 1, "exactly one mode must be the fallback");
static_assert (numRegistered <= modeChoiceRange, "the Mode parameter's range must hold every mode");

/** The rows in the order of their choices. */
template <typename Indices>
struct InChoiceOrder;

template <int... index>
struct InChoiceOrder<std::integer_sequence<int, index...>>
{
    static constexpr ModeDefinition rows[sizeof...(index)] = { rowOfChoice (index + 1)... };
};

using Table = InChoiceOrder<std::make_integer_sequence<int, numRegistered>>;

constexpr int indexOfFallback() noexcept
{
    for (int i = 0; i < numRegistered; ++i)
        if (Table::rows[i].fallbackDescription != nullptr)
            return i;
    return -1;
}
} // namespace

constexpr const ModeDefinition* modeTable = Table::rows;
constexpr int numModes = numRegistered;
constexpr int fallbackModeIndex = indexOfFallback();
constexpr const char* fallbackModeDescription = Table::rows[fallbackModeIndex].fallbackDescription;

const ModeDefinition& modeForIndex (int modeIndex) noexcept
{
    return modeIndex >= 0 && modeIndex < numModes ? modeTable[modeIndex] : modeTable[fallbackModeIndex];
}

int modeIndexNamed (const char* name) noexcept
{
    for (int i = 0; i < numModes; ++i)
        if (std::strcmp (modeTable[i].name, name) == 0)
            return i;
    return -1;
}

int modeChoiceOfHostValue (float hostValue) noexcept
{
    return static_cast<int> (std::floor (hostValue * static_cast<float> (modeChoiceRange)));
}

int modeIndexForValue (float modeValue) noexcept
{
    return choiceIndexOf (modeValue, 1);
}
} // namespace kestrune
