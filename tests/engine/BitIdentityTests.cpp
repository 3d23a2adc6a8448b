// Speed never changes a sample: the engine, on every vector unit this
// processor has, plays exactly the samples of the plain reference engine
// (reference/), for every mode, at 44.1, 48 and 96 kHz, in host blocks of
// 1, 31, 32, 100 and 4096 samples, with the modulation running, the delay
// and warp gliding, the density and feedback changing, and mode changes and
// clears in the middle of the sound; and with the delays steady.  Not every
// combination runs: a covering table meets every pair of those settings at
// least once, and each of them appears in several combinations.

#include "reference/ReverbEngine.h"
#include "support/CoveringTable.h"
#include "support/EngineHarness.h"
#include "support/VectorUnitCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <tuple>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
/** The reference engine driven as the plug-in drives an engine: every
    parameter set in index order at construction, an unchanged value
    reaching nothing, queued clears and snaps before each host block. */
class ReferenceUnderTest
{
public:
    explicit ReferenceUnderTest (int sampleRate) : engine (std::make_unique<reference::ReverbEngine>())
    {
        for (int index = 0; index < numParameters; ++index)
            setNormalized (index, engine->defaultNormalized (index));
        engine->snapSmoothedToTargets();
        engine->setSampleRate (sampleRate);
    }

    void setNormalized (int index, float value)
    {
        if (! (value == engine->getNormalizedValue (index)))
            engine->setParameter (index, value);
    }

    void process (float* left, float* right, int n)
    {
        const int mode = engine->beginCallback();
        engine->process (mode, left, right, left, right, n);
    }

    std::unique_ptr<reference::ReverbEngine> engine;
};

/** A change of settings at a moment of the run, in samples at 48 kHz (the
    same moment in time at every rate). */
struct Change
{
    int at48k;
    int index;
    float hostValue;
};

/** Busy settings, then glides and jumps while the sound plays; or, steady,
    the busy settings alone, the delays snapped to them at the start so that
    only the modulation moves them (by less than a sample per block, which
    the vector reads take a shortcut for). */
std::vector<Change> scenarioFor (int mode, bool steady)
{
    const int other = (mode + 3) % numModes;
    std::vector<Change> busy {
        { 0, modeIndex, modeHostValue (mode) }, { 0, mixIndex, 0.8f },       { 0, feedbackIndex, 0.85f },
        { 0, densityIndex, 0.6f },              { 0, delayWarpIndex, 0.45f }, { 0, delayMsIndex, 0.05f },
        { 0, modDepthIndex, 0.7f },             { 0, modRateIndex, 0.6f },    { 0, lowCutIndex, 0.05f },
        { 0, highCutIndex, 0.55f },             { 0, widthIndex, 0.7f },
    };
    if (steady)
        return busy;

    busy.insert (busy.end(), {
        { 8000, delayMsIndex, 0.12f },  // the delay glides while echoes ring
        { 10000, delayWarpIndex, 0.9f }, // and the warp
        { 12000, densityIndex, 1.0f },  { 12000, feedbackIndex, 1.0f },
        { 16000, modeIndex, modeHostValue (other) }, // a mode change clears mid-sound
        { 18000, modeIndex, modeHostValue (mode) }, { 18000, clearIndex, 0.0f },
        { 21000, mixIndex, 1.0f },      { 21000, widthIndex, 0.0f },
    });
    return busy;
}

std::vector<float> signal (int length, int rate, int seed)
{
    // Bursts of noise with an impulse in each, over silence, every 83 ms.
    const int period = 4000 * rate / 48000;
    auto noise = whiteNoise ((std::size_t) length, seed, 0.6f);
    for (int i = 0; i < length; ++i)
        if (i % period >= period / 4)
            noise[(size_t) i] = 0.0f;
        else if (i % period == period / 8)
            noise[(size_t) i] = 1.0f;
    return noise;
}

using Case = std::tuple<VectorUnit, int /* mode */, int /* rate */, int /* host block */, bool /* steady */>;

const int rates[] { 44100, 48000, 96000 };
const int hostBlocks[] { 1, 31, 32, 100, 4096 };
const bool steadiness[] { false, true };

