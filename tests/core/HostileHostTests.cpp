// Hosts that do what no host should: process before preparing, report
// nonsense sample rates, hand over empty, tiny or enormous blocks, buffers
// with more or fewer channels than the layout, change the layout on the fly,
// reset mid-sound and automate Mode and Clear as fast as they can.  Nothing
// may crash and no sample that is not a finite number may come out.

#include "support/AudioCompare.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
/** Processes a buffer of noise with this many channels and samples; returns
    how many samples of the whole buffer are not finite afterwards. */
int processNoise (KestruneNebulastride& processor, int numChannels, int numSamples, int seed = 1)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    juce::Random random (seed);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, random.nextFloat() - 0.5f);

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    int nonFinite = 0;
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            nonFinite += std::isfinite (buffer.getSample (channel, i)) ? 0 : 1;
    return nonFinite;
}

void makeWetAndLong (KestruneNebulastride& processor)
{
    setReal (processor, mixIndex, 100.0f);
    setReal (processor, feedbackIndex, 95.0f);
    setReal (processor, densityIndex, 80.0f);
    setReal (processor, delayMsIndex, 20.0f);
}
} // namespace

TEST (HostileHost, ProcessingBeforePrepareOrWithNonsenseRatesStaysFinite)
{
    KestruneNebulastride unprepared;
    EXPECT_EQ (processNoise (unprepared, 2, 512), 0);

    // A rate the engine cannot use leaves the lines as they were (sized for
    // 48 kHz); a usable one, however odd, sizes them for two seconds.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const std::pair<double, int> ratesAndLineSizes[] = { { 0.0, 131072 }, { -44100.0, 131072 }, { 1.0, 2 }, { 7.0, 16 }, { 1.0e9, 131072 }, { 1.0e300, 131072 }, { nan, 131072 }, { inf, 131072 }, { 44100.7, 131072 }, { 22050.0, 65536 } };
    for (auto [rate, lineSize] : ratesAndLineSizes)
    {
        SCOPED_TRACE (rate);
        KestruneNebulastride processor;
        makeWetAndLong (processor);
        processor.setPlayConfigDetails (2, 2, rate, 256);
        processor.prepareToPlay (rate, 256);
        for (int block = 0; block < 20; ++block)
            ASSERT_EQ (processNoise (processor, 2, 256, block), 0);
        EXPECT_EQ (processor.getEngine().inspect().network.lines.size, lineSize);
    }
}

TEST (HostileHost, EmptyTinyAndHugeBlocksAndOddChannelCounts)
{
    auto processor = makePreparedProcessor (48000.0, 64);
    makeWetAndLong (*processor);

    for (int n : { 0, 1, 31, 32, 33, 1, 0, 65536, 1 })
        ASSERT_EQ (processNoise (*processor, 2, n), 0) << n;

    // More channels than the layout: the extra ones are left alone; fewer:
    // the last one is used for both sides.
    ASSERT_EQ (processNoise (*processor, 8, 512), 0);
    ASSERT_EQ (processNoise (*processor, 1, 512), 0);

    juce::AudioBuffer<float> none (0, 512);
    juce::MidiBuffer midi;
    processor->processBlock (none, midi);
}

TEST (HostileHost, LayoutChangesBetweenBlocks)
{
    auto processor = makePreparedProcessor (48000.0, 256);
    makeWetAndLong (*processor);
    const std::pair<int, int> layouts[] = { { 1, 1 }, { 1, 2 }, { 2, 2 }, { 1, 1 }, { 2, 2 }, { 1, 2 } };

    for (auto [ins, outs] : layouts)
    {
        SCOPED_TRACE (juce::String (ins) + " in, " + juce::String (outs) + " out");
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (ins));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outs));
        ASSERT_TRUE (processor->setBusesLayout (layout));

        for (int block = 0; block < 10; ++block)
            ASSERT_EQ (processNoise (*processor, juce::jmax (ins, outs), 256, block), 0);
    }
}

TEST (HostileHost, ResetAndRapidModeAndClearAutomationMidSound)
{
    auto processor = makePreparedProcessor (48000.0, 128);
    makeWetAndLong (*processor);
    juce::Random random (3);

    for (int block = 0; block < 2000; ++block)
    {
        processor->setParameter (modeIndex, (float) random.nextInt (25) / 24.0f);
        processor->setParameter (clearIndex, (float) (block & 1));
        if (block % 7 == 0)
            processor->reset();
        if (block % 11 == 0)
            processor->setParameter (random.nextInt (numParameters), random.nextFloat());

        ASSERT_EQ (processNoise (*processor, 2, 1 + random.nextInt (128), block), 0) << block;
    }

    // After a reset the wet path starts from silence.
    setReal (*processor, feedbackIndex, 95.0f);
    setReal (*processor, modeIndex, 1.0f);
    processNoise (*processor, 2, 4800);
    processor->reset();
    std::vector<float> silence (4800, 0.0f);
    const auto [left, right] = processStereo (*processor, silence, silence, 128);
    EXPECT_LT (energyOf (left) + energyOf (right), 1e-20);
}
