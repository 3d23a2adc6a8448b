// Regression fingerprints: a few hundred samples of every mode's output for a
// fixed input and a busy setting (modulation, warp, density, filters, width
// and an odd host block size all in play).  Any change to the arithmetic
// shows here.  After a deliberate change, regenerate with
//     KESTRUNE_GOLDEN=1 build/tests/engine/engine_tests --gtest_filter='*Golden*'
// and review the diff of tests/engine/golden/.

#include "support/EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
constexpr int length = 16384;
constexpr int stride = 64;

std::string goldenFile (int mode)
{
    return std::string (KESTRUNE_GOLDEN_DIR) + "/" + modeTable[mode].goldenFile;
}

std::vector<float> fingerprint (int mode)
{
    EngineUnderTest engine;
    engine.selectMode (mode);
    const std::pair<int, float> settings[] = { { mixIndex, 100 }, { feedbackIndex, 70 }, { densityIndex, 60 }, { delayWarpIndex, 40 }, { modDepthIndex, 60 }, { modRateIndex, 1.3f }, { delayMsIndex, 5 }, { lowCutIndex, 80 }, { highCutIndex, 9000 }, { widthIndex, 70 } };
    for (auto [index, value] : settings)
        engine.setReal (index, value);

    std::vector<float> left (length, 0.0f), right (length, 0.0f);
    FixedSeedRandom random (42);
    left[10] = 1.0f;
    for (int i = 300; i < 700; ++i)
    {
        left[(size_t) i] = (random.nextFloat() - 0.5f) * 0.8f;
        right[(size_t) i] = (random.nextFloat() - 0.5f) * 0.8f;
    }

    const auto out = engine.process (left, right, 177);
    std::vector<float> samples;
    for (int i = 0; i < length; i += stride)
    {
        samples.push_back (out.left[(size_t) i]);
        samples.push_back (out.right[(size_t) i]);
    }
    return samples;
}

class Golden : public ::testing::TestWithParam<int>
{};
} // namespace

TEST_P (Golden, OutputMatchesTheStoredFingerprint)
{
    const int mode = GetParam();
    const auto samples = fingerprint (mode);
    const auto file = goldenFile (mode);

    if (const char* regenerate = std::getenv ("KESTRUNE_GOLDEN"); regenerate != nullptr && std::string (regenerate) == "1")
    {
        std::ofstream out (file);
        for (float x : samples)
        {
            char text[32];
            std::snprintf (text, sizeof (text), "%.9g\n", (double) x);
            out << text;
        }
        ASSERT_TRUE (out.good());
    }

    std::vector<float> stored;
    std::ifstream in (file);
    for (std::string line; std::getline (in, line);)
        if (! line.empty())
            stored.push_back (std::strtof (line.c_str(), nullptr));
    ASSERT_EQ (stored.size(), samples.size()) << "missing or short " << file;

    // Nine digits hold a float exactly; the tolerance only allows for a
    // different libm in the sines and exponentials of the coefficients.
    for (size_t i = 0; i < stored.size(); ++i)
        ASSERT_NEAR (samples[i], stored[i], 1e-6f + 1e-5f * std::abs (samples[i]))
            << "sample " << (i / 2) * stride << (i % 2 ? " right" : " left");
}

INSTANTIATE_TEST_SUITE_P (Modes, Golden, ::testing::Range (0, numModes),
                          [] (const ::testing::TestParamInfo<int>& param) {
                              std::string name = modeTable[param.param].name;
                              name.erase (std::remove (name.begin(), name.end(), ' '), name.end());
                              return name;
                          });
