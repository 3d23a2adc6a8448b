// NaN and infinity: a single one from upstream plays as silence and leaves
// everything around it untouched, in every mode; a network that overflows
// starts again from silence at once.  No such value ever leaves the processor.

#include "support/AudioCompare.h"
#include "support/ProcessorHarness.h"

#include "engine/modes/ModeTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
constexpr int rate = 48000;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

/** Bursts of noise every quarter second, so the network always has something
    to work on before and after a bad sample. */
std::vector<float> noiseBursts (int length, int seed)
{
    std::vector<float> signal ((size_t) length, 0.0f);
    juce::Random random (seed);
    for (int i = 0; i < length; ++i)
        if (i % (rate / 4) < 2400)
            signal[(size_t) i] = 0.8f * (random.nextFloat() - 0.5f);
    return signal;
}

std::unique_ptr<KestruneNebulastride> makeMode (int mode, float feedback)
{
    auto processor = makePreparedProcessor (rate, 256);
    processor->setParameter (modeIndex, modeHostValue (mode));
    setReal (*processor, feedbackIndex, feedback);
    setReal (*processor, densityIndex, 70.0f);
    setReal (*processor, delayWarpIndex, 40.0f);
    setReal (*processor, delayMsIndex, 60.0f);
    return processor;
}

bool allFinite (const std::pair<std::vector<float>, std::vector<float>>& audio)
{
    for (const auto* channel : { &audio.first, &audio.second })
        for (float x : *channel)
            if (! std::isfinite (x))
                return false;
    return true;
}

struct ModeAndFeedback
{
    int mode;
    float feedback;
};

void PrintTo (const ModeAndFeedback& c, std::ostream* stream)
{
    *stream << "mode " << c.mode << ", Feedback " << c.feedback;
}

class NonFinite : public ::testing::TestWithParam<ModeAndFeedback>
{};
} // namespace

TEST_P (NonFinite, ABadInputSamplePlaysAsSilenceAndChangesNothingElse)
{
    const auto [mode, feedback] = GetParam();
    const int length = 2 * rate;
    auto left = noiseBursts (length, 1), right = noiseBursts (length, 2);
    auto cleanLeft = left, cleanRight = right;

    const int at = rate / 2;
    left[(size_t) at] = notANumber;
    right[(size_t) at] = infinity;
    left[(size_t) at + 1] = -infinity;
    cleanLeft[(size_t) at] = cleanRight[(size_t) at] = cleanLeft[(size_t) at + 1] = 0.0f;

    auto processor = makeMode (mode, feedback);
    const auto played = processStereo (*processor, left, right, 256);
    auto reference = makeMode (mode, feedback);
    const auto expected = processStereo (*reference, cleanLeft, cleanRight, 256);

    EXPECT_TRUE (allFinite (played));
    EXPECT_EQ (played, expected);
    EXPECT_GT (energyOf (played.first, (size_t) at + 256), 1.0);
}

TEST_P (NonFinite, AnOverflowingNetworkStartsAgainFromSilence)
{
    const auto [mode, feedback] = GetParam();
    auto processor = makeMode (mode, feedback);

    // The largest float, held for longer than the delay: whether the sums of
    // the taps, the rotations or the allpass feedback go first, the network
    // overflows into infinities.
    const std::vector<float> huge ((size_t) rate * 3 / 2, std::numeric_limits<float>::max());
    const auto blast = processStereo (*processor, huge, huge, 256);
    EXPECT_TRUE (allFinite (blast));

    // What overflowed was cleared out; what stayed finite decays.  An allpass
    // cascade at high feedback keeps ringing far above full scale for a
    // while, which the output guard keeps from the host; then the track
    // plays again.
    const int seconds = 100;
    const auto after = processStereo (*processor, noiseBursts (seconds * rate, 3), noiseBursts (seconds * rate, 4), 256);
    EXPECT_TRUE (allFinite (after));
    int playsAgainAfter = -1;
    for (int second = 0; second < seconds && playsAgainAfter < 0; ++second)
        if (energyOf (after.first, (size_t) (second * rate), (size_t) ((second + 1) * rate)) > 1.0)
            playsAgainAfter = second;
    EXPECT_GE (playsAgainAfter, 0) << "the track stayed silent";
}

INSTANTIATE_TEST_SUITE_P (EveryMode, NonFinite,
                          ::testing::Values (ModeAndFeedback { 0, 50 }, ModeAndFeedback { 0, 100 }, ModeAndFeedback { 1, 50 },
                                             ModeAndFeedback { 1, 100 }, ModeAndFeedback { 2, 50 }, ModeAndFeedback { 2, 100 },
                                             ModeAndFeedback { 3, 50 }, ModeAndFeedback { 3, 100 }, ModeAndFeedback { 4, 50 },
                                             ModeAndFeedback { 4, 100 }, ModeAndFeedback { 5, 50 }, ModeAndFeedback { 5, 100 },
                                             ModeAndFeedback { 6, 50 }, ModeAndFeedback { 6, 100 }, ModeAndFeedback { 7, 50 },
                                             ModeAndFeedback { 7, 100 }),
                          [] (const auto& info) {
                              return juce::String (modeTable[info.param.mode].name).removeCharacters (" ").toStdString()
                                   + "Feedback" + std::to_string ((int) info.param.feedback);
                          });

TEST (NonFiniteBypass, ABypassedProcessorPassesNoNaNEither)
{
    auto processor = makePreparedProcessor (rate, 64);
    std::vector<float> left (64, 0.25f), right (64, -0.25f);
    left[3] = notANumber;
    right[5] = -infinity;
    float* channels[] = { left.data(), right.data() };
    juce::AudioBuffer<float> buffer (channels, 2, 64);
    juce::MidiBuffer midi;
    processor->processBlockBypassed (buffer, midi);

    EXPECT_EQ (left[3], 0.0f);
    EXPECT_EQ (right[5], 0.0f);
    EXPECT_EQ (left[4], 0.25f);
    EXPECT_EQ (right[4], -0.25f);
}
