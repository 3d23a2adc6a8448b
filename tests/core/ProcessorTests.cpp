#include "support/AudioCompare.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
std::vector<float> noise (size_t n, unsigned seed, float level = 0.5f)
{
    juce::Random random ((juce::int64) seed);
    std::vector<float> v (n);
    for (auto& x : v)
        x = (random.nextFloat() * 2.0f - 1.0f) * level;
    return v;
}

} // namespace

TEST (Processor, AcceptsExactlyTheThreeLayouts)
{
    KestruneNebulastride processor;
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::stereo(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (Processor, FixedAnswersToTheHost)
{
    KestruneNebulastride processor;
    EXPECT_EQ (processor.getName(), "KestruneNebulastride");
    EXPECT_EQ (processor.getTailLengthSeconds(), std::numeric_limits<double>::infinity());
    EXPECT_EQ (processor.getNumPrograms(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getInputChannelName (1), "2");
    EXPECT_EQ (processor.getPresetName(), "Default");
    EXPECT_EQ (processor.getEditorWidth(), 820);
    EXPECT_EQ (processor.getEditorHeight(), 435);
}

TEST (Processor, OutputGuardMutesBothChannelsAboveTwelveDecibels)
{
    struct Case
    {
        float leftRms;
        bool muted;
    };
    for (const auto& c : { Case { 4.0f, true }, Case { 3.9f, false } })
    {
        OutputGuard guard;
        // A square wave of amplitude r has RMS r.
        std::vector<float> left (64), right (64, 0.1f);
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = (i & 1) ? c.leftRms : -c.leftRms;
        guard.apply (left.data(), right.data(), 64);
        EXPECT_EQ (guard.muted, c.muted);
        EXPECT_EQ (energyOf (right) == 0.0, c.muted);
        EXPECT_NEAR (guard.levelLeftDb, 20.0f * std::log10 (c.leftRms), 1e-3);
    }

    OutputGuard guard;
    guard.apply (nullptr, nullptr, 0); // an empty block is never muted
    EXPECT_FALSE (guard.muted);

    std::vector<float> left (64, 0.1f), right (64, 0.1f);
    right[5] = std::numeric_limits<float>::quiet_NaN();
    guard.apply (left.data(), right.data(), 64);
    EXPECT_TRUE (guard.muted);
    EXPECT_EQ (energyOf (left) + energyOf (right), 0.0);
}

TEST (Processor, OutputGuardMeasurementIsFiniteExactlyWhenEverySampleIs)
{
    // One pass over the output both levels it and tells whether the network
    // overflowed: the largest floats must still count as finite, one NaN or
    // infinity anywhere (in the vector body or the tail) must not.
    constexpr float largest = std::numeric_limits<float>::max();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    struct Case
    {
        int n;
        int position;
        float value;
        bool rightChannel;
        bool finite;
    };
    for (const auto& c : { Case { 4096, -1, 0.0f, false, true }, Case { 1, 0, nan, false, false },
                           Case { 67, 66, nan, true, false }, Case { 64, 13, infinity, false, false },
                           Case { 64, 40, -infinity, true, false }, Case { 1, 0, -largest, true, true } })
    {
        SCOPED_TRACE (juce::String (c.n) + " samples, " + juce::String (c.value) + " at " + juce::String (c.position));
        std::vector<float> left ((size_t) c.n, largest), right ((size_t) c.n, -largest);
        if (c.position >= 0)
            (c.rightChannel ? right : left)[(size_t) c.position] = c.value;
        EXPECT_EQ (OutputGuard::measure (left.data(), right.data(), c.n).allFinite(), c.finite);
    }
}

TEST (Processor, HostValuesFarOutsideTheRangeNeverReachTheHostAsNaN)
{
    // Normalized values outside 0..1 are mapped unchanged; some of them make a
    // filter or the loop unstable.  The host still gets only finite samples.
    for (auto [index, value] : { std::pair { feedbackIndex, -0.5f }, std::pair { highCutIndex, -0.5f },
                                 std::pair { feedbackIndex, 3.0f }, std::pair { lowCutIndex, -2.0f } })
    {
        SCOPED_TRACE (juce::String (index) + " " + juce::String (value));
        auto processor = makePreparedProcessor();
        setReal (*processor, delayMsIndex, 5.0f);
        processor->setParameter (index, value);
        auto [l, r] = processStereo (*processor, noise (48000, 8), noise (48000, 9));
        for (size_t i = 0; i < l.size(); ++i)
            ASSERT_TRUE (std::isfinite (l[i]) && std::isfinite (r[i])) << i;
    }
}

TEST (Processor, DryMixPassesInputExactlyAndFullWetIsSilentForTheFirstBlock)
{
    const auto input = noise (4096, 1);

    auto dry = makePreparedProcessor();
    setReal (*dry, mixIndex, 0.0f);
    auto [dl, dr] = processStereo (*dry, input, input, 100);
    EXPECT_EQ (dl, input);
    EXPECT_EQ (dr, input);

    auto wet = makePreparedProcessor();
    setReal (*wet, mixIndex, 100.0f);
    setReal (*wet, delayMsIndex, 20.0f);
    settleSmoothing (*wet);
    auto [wl, wr] = processStereo (*wet, input, input, 100);
    // Only the dry gain's rounding residue (cos of pi/2 in float) remains.
    for (int i = 0; i < 32; ++i)
        EXPECT_LT (std::abs (wl[(size_t) i]), 1e-7f);
    EXPECT_GT (energyOf (wl, 32), 1.0);
}

TEST (Processor, MonoLayoutsDuplicateTheInputAndKeepTheRightOutputOnOneChannel)
{
    const auto input = noise (8192, 2);

    // Reference: stereo with the same signal on both inputs.
    auto stereo = makePreparedProcessor();
    setReal (*stereo, widthIndex, 40.0f); // make left and right outputs differ
    setReal (*stereo, densityIndex, 60.0f);
    setReal (*stereo, delayMsIndex, 20.0f);
    settleSmoothing (*stereo);
    auto [sl, sr] = processStereo (*stereo, input, input);
    ASSERT_NE (sl, sr);

    for (int outs : { 1, 2 })
    {
        SCOPED_TRACE (outs);
        KestruneNebulastride processor;
        processor.setPlayConfigDetails (1, outs, 48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        setReal (processor, widthIndex, 40.0f);
        setReal (processor, densityIndex, 60.0f);
        setReal (processor, delayMsIndex, 20.0f);
        settleSmoothing (processor);

        std::vector<float> channel0 (input), channel1 (input.size(), 0.0f);
        juce::MidiBuffer midi;
        for (size_t start = 0; start < input.size(); start += 512)
        {
            float* channels[] = { channel0.data() + start, channel1.data() + start };
            juce::AudioBuffer<float> buffer (channels, outs, 512);
            processor.processBlock (buffer, midi);
        }
        if (outs == 1)
        {
            EXPECT_EQ (channel0, sr); // the right output is written last
        }
        else
        {
            EXPECT_EQ (channel0, sl);
            EXPECT_EQ (channel1, sr);
        }
    }
}

TEST (Processor, UnpreparedProcessorPassesAudioThrough)
{
    KestruneNebulastride processor; // prepareToPlay never called
    const auto input = noise (1024, 3);
    auto [l, r] = processStereo (processor, input, input);
    EXPECT_EQ (l, input);
}

TEST (Processor, ModeChangeClearAndResetSilenceTheWetPath)
{
    const auto burst = noise (2048, 4);
    const std::vector<float> silence (4096, 0.0f);

    for (int action = 0; action < 3; ++action)
    {
        SCOPED_TRACE (action);
        auto processor = makePreparedProcessor();
        setReal (*processor, feedbackIndex, 100.0f);
        setReal (*processor, delayMsIndex, 20.0f);
        settleSmoothing (*processor);
        processStereo (*processor, burst, burst);
        auto [beforeL, beforeR] = processStereo (*processor, silence, silence);
        ASSERT_GT (energyOf (beforeL), 1.0);

        if (action == 0)
            processor->setParameter (modeIndex, 1.5f / 24.0f); // still Gemini, yet it clears
        else if (action == 1)
            processor->setParameter (clearIndex, 0.0f);
        else
            processor->reset();

        auto [afterL, afterR] = processStereo (*processor, silence, silence);
        EXPECT_LT (energyOf (afterL), 1e-20);
        EXPECT_LT (energyOf (afterR), 1e-20);
    }
}

TEST (Processor, ClearClearsOnEveryCrossingOfTheMiddle)
{
    KestruneNebulastride processor; // construction applied Clear = 1 once
    const auto& engine = processor.getEngine();
    const auto start = engine.controls().getClearRequestCount();
    for (float v : { 1.0f, 1.0f, 0.0f, 0.0f, 1.0f })
        processor.setParameter (clearIndex, v);
    EXPECT_EQ (engine.controls().getClearRequestCount() - start, 2u);
    EXPECT_EQ (processor.getParameterText (clearIndex), "Cleared");
}

TEST (Processor, BypassCopiesInputUntouched)
{
    auto processor = makePreparedProcessor();
    auto input = noise (512, 6, 8.0f); // far above the guard's limit: bypass has no guard
    auto copy = input;
    float* channels[] = { copy.data(), copy.data() };
    juce::AudioBuffer<float> buffer (channels, 1, 512);
    juce::MidiBuffer midi;
    processor->processBlockBypassed (buffer, midi);
    EXPECT_EQ (copy, input);
}
