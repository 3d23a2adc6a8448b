// Properties every mode must have, checked on single impulses through the
// engine.  The delay setting of 18.75 ms is 900 samples exactly, so
// every read delay is a whole number and the allpass interpolation uses its
// coefficient 0.99.

#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
constexpr float delayMs = 18.75f;
constexpr int L = 900;

// The modes whose wiring the expectations below describe, found by name.
const int gemini = modeIndexNamed ("Gemini"), hydra = modeIndexNamed ("Hydra"),
          centaurus = modeIndexNamed ("Centaurus"), sagittarius = modeIndexNamed ("Sagittarius"),
          greatAnnihilator = modeIndexNamed ("Great Annihilator"), andromeda = modeIndexNamed ("Andromeda"),
          lyra = modeIndexNamed ("Lyra"), capricorn = modeIndexNamed ("Capricorn");

// Every mode of the table runs through these.
class EveryMode : public ::testing::TestWithParam<int>
{};
} // namespace

TEST_P (EveryMode, FirstEchoAtItsDelayAndHeightWithoutFeedback)
{
    // What the mode's row says its first echo is, with every tap at L.
    const auto& echo = modeTable[GetParam()].firstEcho;
    const int delay = echo.lineDelays * L + echo.extraSamples + blockLatency; // input to output
    auto engine = makeNetwork (GetParam(), 0.0f, 0.0f, 0.0f, delayMs);
    const auto response = impulseResponse (engine, true, (size_t) (impulseAt + delay + 200));
    const float highCut = engine->inspect().coefficients.highCut;

    // Only traces scaled by the 1e-7 feedback come before the echo.
    EXPECT_EQ (firstIndexAbove (response.left, 1e-5f), (size_t) (impulseAt + delay));
    // The output stage's high cut passes a first sample with gain g.
    EXPECT_NEAR (response.left[(size_t) (impulseAt + delay)], highCut * echo.height, 2e-4);
}

TEST_P (EveryMode, DensityZeroKeepsTheChannelsApartAndFullDensityMixesThem)
{
    const auto mode = GetParam();
    for (float density : { 0.0f, 100.0f })
    {
        SCOPED_TRACE (density);
        auto engine = makeNetwork (mode, 70.0f, density, 30.0f, delayMs);
        const auto response = impulseResponse (engine, true, 24000);
        const double left = energyOf (response.left), right = energyOf (response.right);
        EXPECT_GT (left, 0.05);
        if (density == 0.0f)
        {
            EXPECT_LT (right, 1e-12 * left + 1e-12); // only the float residue of Width 100 %
        }
        else
        {
            EXPECT_GT (right, 0.02 * left);
        }
    }
}

TEST_P (EveryMode, ChangingToTheModeStartsFromSilence)
{
    const auto mode = GetParam();
    auto engine = makeNetwork ((mode + 1) % numModes, 90.0f, 50.0f, 0.0f, delayMs);
    std::vector<float> burst (4000, 0.0f), silence (4000, 0.0f);
    for (size_t i = 0; i < 500; ++i)
        burst[i] = std::sin ((float) i * 0.05f) * 0.5f;
    engine.process (burst, burst);

    engine.selectMode (mode);
    const auto out = engine.process (silence, silence);
    EXPECT_LT (energyOf (out.left) + energyOf (out.right), 1e-20);
}

std::string modeTestName (const ::testing::TestParamInfo<int>& param)
{
    std::string name = modeTable[param.param].name;
    name.erase (std::remove (name.begin(), name.end(), ' '), name.end());
    return name;
}

INSTANTIATE_TEST_SUITE_P (Modes, EveryMode, ::testing::Range (0, numModes), modeTestName);

TEST (Modes, LinesOutsideTheSmallEchoNetworksStaySilent)
{
    for (int mode = 0; mode < numModes; ++mode)
    {
        const int usedLines = modeTable[mode].numLines;
        if (usedLines == LineSet::numLines)
            continue;
        SCOPED_TRACE (modeTable[mode].name);
        auto engine = makeNetwork (mode, 80.0f, 100.0f, 50.0f, delayMs);
        engine.setReal (modDepthIndex, 60.0f);
        const auto noise = whiteNoise (20000, 3);
        engine.process (noise, noise);

        const auto& lines = engine->inspect().network.lines;
        for (int line = 0; line < 16; ++line)
            EXPECT_EQ (lines.peakMagnitude (line) > 0.0f, line < usedLines) << line;
    }
}