/** How many values each setting of a case takes, in the order of Case. */
std::vector<int> caseDimensions()
{
    return { (int) supportedVectorUnits().size(), numModes, (int) std::size (rates), (int) std::size (hostBlocks),
             (int) std::size (steadiness) };
}

/** The cases as value indices: a table in which every pair meets. */
std::vector<std::vector<int>> caseRows()
{
    return everyPairOf (caseDimensions());
}

std::vector<Case> cases()
{
    const auto units = supportedVectorUnits();
    std::vector<Case> all;
    for (const auto& row : caseRows())
        all.emplace_back (units[(size_t) row[0]], row[1], rates[row[2]], hostBlocks[row[3]], steadiness[row[4]]);
    return all;
}

class BitIdentity : public ::testing::TestWithParam<Case> {};
} // namespace

// The cases stand in for every combination only if each unit, mode, rate,
// host block and steadiness is among them, and every two of them meet.
TEST (BitIdentity, TheCasesMeetEverySettingAndEveryPair)
{
    const auto all = cases();
    const auto has = [&all] (auto matches) { return std::any_of (all.begin(), all.end(), matches); };

    for (auto unit : supportedVectorUnits())
        EXPECT_TRUE (has ([unit] (const Case& c) { return std::get<0> (c) == unit; })) << testNameOf (unit);
    for (int mode = 0; mode < numModes; ++mode)
        EXPECT_TRUE (has ([mode] (const Case& c) { return std::get<1> (c) == mode; })) << modeTable[mode].name;
    for (int rate : rates)
        EXPECT_TRUE (has ([rate] (const Case& c) { return std::get<2> (c) == rate; })) << rate << " Hz";
    for (int block : hostBlocks)
        EXPECT_TRUE (has ([block] (const Case& c) { return std::get<3> (c) == block; })) << "block " << block;
    for (bool steady : steadiness)
        EXPECT_TRUE (has ([steady] (const Case& c) { return std::get<4> (c) == steady; })) << "steady " << steady;

    const auto dimensions = caseDimensions();
    for (const auto& [a, valueA, b, valueB] : pairsMissingFrom (caseRows(), dimensions))
        ADD_FAILURE() << "setting " << a << " value " << valueA << " never meets setting " << b << " value " << valueB;
}

// Every mode the table lists has a plain network to be held to.
TEST (BitIdentity, EveryModeHasAReferenceNetwork)
{
    for (int mode = 0; mode < numModes; ++mode)
        EXPECT_TRUE (reference::ReverbEngine::hasNetworkFor (mode)) << modeTable[mode].name;
    EXPECT_TRUE (reference::ReverbEngine::hasNetworkFor (numModes)) << "the fallback";
}

TEST_P (BitIdentity, EverySampleEqualsTheReferenceEngine)
{
    const auto [unit, mode, rate, hostBlock, steady] = GetParam();
    const int length = 24000 * rate / 48000;

    EngineUnderTest fast (rate);
    ASSERT_TRUE (fast->useVectorUnit (unit));
    ReferenceUnderTest plain (rate);

    auto fastLeft = signal (length, rate, 1), fastRight = signal (length, rate, 2);
    auto plainLeft = fastLeft, plainRight = fastRight;

    const auto changes = scenarioFor (mode, steady);
    for (int start = 0; start < length; start += hostBlock)
    {
        const int n = std::min (hostBlock, length - start);
        for (const auto& change : changes)
        {
            const int at = change.at48k * rate / 48000;
            if (at >= start && at < start + n)
            {
                fast.setNormalized (change.index, change.hostValue);
                plain.setNormalized (change.index, change.hostValue);
            }
        }
        if (steady && start == 0)
        {
            fast.settle();
            plain.engine->snapSmoothedToTargets();
        }

        const int runMode = fast->beginCallback();
        fast->process (runMode, fastLeft.data() + start, fastRight.data() + start, fastLeft.data() + start,
                       fastRight.data() + start, n);
        plain.process (plainLeft.data() + start, plainRight.data() + start, n);
    }

    // Bit for bit: -0 and +0 differ here, as they would in a file.
    for (int i = 0; i < length; ++i)
    {
        ASSERT_EQ (std::memcmp (&fastLeft[(size_t) i], &plainLeft[(size_t) i], sizeof (float)), 0)
            << "left, sample " << i << ": " << fastLeft[(size_t) i] << " against " << plainLeft[(size_t) i];
        ASSERT_EQ (std::memcmp (&fastRight[(size_t) i], &plainRight[(size_t) i], sizeof (float)), 0)
            << "right, sample " << i << ": " << fastRight[(size_t) i] << " against " << plainRight[(size_t) i];
    }
    EXPECT_GT (energyOf (fastLeft, (std::size_t) (4000 * rate / 48000), (std::size_t) (16000 * rate / 48000)), 1.0)
        << "the run should make sound";
}

