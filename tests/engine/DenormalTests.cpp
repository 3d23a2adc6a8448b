// A tail that dies away must not end in subnormal numbers: they cost many
// times the CPU of normal ones on most processors, exactly when a track has
// fallen silent.  The alternating anti-denormal offset keeps the networks
// above that range; here every mode decays for half a minute and no output
// sample may be subnormal.  (What the tail costs is in the benchmarks.)

#include "support/ProcessorHarness.h"

#include "engine/ModeIndex.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
class Decay : public ::testing::TestWithParam<std::tuple<int, float>> {};
} // namespace

TEST_P (Decay, NoOutputSampleIsSubnormal)
{
    const auto [mode, feedback] = GetParam();
    auto processor = makePreparedProcessor (48000.0, 512);
    processor->setParameter (modeIndex, (float) (mode + 1) / 24.0f);
    setReal (*processor, feedbackIndex, feedback);
    setReal (*processor, densityIndex, 60.0f);
    setReal (*processor, delayWarpIndex, 30.0f);
    setReal (*processor, delayMsIndex, 40.0f);

    std::vector<float> noise (24000);
    juce::Random random (8);
    for (auto& x : noise)
        x = random.nextFloat() - 0.5f;
    processStereo (*processor, noise, noise);

    const std::vector<float> silence (48000, 0.0f);
    int subnormal = 0;
    for (int second = 0; second < 30; ++second)
    {
        const auto [left, right] = processStereo (*processor, silence, silence);
        for (const auto* channel : { &left, &right })
            for (float x : *channel)
                subnormal += std::fpclassify (x) == FP_SUBNORMAL ? 1 : 0;
    }
    EXPECT_EQ (subnormal, 0);
}

INSTANTIATE_TEST_SUITE_P (EveryMode, Decay,
                          ::testing::Combine (::testing::Range (0, numModes), ::testing::Values (50.0f, 100.0f)),
                          [] (const auto& info)
                          {
                              return juce::String (modeNames[std::get<0> (info.param)]).removeCharacters (" ").toStdString()
                                   + "Feedback" + std::to_string ((int) std::get<1> (info.param));
                          });
