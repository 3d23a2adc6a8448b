/*
 * Sets controls on an engine and reads the coefficients back, comparing them with written-out
 * figures, the engine's formulas or a second engine. The first two tests keep one reference to the
 * coefficients and read it after each setting, so it must show the engine's current state. The
 * later tests vary the sample rate instead.
 */
#include "support/EngineHarness.h"

#include "engine/CoefficientFormulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace kestrune;
using namespace kestrune::testing;

TEST (Mapping, FeedbackNeverReachesZeroAndReachesExactlyOne)
{
    EngineUnderTest engine;
    auto& c = engine->inspect().coefficients;

    engine.setReal (feedbackIndex, 0.0f);
    EXPECT_EQ (c.feedbackLinear.get(), 1e-7f);
    EXPECT_EQ (c.feedbackSqrt.get(), 1e-7f);
    EXPECT_EQ (c.feedbackAllpass.get(), 1e-7f);

    engine.setReal (feedbackIndex, 100.0f);
    // 0.99999988 + 1e-7 lies nearer to 1 than to the float below it, so the sum rounds to exactly
    // 1.
    EXPECT_EQ (c.feedbackLinear.get(), 1.0f);
    EXPECT_EQ (c.feedbackSqrt.get(), 1.0f);
    EXPECT_NEAR (c.feedbackAllpass.get(), 0.9100001f, 6e-8f);
}

TEST (Mapping, GainsAnglesAndFilterCoefficients)
{
    EngineUnderTest engine;
    auto& c = engine->inspect().coefficients;

    engine.setReal (mixIndex, 100.0f);
    EXPECT_EQ (c.wetGain.get(), 1.0f);
    // The float nearest pi/2 is about 4.37e-8 too large, so its cosine is slightly negative
    // instead of 0.
    EXPECT_NEAR (c.dryGain.get(), -4.37e-8f, 1e-9f);

    engine.setReal (densityIndex, 50.0f);
    EXPECT_FLOAT_EQ (c.densityAngle.get(), 3.14159265f / 8.0f);

    engine.setReal (widthIndex, 0.0f);
    // Width 0 puts the angle at pi/4, where sine and cosine agree; -100 puts it at 0.
    EXPECT_FLOAT_EQ (c.widthA.get(), 0.70710677f);
    EXPECT_FLOAT_EQ (c.widthB.get(), 0.70710677f);
    engine.setReal (widthIndex, -100.0f);
    EXPECT_LT (std::abs (c.widthA.get()), 1e-7f);
    EXPECT_EQ (c.widthB.get(), 1.0f);

    engine.setReal (lowCutIndex, 10.0f);
    // C = 96000 / (10 * 6.28318), about 1527.9, and (1 - C) / (1 + C) gives -0.998692.
    EXPECT_NEAR (c.lowCutA.get(), -0.998692f, 1e-6f);

    engine.setReal (highCutIndex, 1000.0f);
    EXPECT_NEAR (c.highCut.get(), 1.0 - std::exp (-2.0 * 3.141592653589793 * 1000.0 / 48000.0), 1e-6);

    engine.setReal (delayWarpIndex, 100.0f);
    EXPECT_NEAR (c.warpTarget.get(), 1.0f - 0.7071f * 0.7071f * 0.7071f, 1e-6f);
}

TEST (Mapping, RateDependentCoefficientsFollowTheSampleRate)
{
    // The smoothing coefficients themselves are held to their reference
    // figures in ReferenceFiguresTests.cpp.
    struct Case
    {
        int rate;
        float depthTargetAt50;
    };
    const Case cases[] = {
        { 44100, 125.0f * 44100.0f / 48000.0f },
        { 96000, 250.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        EngineUnderTest engine (c.rate);
        const auto inside = engine->inspect();
        EXPECT_EQ (inside.control.paramSmooth, kestrune::formulas::parameterSmoothing ((float) c.rate));
        EXPECT_EQ (inside.control.lfoSmooth, kestrune::formulas::lfoSmoothing ((float) c.rate));
        // No parameter is set in this test, so the figures rest on starting values of 0.5 Hz, 50 %
        // depth and 300 ms. The tolerance of 1 leaves room for truncation to an integer.
        EXPECT_NEAR (inside.coefficients.lfoIncrement.get(), 0.5 * 256.0 / (c.rate / 32.0) * 16777216.0, 1.0);
        EXPECT_NEAR (inside.coefficients.depthTarget.get(), c.depthTargetAt50, 1e-3f);
        EXPECT_FLOAT_EQ (inside.coefficients.delayTarget.get(), 300.0f * (float) c.rate / 1000.0f);
    }
}

// A value set before the host settles on its rate (a state restored before
// prepare) must drive exactly what the same value set afterwards drives:
// each row that says it follows the sample rate is worked out again.  Every
// row is tried, so a row that leaves the fact out shows here.
TEST (Mapping, EveryValueSetBeforeARateChangeDrivesWhatItWouldAfterIt)
{
    for (int index = 0; index < numParameters; ++index)
    {
        SCOPED_TRACE (parameterTable[index].identifier);
        auto before = std::make_unique<ReverbEngine>(), after = std::make_unique<ReverbEngine>();
        before->setParameter (index, 0.3f);
        before->setSampleRate (96000);
        after->setSampleRate (96000);
        after->setParameter (index, 0.3f);

        const auto& b = before->inspect().coefficients;
        const auto& a = after->inspect().coefficients;
        // Exact equality, since both orders should end in the same arithmetic on the same inputs.
        EXPECT_EQ (b.lowCutA.get(), a.lowCutA.get());
        EXPECT_EQ (b.highCut.get(), a.highCut.get());
        EXPECT_EQ (b.lfoIncrement.get(), a.lfoIncrement.get());
        EXPECT_EQ (b.depthTarget.get(), a.depthTarget.get());
        EXPECT_EQ (b.delayTarget.get(), a.delayTarget.get());
    }
}

TEST (Mapping, AtTheStartingRateTheLfoSmootherKeepsItsConstructionValue)
{
    EngineUnderTest engine (48000);
    const auto inside = engine->inspect();
    EXPECT_EQ (inside.control.lfoSmooth, 0.001f);
    // 0.5 * 256 / 1500 * 2^24 is 1431655.77, truncated.
    EXPECT_EQ (inside.coefficients.lfoIncrement.get(), 1431655);

    // The detour makes both calls real changes of rate. The formula gives about 0.001047 at 48000,
    // so the last check can tell it from the initial 0.001.
    engine->setSampleRate (44100);
    engine->setSampleRate (48000);
    EXPECT_EQ (inside.control.lfoSmooth, kestrune::formulas::lfoSmoothing (48000.0f));
}