INSTANTIATE_TEST_SUITE_P (EveryUnitModeRateAndBlock, BitIdentity,
                          ::testing::ValuesIn (cases()),
                          [] (const ::testing::TestParamInfo<Case>& info)
                          {
                              std::string name = modeTable[std::get<1> (info.param)].name;
                              name.erase (std::remove (name.begin(), name.end(), ' '), name.end());
                              return testNameOf (std::get<0> (info.param)) + "_" + name + "_"
                                   + std::to_string (std::get<2> (info.param)) + "Hz_Block"
                                   + std::to_string (std::get<3> (info.param))
                                   + (std::get<4> (info.param) ? "_Steady" : "");
                          });

// Settled taps are worked out once and kept, so each input of their chain
// must bring them up to date on its own: the delay, the warp, the depth, and
// how many taps the mode uses.  At DelayWarp 0 the ratio between taps is 1
// for every number of taps, so only that number tells Capricorn's eight
// taps, worked out at a new delay, from Gemini's sixteen.  The depth cannot
// be snapped: it starts at 0, where it is settled, and glides last.
TEST (BitIdentity, SettledTapsFollowEachOfTheirInputsAlone)
{
    const int capricorn = 7, gemini = 0;
    const std::pair<int, float> changes[] = {
        { delayMsIndex, 0.12f },  { delayWarpIndex, 0.0f },  { modeIndex, modeHostValue (capricorn) },
        { delayMsIndex, 0.02f },  { modeIndex, modeHostValue (gemini) }, { delayWarpIndex, 0.9f },
        { modDepthIndex, 1.0f }, // the later taps, shortened by the warp, sit on the depth
    };
    const int stretch = 3000;
    const int length = stretch * (int) (std::size (changes) + 1);

    for (auto unit : supportedVectorUnits())
    {
        SCOPED_TRACE (testNameOf (unit));
        EngineUnderTest fast (48000);
        ASSERT_TRUE (fast->useVectorUnit (unit));
        ReferenceUnderTest plain (48000);

        // Each change lands at once (delay and warp snapped), so that before
        // and after it the chain's inputs hold still.
        const auto change = [&] (int index, float hostValue)
        {
            fast.setNormalized (index, hostValue);
            plain.setNormalized (index, hostValue);
            fast.settle();
            plain.engine->snapSmoothedToTargets();
        };
        for (const auto& setting : scenarioFor (gemini, true))
            change (setting.index, setting.index == modDepthIndex ? 0.0f : setting.hostValue);

        auto fastLeft = signal (length, 48000, 3), fastRight = signal (length, 48000, 4);
        auto plainLeft = fastLeft, plainRight = fastRight;
        for (int step = 0; step * stretch < length; ++step)
        {
            if (step > 0)
                change (changes[step - 1].first, changes[step - 1].second);
            const int start = step * stretch;
            const int runMode = fast->beginCallback();
            fast->process (runMode, fastLeft.data() + start, fastRight.data() + start, fastLeft.data() + start,
                           fastRight.data() + start, stretch);
            plain.process (plainLeft.data() + start, plainRight.data() + start, stretch);
        }

        for (int i = 0; i < length; ++i)
        {
            ASSERT_EQ (std::memcmp (&fastLeft[(size_t) i], &plainLeft[(size_t) i], sizeof (float)), 0) << "left, sample " << i;
            ASSERT_EQ (std::memcmp (&fastRight[(size_t) i], &plainRight[(size_t) i], sizeof (float)), 0) << "right, sample " << i;
        }
    }
}
