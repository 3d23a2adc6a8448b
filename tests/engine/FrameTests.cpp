#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrune;
using namespace kestrune::testing;

TEST (Frame, BlockStepsRunEveryThirtyTwoSamplesWhateverTheHostBlock)
{
    EngineUnderTest engine;
    const auto& control = engine->inspect().control;
    const auto increment = (std::uint32_t) engine->inspect().coefficients.lfoIncrement.get();
    std::vector<float> audio (100, 0.0f);

    const auto phaseBefore = control.lfoPhase;
    engine.process (audio, audio, 100); // positions 0..99: three block steps
    EXPECT_EQ (engine->inspect().blockPosition, 4);
    EXPECT_EQ (control.lfoPhase - phaseBefore, 3u * increment);

    engine.process (audio, audio, 100); // 4..103: three more
    engine.process (audio, audio, 100); // 8..107: three more
    std::vector<float> small (20, 0.0f);
    engine.process (small, small, 20); // 12..31: completes one block
    EXPECT_EQ (engine->inspect().blockPosition, 0);
    EXPECT_EQ (control.lfoPhase - phaseBefore, 10u * increment);
}

TEST (Frame, SampleRateChangeResizesAndSilencesUnchangedRateKeepsEverything)
{
    EngineUnderTest engine (48000);
    const auto& lines = engine->inspect().network.lines;
    engine.setReal (feedbackIndex, 100.0f);
    engine.setReal (mixIndex, 100.0f);
    engine.setReal (delayMsIndex, 5.0f);
    engine.settle();

    std::vector<float> burst (1000, 0.3f), silence (2000, 0.0f);
    engine.process (burst, burst);

    engine->setSampleRate (48000); // same rate: nothing happens
    const auto same = engine.process (silence, silence);
    EXPECT_GT (energyOf (same.left), 1.0);
    EXPECT_EQ (lines.size, 131072);

    engine->setSampleRate (96000);
    const auto fresh = engine.process (silence, silence);
    EXPECT_EQ (lines.size, 262144);
    for (float x : fresh.left)
        EXPECT_LT (std::abs (x), 1e-12f);
    EXPECT_FLOAT_EQ (engine->inspect().coefficients.delayTarget.get(), 480.0f);
    EXPECT_EQ (engine->inspect().control.delay, engine->inspect().coefficients.delayTarget.get()); // no glide
}

TEST (Frame, LinesHoldTwoSecondsAsAPowerOfTwo)
{
    const std::pair<int, int> cases[] = { { 44100, 131072 }, { 48000, 131072 }, { 88200, 262144 }, { 96000, 262144 }, { 192000, 524288 }, { 32768, 65536 } };
    for (auto [rate, size] : cases)
    {
        LineSet lines;
        EXPECT_EQ (lines.size, 32768);
        lines.resize (rate);
        EXPECT_EQ (lines.size, size) << rate;
        EXPECT_EQ (lines.mask, size - 1);
    }
}

TEST (Frame, InterpolationTableStopsShortOfOne)
{
    const float* c = LineSet::coefficientTable();
    EXPECT_EQ (c[0], 0.99f);
    EXPECT_EQ (c[1], 0.99f);
    EXPECT_FLOAT_EQ (c[128], (1.0f - 0.5f) / (1.0f + 0.5f));
    EXPECT_LT (c[255], c[254]);
}
