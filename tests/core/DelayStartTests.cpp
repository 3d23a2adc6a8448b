// When the first echo comes: a session prepared at any rate, or restored
// before the host prepares it, plays its echoes at the set delay from the
// first one on; turning the delay or the warp while audio plays still glides.

#include "support/AudioCompare.h"
#include "support/ProcessorHarness.h"
#include "support/StateBlocks.h"

#include "engine/modes/ModeTable.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
constexpr int impulseAt = 256;
constexpr int blockLatency = 32;

/** Gemini, fully wet, one pass and no modulation: a left impulse comes back
    as one echo, delay + 1 samples after the block latency. */
void makeSingleEcho (KestruneNebulastride& processor)
{
    processor.setParameter (modeIndex, modeHostValue (0));
    setReal (processor, mixIndex, 100.0f);
    setReal (processor, feedbackIndex, 0.0f);
    setReal (processor, modDepthIndex, 0.0f);
}

/** Samples from the impulse to the first output sample above -26 dB. */
int firstEchoAfterImpulse (KestruneNebulastride& processor, int length)
{
    std::vector<float> left ((size_t) length, 0.0f), right ((size_t) length, 0.0f);
    left[impulseAt] = 1.0f;
    const auto [outL, outR] = processStereo (processor, left, right, 512);
    for (int i = impulseAt; i < length; ++i)
        if (std::abs (outL[(size_t) i]) > 0.05f)
            return i - impulseAt;
    return -1;
}

int expectedEcho (double delayMs, int sampleRate)
{
    return (int) std::lround (delayMs * sampleRate / 1000.0) + 1 + blockLatency;
}
} // namespace

TEST (DelayStart, APreparedSessionEchoesAtTheSetDelayAtEveryRate)
{
    for (int rate : { 44100, 48000, 96000 })
    {
        SCOPED_TRACE (rate);
        KestruneNebulastride processor; // built at 48 kHz, as every instance is
        makeSingleEcho (processor);
        processor.setPlayConfigDetails (2, 2, rate, 512);
        processor.prepareToPlay (rate, 512);

        EXPECT_EQ (processor.getEngine().inspect().control.delay, processor.getEngine().inspect().coefficients.delayTarget.get());
        EXPECT_EQ (firstEchoAfterImpulse (processor, rate / 2), expectedEcho (300.0, rate));
    }
}

TEST (DelayStart, AStateRestoredBeforeTheHostPreparesStartsAtItsDelay)
{
    KestruneNebulastride saved;
    makeSingleEcho (saved);
    setReal (saved, delayMsIndex, 80.0f);
    const auto state = saveState (saved);

    for (int rate : { 44100, 96000 })
    {
        SCOPED_TRACE (rate);
        KestruneNebulastride restored;
        restored.setStateInformation (state.getData(), (int) state.getSize());
        restored.setPlayConfigDetails (2, 2, rate, 512);
        restored.prepareToPlay (rate, 512);
        EXPECT_EQ (firstEchoAfterImpulse (restored, rate / 4), expectedEcho (80.0, rate));
    }
}

TEST (DelayStart, TurningDelayOrWarpWhilePlayingStillGlides)
{
    auto processor = makePreparedProcessor (48000);
    makeSingleEcho (*processor);
    const auto& control = processor->getEngine().inspect().control;
    std::vector<float> silence (4800, 0.0f);
    processStereo (*processor, silence, silence);

    // 300 ms to 100 ms: an impulse right after the turn echoes somewhere in
    // between, and the smoothed delay is still on its way.
    setReal (*processor, delayMsIndex, 100.0f);
    const int echo = firstEchoAfterImpulse (*processor, 24000);
    EXPECT_GT (echo, expectedEcho (100.0, 48000) + 100);
    EXPECT_LT (echo, expectedEcho (300.0, 48000) - 100);
    EXPECT_GT (control.delay, 4800.0f);

    // Warp from 0 % to 100 %: the ratio leaves 1 and heads for 0.6465.
    setReal (*processor, delayWarpIndex, 100.0f);
    const std::vector<float> shortSilence (1024, 0.0f);
    processStereo (*processor, shortSilence, shortSilence);
    EXPECT_LT (control.warp, 0.99f);
    EXPECT_GT (control.warp, 0.95f);
}
