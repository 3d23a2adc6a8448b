#include "support/ProcessorHarness.h"

#include "engine/CoefficientFormulas.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrune;
using namespace kestrune::testing;

TEST (Mapping, FeedbackNeverReachesZeroAndReachesExactlyOne)
{
    KestruneNebulastride processor;
    auto& c = processor.getEngine().coefficients;

    setReal (processor, feedbackIndex, 0.0f);
    EXPECT_EQ (c.feedbackLinear.get(), 1e-7f);
    EXPECT_EQ (c.feedbackSqrt.get(), 1e-7f);
    EXPECT_EQ (c.feedbackAllpass.get(), 1e-7f);

    setReal (processor, feedbackIndex, 100.0f);
    EXPECT_EQ (c.feedbackLinear.get(), 1.0f);
    EXPECT_EQ (c.feedbackSqrt.get(), 1.0f);
    EXPECT_NEAR (c.feedbackAllpass.get(), 0.9100001f, 6e-8f);
}

TEST (Mapping, GainsAnglesAndFilterCoefficients)
{
    KestruneNebulastride processor;
    auto& c = processor.getEngine().coefficients;

    setReal (processor, mixIndex, 100.0f);
    EXPECT_EQ (c.wetGain.get(), 1.0f);
    EXPECT_NEAR (c.dryGain.get(), -4.37e-8f, 1e-9f);

    setReal (processor, densityIndex, 50.0f);
    EXPECT_FLOAT_EQ (c.densityAngle.get(), 3.14159265f / 8.0f);

    setReal (processor, widthIndex, 0.0f);
    EXPECT_FLOAT_EQ (c.widthA.get(), 0.70710677f);
    EXPECT_FLOAT_EQ (c.widthB.get(), 0.70710677f);
    setReal (processor, widthIndex, -100.0f);
    EXPECT_LT (std::abs (c.widthA.get()), 1e-7f);
    EXPECT_EQ (c.widthB.get(), 1.0f);

    setReal (processor, lowCutIndex, 10.0f);
    EXPECT_NEAR (c.lowCut.get(), -0.998692f, 1e-6f);

    setReal (processor, highCutIndex, 1000.0f);
    EXPECT_NEAR (c.highCut.get(), 1.0 - std::exp (-2.0 * 3.141592653589793 * 1000.0 / 48000.0), 1e-6);

    setReal (processor, delayWarpIndex, 100.0f);
    EXPECT_NEAR (c.warpTarget.get(), 1.0f - 0.7071f * 0.7071f * 0.7071f, 1e-6f);
}

TEST (Mapping, RateDependentCoefficientsFollowTheSampleRate)
{
    // The smoothing coefficients themselves are held to their reference
    // figures in ReferenceFiguresTests.cpp.
    struct Case { int rate; float depthTargetAt50; };
    const Case cases[] = {
        { 44100, 125.0f * 44100.0f / 48000.0f },
        { 96000, 250.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        auto processor = makePreparedProcessor (c.rate);
        auto& engine = processor->getEngine();
        EXPECT_EQ (engine.control.paramSmooth, kestrune::formulas::parameterSmoothing ((float) c.rate));
        EXPECT_EQ (engine.control.lfoSmooth, kestrune::formulas::lfoSmoothing ((float) c.rate));
        EXPECT_NEAR (engine.coefficients.lfoIncrement.get(), 0.5 * 256.0 / (c.rate / 32.0) * 16777216.0, 1.0);
        EXPECT_NEAR (engine.coefficients.depthTarget.get(), c.depthTargetAt50, 1e-3f);
        EXPECT_FLOAT_EQ (engine.coefficients.delayTarget.get(), 300.0f * (float) c.rate / 1000.0f);
    }
}

TEST (Mapping, AtTheStartingRateTheLfoSmootherKeepsItsConstructionValue)
{
    auto processor = makePreparedProcessor (48000);
    auto& engine = processor->getEngine();
    EXPECT_EQ (engine.control.lfoSmooth, 0.001f);
    EXPECT_EQ (engine.coefficients.lfoIncrement.get(), 1431655);

    processor->prepareToPlay (44100, 512);
    processor->prepareToPlay (48000, 512);
    EXPECT_EQ (engine.control.lfoSmooth, kestrune::formulas::lfoSmoothing (48000.0f));
}
