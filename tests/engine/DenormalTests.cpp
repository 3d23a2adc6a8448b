// A tail that dies away must not end in subnormal numbers: they cost many
// times the CPU of normal ones on most processors, exactly when a track has
// fallen silent.  The alternating anti-denormal offset keeps the networks
// above that range; here every mode decays for half a minute and no output
// sample may be subnormal.  (What the tail costs is in the benchmarks.)

#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
class Decay : public ::testing::TestWithParam<std::tuple<int, float>>
{};
} // namespace

TEST_P (Decay, NoOutputSampleIsSubnormal)
{
    const auto [mode, feedback] = GetParam();
    EngineUnderTest engine;
    engine.selectMode (mode);
    engine.setReal (feedbackIndex, feedback);
    engine.setReal (densityIndex, 60.0f);
    engine.setReal (delayWarpIndex, 30.0f);
    engine.setReal (delayMsIndex, 40.0f);

    const auto noise = whiteNoise (24000, 8);
    engine.process (noise, noise);

    const std::vector<float> silence (48000, 0.0f);
    int subnormal = 0;
    for (int second = 0; second < 30; ++second)
    {
        const auto out = engine.process (silence, silence);
        for (const auto* channel : { &out.left, &out.right })
            for (float x : *channel)
                subnormal += std::fpclassify (x) == FP_SUBNORMAL ? 1 : 0;
    }
    EXPECT_EQ (subnormal, 0);
}

INSTANTIATE_TEST_SUITE_P (EveryMode, Decay,
                          ::testing::Combine (::testing::Range (0, numModes), ::testing::Values (50.0f, 100.0f)),
                          [] (const auto& info) {
                              std::string name = modeTable[std::get<0> (info.param)].name;
                              name.erase (std::remove (name.begin(), name.end(), ' '), name.end());
                              return name + "Feedback" + std::to_string ((int) std::get<1> (info.param));
                          });
