// Speed never changes a sample: the engine, on every vector unit this
// processor has, plays exactly the samples of the plain reference engine
// (reference/), for every mode, at 44.1, 48 and 96 kHz, in host blocks of
// 1, 31, 32, 100 and 4096 samples, with the modulation running, the delay
// and warp gliding, the density and feedback changing, and mode changes and
// clears in the middle of the sound; with the delays steady; and under a
// host's automation, applied at its own sample: every continuous parameter
// gliding, Mode and Clear stepping, the tempo moving a synced delay.  The
// reference works out its coefficients and control step on its own, so
// this holds the engine's mapping and control step too, not only its
// networks.  Not every combination runs: a covering table meets every pair
// of those settings at least once, and each of them appears in several
// combinations; the automation has a covering table of its own.

#include "reference/ReverbEngine.h"
#include "support/CoveringTable.h"
#include "support/EngineHarness.h"
#include "support/TimedChanges.h"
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
        { 0, modeIndex, modeHostValue (mode) },
        { 0, mixIndex, 0.8f },
        { 0, feedbackIndex, 0.85f },
        { 0, densityIndex, 0.6f },
        { 0, delayWarpIndex, 0.45f },
        { 0, delayMsIndex, 0.05f },
        { 0, modDepthIndex, 0.7f },
        { 0, modRateIndex, 0.6f },
        { 0, lowCutIndex, 0.05f },
        { 0, highCutIndex, 0.55f },
        { 0, widthIndex, 0.7f },
    };
    if (steady)
        return busy;

    busy.insert (busy.end(), {
                                 { 8000, delayMsIndex, 0.12f },   // the delay glides while echoes ring
                                 { 10000, delayWarpIndex, 0.9f }, // and the warp
                                 { 12000, densityIndex, 1.0f },
                                 { 12000, feedbackIndex, 1.0f },
                                 { 16000, modeIndex, modeHostValue (other) }, // a mode change clears mid-sound
                                 { 18000, modeIndex, modeHostValue (mode) },
                                 { 18000, clearIndex, 0.0f },
                                 { 21000, mixIndex, 1.0f },
                                 { 21000, widthIndex, 0.0f },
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

/** What happens while the sound plays: the settings jump (scenarioFor),
    or hold steady; or a host's automation moves them (automationFor). */
enum class Scenario
{
    jumps,
    steady,
    glides,    // every continuous parameter glides, several at once
    modeSteps, // Mode steps (one beyond the modes too) and Clear toggles
    tempoSteps // a synced delay follows tempo steps and ramps, sync and note change
};

using Case = std::tuple<VectorUnit, int /* mode */, int /* rate */, int /* host block */, Scenario>;

const int rates[] { 44100, 48000, 96000 };
const int hostBlocks[] { 1, 31, 32, 100, 4096 };
// Two covering tables: the settings jumping or holding steady, and a
// host's automation; each meets every pair of its own settings.
const Scenario jumpsAndSteady[] { Scenario::jumps, Scenario::steady };
const Scenario automation[] { Scenario::glides, Scenario::modeSteps, Scenario::tempoSteps };
const std::vector<std::vector<Scenario>> scenarioTables { { std::begin (jumpsAndSteady), std::end (jumpsAndSteady) },
                                                          { std::begin (automation), std::end (automation) } };

const char* nameOf (Scenario s) noexcept
{
    switch (s)
    {
        case Scenario::jumps: return "";
        case Scenario::steady: return "_Steady";
        case Scenario::glides: return "_Glides";
        case Scenario::modeSteps: return "_ModeSteps";
        case Scenario::tempoSteps: return "_TempoSteps";
    }
    return "";
}

/** How many values each setting of a case takes, in the order of Case. */
std::vector<int> caseDimensions (const std::vector<Scenario>& scenarios)
{
    return { (int) supportedVectorUnits().size(), numModes, (int) std::size (rates), (int) std::size (hostBlocks),
             (int) scenarios.size() };
}

/** The cases as value indices: a table in which every pair meets. */
std::vector<std::vector<int>> caseRows (const std::vector<Scenario>& scenarios)
{
    return everyPairOf (caseDimensions (scenarios));
}

std::vector<Case> cases (const std::vector<Scenario>& scenarios)
{
    const auto units = supportedVectorUnits();
    std::vector<Case> all;
    for (const auto& row : caseRows (scenarios))
        all.emplace_back (units[(size_t) row[0]], row[1], rates[row[2]], hostBlocks[row[3]], scenarios[(size_t) row[4]]);
    return all;
}

std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    std::string name = modeTable[std::get<1> (info.param)].name;
    name.erase (std::remove (name.begin(), name.end(), ' '), name.end());
    return testNameOf (std::get<0> (info.param)) + "_" + name + "_" + std::to_string (std::get<2> (info.param))
         + "Hz_Block" + std::to_string (std::get<3> (info.param)) + nameOf (std::get<4> (info.param));
}

class BitIdentity : public ::testing::TestWithParam<Case>
{};
class BitIdentityUnderAutomation : public ::testing::TestWithParam<Case>
{};
} // namespace

