/*
 * Checks mode 0 by its impulse response. Each test builds an engine with chosen feedback, density,
 * warp and delay, sends an impulse into the left input and collects both outputs. The result is
 * then judged against a computed echo, against the tap positions read from the engine, or by the
 * energy in a stretch of each channel.
 */
#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
EngineUnderTest makeGemini (float feedback, float density, float warp, float delayMs = 300.0f)
{
    return makeNetwork (0, feedback, density, warp, delayMs);
}
} // namespace

TEST (Gemini, SingleEchoOfTheEightCoherentLinesAtTheDelayPlusOne)
{
    auto engine = makeGemini (0.0f, 0.0f, 0.0f, 300.0f); // 14400 samples
    const auto& c = engine->inspect().coefficients;
    const size_t length = 16000;
    const auto response = impulseResponse (engine, true, length);

    // Eight even lines read the impulse through the allpass interpolator
    // (c = 0.99 on a whole delay) and add up with 1/sqrt(8) each.
    std::vector<double> network (length, 0.0);
    // The echo comes after the 14400 samples of the delay, one more because the lines are read
    // after the write, and the engine's block latency.
    const size_t echo = impulseAt + 14400 + 1 + blockLatency;
    double h = 0.99;
    network[echo] = 8 * 0.35355339 * h;
    // The allpass answers an impulse with 0.99, then 1 - 0.9801 = 0.0199, then -0.99 times the
    // previous sample each time, so -0.0197 comes next.
    h = 1.0 - 0.99 * 0.99;
    for (size_t n = echo + 1; n < length; ++n, h *= -0.99)
        network[n] = 8 * 0.35355339 * h;
    const auto expected = throughOutputStage (network, c.lowCutA, c.highCut);

    EXPECT_NEAR (network[echo], 2.80, 0.005);
    EXPECT_NEAR (network[echo + 1] / 8 / 0.35355339, 0.0199, 1e-4);
    for (size_t n = 0; n < length; ++n)
        ASSERT_NEAR (response.left[n], expected[n], 2e-5) << n;

    // Nothing reaches the right channel: the left input feeds only even lines.
    // (Width 100 % leaves cos(pi/2) in float, -147 dB, of the other side.)
    EXPECT_LT (energyOf (response.right, 0, length), 1e-12);
}

TEST (Gemini, WarpSpreadsTheEightLeftLinesIntoSeparateEchoes)
{
    auto engine = makeGemini (0.0f, 0.0f, 100.0f, 300.0f);
    const auto response = impulseResponse (engine, true, 16000);
    const auto& taps = engine->inspect().network.tap;

    for (int line = 0; line < 16; line += 2)
    {
        SCOPED_TRACE (line);
        // Each echo sits where its tap (plus one) says, interpolated between
        // two samples; look for its peak there.
        const auto at = (size_t) (impulseAt + blockLatency + 1) + (size_t) taps[line];
        // One line alone has a gain of 0.354, and interpolation spreads it over two samples: at
        // worst the larger gets 0.618 of that, about 0.22. Two lines falling together could reach
        // 0.71, which the upper bound rejects.
        const float peak = std::max (std::abs (response.left[at]), std::abs (response.left[at + 1]));
        EXPECT_GT (peak, 0.15f);
        EXPECT_LT (peak, 0.40f);
        if (line > 0)
        {
            EXPECT_LT (taps[line], taps[line - 2]);
        }
    }
    EXPECT_NEAR (taps[1] / taps[0], 1.0f - 0.7071f * 0.7071f * 0.7071f, 1e-4f);
}

TEST (Gemini, DensityDecidesWhetherTheChannelsMeet)
{
    struct Case
    {
        float density;
        bool crosstalk;
    };
    for (const auto& c : { Case { 0.0f, false }, Case { 100.0f, true } })
    {
        SCOPED_TRACE (c.density);
        auto engine = makeGemini (70.0f, c.density, 30.0f, 20.0f);
        const auto response = impulseResponse (engine, true, 20000);
        EXPECT_GT (energyOf (response.left, 0, 20000), 0.1);
        // The impulse enters on the left only, so energy found here must have crossed between the
        // channels.
        const double right = energyOf (response.right, 0, 20000);
        if (c.crosstalk)
            EXPECT_GT (right, 0.1);
        else
            EXPECT_LT (right, 1e-12);
    }
}

TEST (Gemini, FullFeedbackSustainsAndLowerFeedbackDecays)
{
    for (float feedback : { 100.0f, 60.0f })
    {
        SCOPED_TRACE (feedback);
        auto engine = makeGemini (feedback, 100.0f, 20.0f, 10.0f);
        const auto response = impulseResponse (engine, true, 96000);
        // Both windows are 19200 samples long, so their energies compare directly. The channels
        // are summed because density lets energy move between them.
        const double early = energyOf (response.left, 4800, 24000) + energyOf (response.right, 4800, 24000);
        const double late = energyOf (response.left, 76800, 96000) + energyOf (response.right, 76800, 96000);
        if (feedback == 100.0f)
            EXPECT_NEAR (late / early, 1.0, 0.1);
        else
            EXPECT_LT (late / early, 1e-6);
    }
}

TEST (Gemini, DeepModulationHoldsEveryTapAtTheDepth)
{
    auto engine = makeGemini (50.0f, 50.0f, 0.0f, 1.0f); // 48 samples, far below the depth
    engine.setReal (modDepthIndex, 100.0f);
    const auto response = impulseResponse (engine, true, 8192); // the depth glides far past 48 samples
    // Inspected only after the run, because the depth needs time to glide past the 48-sample
    // delay; each tap must then equal it exactly.
    const auto inside = engine->inspect();
    EXPECT_GT (inside.control.depth, 100.0f);
    for (int line = 0; line < 16; ++line)
        EXPECT_EQ (inside.network.tap[line], inside.control.depth);
    for (float x : response.left)
        ASSERT_TRUE (std::isfinite (x));
}
