#include "support/AudioCompare.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace kestrune;
using namespace kestrune::testing;

TEST (Frame, BlockStepsRunEveryThirtyTwoSamplesWhateverTheHostBlock)
{
    auto processor = makePreparedProcessor();
    auto& engine = processor->getEngine();
    std::vector<float> audio (100, 0.0f);

    const auto phaseBefore = engine.control.lfoPhase;
    processStereo (*processor, audio, audio, 100); // positions 0..99: three block steps
    EXPECT_EQ (engine.getBlockPosition(), 4);
    EXPECT_EQ (engine.control.lfoPhase - phaseBefore, 3u * (std::uint32_t) engine.coefficients.lfoIncrement.get());

    processStereo (*processor, audio, audio, 100); // 4..103: three more
    processStereo (*processor, audio, audio, 100); // 8..107: three more
    std::vector<float> small (20, 0.0f);
    processStereo (*processor, small, small, 20); // 12..31: completes one block
    EXPECT_EQ (engine.getBlockPosition(), 0);
    EXPECT_EQ (engine.control.lfoPhase - phaseBefore, 10u * (std::uint32_t) engine.coefficients.lfoIncrement.get());
}

TEST (Frame, SampleRateChangeResizesAndSilencesUnchangedRateKeepsEverything)
{
    auto processor = makePreparedProcessor (48000);
    auto& engine = processor->getEngine();
    setReal (*processor, feedbackIndex, 100.0f);
    setReal (*processor, mixIndex, 100.0f);
    setReal (*processor, delayMsIndex, 5.0f);
    settleSmoothing (*processor);

    std::vector<float> burst (1000, 0.3f), silence (2000, 0.0f);
    processStereo (*processor, burst, burst);

    processor->prepareToPlay (48000, 512); // same rate: nothing happens
    auto [sameL, sameR] = processStereo (*processor, silence, silence);
    EXPECT_GT (energyOf (sameL), 1.0);
    EXPECT_EQ (engine.line (0).getSize(), 131072);

    processor->setPlayConfigDetails (2, 2, 96000, 512);
    auto [newL, newR] = processStereo (*processor, silence, silence); // the callback applies the rate
    EXPECT_EQ (engine.line (0).getSize(), 262144);
    EXPECT_EQ (engine.line (15).getSize(), 262144);
    for (float x : newL)
        EXPECT_LT (std::abs (x), 1e-12f);
    EXPECT_FLOAT_EQ (engine.coefficients.delayTarget.get(), 480.0f);
}