TEST (Modes, SmallEchoNetworksSpreadTheirTapsByPowersOfTheWarp)
{
    for (auto [mode, lines] : { std::pair { lyra, 4 }, std::pair { capricorn, 8 }, std::pair { gemini, 16 } })
    {
        SCOPED_TRACE (lines);
        auto engine = makeNetwork (mode, 0.0f, 0.0f, 100.0f, delayMs * 8);
        const auto response = impulseResponse (engine, true, 9000);
        const auto inside = engine->inspect();
        const auto& taps = inside.network.tap;
        const float ratio = std::pow (inside.control.warp, 16.0f / (float) lines);
        for (int n = 1; n < lines; ++n)
            EXPECT_NEAR (taps[n] / taps[n - 1], ratio, 1e-5f) << n;

        // The left input's lines echo separately, each at its own tap.
        for (int n = 0; n < lines; n += 2)
        {
            const auto at = (size_t) (impulseAt + blockLatency + 1) + (size_t) taps[n];
            EXPECT_GT (std::max (std::abs (response.left[at]), std::abs (response.left[at + 1])), 0.1f) << n;
        }
    }
}

TEST (Modes, AllpassCascadesCancelTheirUndelayedPart)
{
    for (int mode : { centaurus, sagittarius })
    {
        SCOPED_TRACE (mode);
        auto engine = makeNetwork (mode, 100.0f, 50.0f, 0.0f, delayMs);
        const auto response = impulseResponse (engine, true, 12000);
        // Nothing at the block latency or before the first line delay has passed.
        for (size_t i = impulseAt; i < (size_t) (impulseAt + blockLatency + L + 33); ++i)
        {
            ASSERT_LT (std::abs (response.left[i]), 1e-6f) << i;
            ASSERT_LT (std::abs (response.right[i]), 1e-6f) << i;
        }
        EXPECT_GT (energyOf (response.left) + energyOf (response.right), 0.1);
    }
}

TEST (Modes, GreatAnnihilatorSustainsAtFullFeedbackWhileAndromedaDecays)
{
    for (int mode : { greatAnnihilator, andromeda })
    {
        SCOPED_TRACE (mode);
        auto engine = makeNetwork (mode, 100.0f, 50.0f, 20.0f, delayMs);
        const auto response = impulseResponse (engine, true, 200000);
        const double early = energyOf (response.left, 40000, 80000) + energyOf (response.right, 40000, 80000);
        const double late = energyOf (response.left, 160000, 200000) + energyOf (response.right, 160000, 200000);
        if (mode == greatAnnihilator)
        {
            EXPECT_NEAR (late / early, 1.0, 0.2);
        }
        else
        {
            EXPECT_LT (late / early, 0.2);
        }
    }
}

TEST (Modes, HydraAnswersEveryEchoWithASecondOne)
{
    auto engine = makeNetwork (hydra, 100.0f, 0.0f, 0.0f, delayMs);
    const auto response = impulseResponse (engine, true, 4000);
    const float g = engine->inspect().coefficients.highCut;
    const size_t first = impulseAt + L + 1 + blockLatency;
    const size_t second = first + L + 33;

    // The allpass half answers the first half's echo x (0.99 of the impulse)
    // with -c x at once and (1 - c^2) x one odd-line delay (L + 33) later.
    // That is also exactly when -c x, fed back at full gain one block later,
    // has passed the even line once more and left the allpass as c^2 x: the
    // two arrivals add up to x through the odd line's read, 0.99 x.
    const float c = 0.9100001f;
    EXPECT_NEAR (response.left[first], g * -c * 0.99f, 0.01f);
    EXPECT_NEAR (response.left[second], g * ((1.0f - c * c) + c * c) * 0.99f * 0.99f, 0.01f);
    EXPECT_LT (firstIndexAbove (response.left, 1e-5f), first + 1);
}

TEST (Modes, ModeIndicesPastTheTableRunTheFallbackSagittarius)
{
    ASSERT_EQ (fallbackModeIndex, sagittarius);
    const auto noise = whiteNoise (6000, 9);
    auto reference = makeNetwork (sagittarius, 60.0f, 40.0f, 10.0f, delayMs);
    const auto expected = reference.process (noise, noise);

    for (int choice : { numModes + 1, numModes + 9, modeChoiceRange })
    {
        auto engine = makeNetwork (sagittarius, 60.0f, 40.0f, 10.0f, delayMs);
        engine.setNormalized (modeIndex, (float) choice / (float) modeChoiceRange);
        EXPECT_GE (engine->controls().getModeIndex(), numModes);
        const auto out = engine.process (noise, noise);
        EXPECT_EQ (out.left, expected.left);
        EXPECT_EQ (out.right, expected.right);
    }
}