// The cases stand in for every combination only if each unit, mode, rate,
// host block and scenario is among them, and every two of them meet.
TEST (BitIdentity, TheCasesMeetEverySettingAndEveryPair)
{
    for (const auto& scenarios : scenarioTables)
    {
        const auto all = cases (scenarios);
        const auto has = [&all] (auto matches) { return std::any_of (all.begin(), all.end(), matches); };

        for (auto unit : supportedVectorUnits())
            EXPECT_TRUE (has ([unit] (const Case& c) { return std::get<0> (c) == unit; })) << testNameOf (unit);
        for (int mode = 0; mode < numModes; ++mode)
            EXPECT_TRUE (has ([mode] (const Case& c) { return std::get<1> (c) == mode; })) << modeTable[mode].name;
        for (int rate : rates)
            EXPECT_TRUE (has ([rate] (const Case& c) { return std::get<2> (c) == rate; })) << rate << " Hz";
        for (int block : hostBlocks)
            EXPECT_TRUE (has ([block] (const Case& c) { return std::get<3> (c) == block; })) << "block " << block;
        for (auto scenario : scenarios)
            EXPECT_TRUE (has ([scenario] (const Case& c) { return std::get<4> (c) == scenario; }))
                << "scenario" << nameOf (scenario);

        const auto dimensions = caseDimensions (scenarios);
        for (const auto& [a, valueA, b, valueB] : pairsMissingFrom (caseRows (scenarios), dimensions))
            ADD_FAILURE() << "setting " << a << " value " << valueA << " never meets setting " << b << " value "
                          << valueB;
    }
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
    const auto [unit, mode, rate, hostBlock, scenario] = GetParam();
    const bool steady = scenario == Scenario::steady;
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

INSTANTIATE_TEST_SUITE_P (EveryUnitModeRateAndBlock, BitIdentity, ::testing::ValuesIn (cases (scenarioTables[0])), caseName);

// Settled taps are worked out once and kept, so each input of their chain
// must bring them up to date on its own: the delay, the warp, the depth, and
// how many taps the mode uses.  At DelayWarp 0 the ratio between taps is 1
// for every number of taps, so only that number tells a mode of eight
// taps, worked out at a new delay, from one of sixteen.  The depth cannot
// be snapped: it starts at 0, where it is settled, and glides last.
TEST (BitIdentity, SettledTapsFollowEachOfTheirInputsAlone)
{
    // The first mode of the table with this many taps.
    const auto modeWithTaps = [] (int numTaps) {
        int mode = 0;
        while (mode < numModes && modeTable[mode].numTaps != numTaps)
            ++mode;
        return mode;
    };
    const int eightTaps = modeWithTaps (8), sixteenTaps = modeWithTaps (16);
    ASSERT_LT (eightTaps, numModes);
    ASSERT_LT (sixteenTaps, numModes);
    const std::pair<int, float> changes[] = {
        { delayMsIndex, 0.12f }, { delayWarpIndex, 0.0f }, { modeIndex, modeHostValue (eightTaps) }, { delayMsIndex, 0.02f }, { modeIndex, modeHostValue (sixteenTaps) }, { delayWarpIndex, 0.9f }, { modDepthIndex, 1.0f }, // the later taps, shortened by the warp, sit on the depth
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
        const auto change = [&] (int index, float hostValue) {
            fast.setNormalized (index, hostValue);
            plain.setNormalized (index, hostValue);
            fast.settle();
            plain.engine->snapSmoothedToTargets();
        };
        for (const auto& setting : scenarioFor (sixteenTaps, true))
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

namespace
{
/** An engine as the processor drives it: a host value that is unchanged
    reaches nothing, and setting DelaySync or DelayNote pushes the delay in
    use into Delay_Ms. */
struct FastAsTheProcessorDrivesIt
{
    EngineUnderTest& engine;

    void setParameter (int index, float hostValue)
    {
        engine.setNormalized (index, hostValue);
        if (index == delaySyncIndex || index == delayNoteIndex)
            engine.setReal (delayMsIndex, engine->getDelayTimeMs());
    }

    void applyHostTempo (float bpm) { engine->applyHostTempo (bpm); }

    void process (float* left, float* right, int n)
    {
        const int mode = engine->beginCallback();
        engine->process (mode, left, right, left, right, n);
    }
};

/** The same for the plain engine, through its own curves. */
struct PlainAsTheProcessorDrivesIt
{
    ReferenceUnderTest& plain;

    void setParameter (int index, float hostValue)
    {
        plain.setNormalized (index, hostValue);
        if (index == delaySyncIndex || index == delayNoteIndex)
            plain.setNormalized (delayMsIndex, plain.engine->toNormalized (delayMsIndex, plain.engine->getDelayTimeMs()));
    }

    void applyHostTempo (float bpm) { plain.engine->applyHostTempo (bpm); }
    void process (float* left, float* right, int n) { plain.process (left, right, n); }
};

constexpr double automationSeconds = 0.5;

/** The busy settings of scenarioFor at the start, then a host's automation.
    Glides step every few milliseconds, each lane at its own pace, so that
    the host blocks they cut are of every length. */
TimedChanges automationFor (int mode, Scenario scenario)
{
    TimedChanges changes;
    for (const auto& setting : scenarioFor (mode, true))
        changes.at (0.0, setting.index, setting.hostValue);

    switch (scenario)
    {
        case Scenario::glides:
            // Delay_Ms far and fast: the smoothed delay then sweeps the lines'
            // reads by several samples per sample, and through every speed
            // between that and standing still.
            changes.glide (delayMsIndex, 0.05f, 0.62f, 0.02, 0.12, 0.002)
                .glide (delayMsIndex, 0.62f, 0.1f, 0.2, 0.3, 0.002)
                .glide (delayWarpIndex, 0.45f, 1.0f, 0.05, 0.25, 0.003)
                .glide (delayWarpIndex, 1.0f, 0.2f, 0.3, 0.45, 0.003)
                .glide (feedbackIndex, 0.85f, 1.0f, 0.1, 0.2, 0.004)
                .glide (feedbackIndex, 1.0f, 0.5f, 0.35, 0.45, 0.004)
                .glide (densityIndex, 0.6f, 0.0f, 0.05, 0.2, 0.005)
                .glide (densityIndex, 0.0f, 1.0f, 0.25, 0.4, 0.005)
                .glide (modRateIndex, 0.6f, 1.0f, 0.1, 0.2, 0.006)
                .glide (modRateIndex, 1.0f, 0.1f, 0.2, 0.3, 0.006)
                .glide (modDepthIndex, 0.7f, 1.0f, 0.05, 0.2, 0.0045)
                .glide (modDepthIndex, 1.0f, 0.2f, 0.2, 0.35, 0.0045)
                .glide (mixIndex, 0.8f, 0.3f, 0.1, 0.2, 0.0035)
                .glide (mixIndex, 0.3f, 1.0f, 0.2, 0.3, 0.0035)
                .glide (widthIndex, 0.7f, 0.0f, 0.15, 0.3, 0.0055)
                .glide (widthIndex, 0.0f, 1.0f, 0.3, 0.4, 0.0055)
                .glide (lowCutIndex, 0.05f, 0.6f, 0.05, 0.25, 0.0065)
                .glide (lowCutIndex, 0.6f, 0.0f, 0.25, 0.4, 0.0065)
                .glide (highCutIndex, 0.55f, 0.05f, 0.1, 0.25, 0.0075)
                .glide (highCutIndex, 0.05f, 1.0f, 0.25, 0.45, 0.0075);
            break;

        case Scenario::modeSteps:
            // Past the modes (choice 12) runs the fallback; back to the same
            // mode still clears; a Clear set to the side it is on does not.
            changes.glide (delayMsIndex, 0.05f, 0.2f, 0.05, 0.45, 0.005)
                .at (0.1, modeIndex, modeHostValue ((mode + 3) % numModes))
                .at (0.15, clearIndex, 0.0f)
                .at (0.2, modeIndex, 0.5f)
                .at (0.25, clearIndex, 1.0f)
                .at (0.3, modeIndex, modeHostValue (mode))
                .at (0.35, clearIndex, 1.0f)
                .at (0.4, clearIndex, 0.0f)
                .at (0.42, modeIndex, modeHostValue (mode));
            break;

        case Scenario::tempoSteps:
            // DelaySync: 0.25 Msec, 0.5 Note, 0.75 Dotted, 1 Triplet.
            // DelayNote j / 7: 3 1/8, 4 1/4.
            changes.at (0.0, TimedChange::tempo, 120.0f)
                .at (0.0, delaySyncIndex, 0.5f)
                .at (0.0, delayNoteIndex, 3.0f / 7.0f)
                .at (0.08, TimedChange::tempo, 90.0f)
                .glide (TimedChange::tempo, 90.0f, 150.0f, 0.15, 0.25, 0.01)
                .at (0.28, delaySyncIndex, 0.75f)
                .at (0.33, delayNoteIndex, 4.0f / 7.0f)
                .at (0.37, delaySyncIndex, 1.0f)
                .at (0.41, TimedChange::tempo, 60.0f)
                .at (0.45, delaySyncIndex, 0.25f) // Msec keeps the last synced time
                .at (0.47, TimedChange::tempo, 200.0f);
            break;

        case Scenario::jumps:
        case Scenario::steady:
            break;
    }
    return changes;
}
} // namespace

TEST_P (BitIdentityUnderAutomation, EverySampleEqualsTheReferenceEngine)
{
    const auto [unit, mode, rate, hostBlock, scenario] = GetParam();
    const int length = (int) (automationSeconds * rate);

    EngineUnderTest fast (rate);
    ASSERT_TRUE (fast->useVectorUnit (unit));
    ReferenceUnderTest plain (rate);
    FastAsTheProcessorDrivesIt fastHost { fast };
    PlainAsTheProcessorDrivesIt plainHost { plain };

    auto fastLeft = signal (length, rate, 5), fastRight = signal (length, rate, 6);
    auto plainLeft = fastLeft, plainRight = fastRight;

    const auto changes = automationFor (mode, scenario);
    playWithChanges (fastHost, fastLeft.data(), fastRight.data(), length, rate, hostBlock, changes);
    playWithChanges (plainHost, plainLeft.data(), plainRight.data(), length, rate, hostBlock, changes);

    for (int i = 0; i < length; ++i)
    {
        ASSERT_EQ (std::memcmp (&fastLeft[(size_t) i], &plainLeft[(size_t) i], sizeof (float)), 0)
            << "left, sample " << i << ": " << fastLeft[(size_t) i] << " against " << plainLeft[(size_t) i];
        ASSERT_EQ (std::memcmp (&fastRight[(size_t) i], &plainRight[(size_t) i], sizeof (float)), 0)
            << "right, sample " << i << ": " << fastRight[(size_t) i] << " against " << plainRight[(size_t) i];
    }
    EXPECT_GT (energyOf (fastLeft, (std::size_t) (length / 6), (std::size_t) length), 1.0) << "the run should make sound";

    // The automation reached the engines: the delay followed the tempo, and
    // Msec kept the last synced time (a triplet quarter at 60 bpm).
    if (scenario == Scenario::tempoSteps)
    {
        EXPECT_NEAR (fast->getDelayTimeMs(), 1000.0f * 0.25f * 8.0f / 3.0f, 0.01f);
        EXPECT_EQ (fast->getDelayTimeMs(), plain.engine->getDelayTimeMs());
    }
}

INSTANTIATE_TEST_SUITE_P (EveryUnitModeRateAndBlock, BitIdentityUnderAutomation, ::testing::ValuesIn (cases (scenarioTables[1])),
                          caseName);
