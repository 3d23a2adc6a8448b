// Regression fingerprints: a few hundred samples of every mode's output for a
// fixed input and a busy setting (modulation, warp, density, filters, width
// and an odd host block size all in play).  Any change to the arithmetic
// shows here.  After a deliberate change, regenerate with
//     KESTRUNE_GOLDEN=1 build/tests/engine/engine_tests --gtest_filter='*Golden*'
// and review the diff of tests/engine/golden/.

#include "NetworkFixture.h"

#include "engine/ModeIndex.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
constexpr int length = 16384;
constexpr int stride = 64;

juce::File goldenFile (int mode)
{
    const auto name = juce::String (modeNames[mode]).toLowerCase().replaceCharacter (' ', '-');
    return juce::File (KESTRUNE_GOLDEN_DIR).getChildFile (name + ".txt");
}

std::vector<float> fingerprint (int mode)
{
    auto processor = makePreparedProcessor();
    processor->setParameter (modeIndex, (float) (mode + 1) / 24.0f);
    const std::pair<int, float> settings[] = { { mixIndex, 100 },   { feedbackIndex, 70 }, { densityIndex, 60 },
                                               { delayWarpIndex, 40 }, { modDepthIndex, 60 }, { modRateIndex, 1.3f },
                                               { delayMsIndex, 5 },    { lowCutIndex, 80 },   { highCutIndex, 9000 },
                                               { widthIndex, 70 } };
    for (auto [index, value] : settings)
        setReal (*processor, index, value);

    std::vector<float> left (length, 0.0f), right (length, 0.0f);
    juce::Random random (42);
    left[10] = 1.0f;
    for (int i = 300; i < 700; ++i)
    {
        left[(size_t) i] = (random.nextFloat() - 0.5f) * 0.8f;
        right[(size_t) i] = (random.nextFloat() - 0.5f) * 0.8f;
    }

    auto [outL, outR] = processStereo (*processor, left, right, 177);
    std::vector<float> samples;
    for (int i = 0; i < length; i += stride)
    {
        samples.push_back (outL[(size_t) i]);
        samples.push_back (outR[(size_t) i]);
    }
    return samples;
}

class Golden : public ::testing::TestWithParam<int> {};
} // namespace

TEST_P (Golden, OutputMatchesTheStoredFingerprint)
{
    const int mode = GetParam();
    const auto samples = fingerprint (mode);
    const auto file = goldenFile (mode);

    if (juce::SystemStats::getEnvironmentVariable ("KESTRUNE_GOLDEN", {}) == "1")
    {
        juce::String text;
        for (float x : samples)
            text << juce::String::formatted ("%.9g\n", (double) x);
        ASSERT_TRUE (file.replaceWithText (text));
    }

    juce::StringArray stored;
    stored.addLines (file.loadFileAsString().trim());
    ASSERT_EQ (stored.size(), (int) samples.size()) << "missing or short " << file.getFullPathName();

    // Nine digits hold a float exactly; the tolerance only allows for a
    // different libm in the sines and exponentials of the coefficients.
    for (int i = 0; i < stored.size(); ++i)
        ASSERT_NEAR (samples[(size_t) i], stored[i].getFloatValue(), 1e-6f + 1e-5f * std::abs (samples[(size_t) i]))
            << "sample " << (i / 2) * stride << (i % 2 ? " right" : " left");
}

INSTANTIATE_TEST_SUITE_P (Modes, Golden, ::testing::Range (0, numModes),
                          [] (const ::testing::TestParamInfo<int>& param)
                          { return juce::String (modeNames[param.param]).removeCharacters (" ").toStdString(); });
