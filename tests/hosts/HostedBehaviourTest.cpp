// What a host relies on besides parameters and state: the layouts it may ask
// for, bypass, the tail it is told about, the host tempo and the Delay_Ms
// push that tempo sync makes visible to it.

#include "BuiltPlugins.h"
#include "support/TempoPlayHead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void setHosted (juce::AudioPluginInstance& plugin, HostFormat format, const char* id, float value)
{
    auto* parameter = findHostedParameter (plugin, format, id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValue (value);
}

/** Plays the audio through the instance in host blocks, with the play head
    moving on as a host's does. */
void play (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, kestrune::testing::TempoPlayHead* playHead = nullptr)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin (blockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, start, n);
        plugin.processBlock (view, midi);

        if (playHead != nullptr)
            playHead->advance (n);
    }
}

class HostedBehaviourTest : public ::testing::TestWithParam<HostFormat>
{
protected:
    void SetUp() override
    {
        hosted = loadPreparedPlugin (GetParam(), sampleRate, blockSize);
        ASSERT_NE (hosted.instance, nullptr) << formatName (GetParam()) << ": " << hosted.error;
    }

    HostedPlugin hosted;
};

TEST_P (HostedBehaviourTest, BypassPassesTheInputThroughUntouched)
{
    auto& plugin = *hosted.instance;
    setHosted (plugin, GetParam(), "Mix", 1.0f);
    setHosted (plugin, GetParam(), "Feedback", 0.9f);

    // Fill the reverb first, so that a bypass that let its tail through would show.
    juce::AudioBuffer<float> loud (2, 24000);
    juce::Random random (3);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < loud.getNumSamples(); ++i)
            loud.setSample (channel, i, random.nextFloat() - 0.5f);
    play (plugin, loud);

    juce::AudioBuffer<float> input (2, 4096);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (channel, i, std::sin (0.01f * (float) (i + 1000 * channel)) * 0.5f);

    // The host's own bypass switch (the VST3 wrapper's "Bypass", the inverse
    // of LV2's "enabled" port, VST 2's effSetBypass).
    auto* bypass = plugin.getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    bypass->setValue (1.0f);

    auto output = input;
    play (plugin, output);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (channel, i), input.getSample (channel, i)) << "channel " << channel << ", sample " << i;
}

TEST_P (HostedBehaviourTest, ASyncedDelayFollowsTheHostTempo)
{
    auto& plugin = *hosted.instance;
    const auto format = GetParam();

    // One clean echo per line, all lines alike, no modulation: the echo of an
    // impulse then arrives exactly one delay (plus the 32-sample block) later.
    setHosted (plugin, format, "Mix", 1.0f);
    setHosted (plugin, format, "Feedback", 0.0f);
    setHosted (plugin, format, "ModDepth", 0.0f);
    setHosted (plugin, format, "DelayNote", 4.0f / 7.0f); // "1/4"
    setHosted (plugin, format, "DelaySync", 0.5f);        // "Note"

    kestrune::testing::TempoPlayHead playHead (120.0, sampleRate);
    plugin.setPlayHead (&playHead);

    const auto echoDelayAt = [&] (double bpm) {
        playHead.bpm = bpm;

        // Three seconds for the delay to glide to the tempo's time, then an impulse.
        juce::AudioBuffer<float> settle (2, 3 * 48000);
        settle.clear();
        play (plugin, settle, &playHead);

        juce::AudioBuffer<float> audio (2, 60000);
        audio.clear();
        audio.setSample (0, 0, 1.0f);
        audio.setSample (1, 0, 1.0f);
        play (plugin, audio, &playHead);

        for (int i = 1; i < audio.getNumSamples(); ++i)
            if (std::abs (audio.getSample (0, i)) > 0.01f)
                return i - 32;

        return -1;
    };

    EXPECT_NEAR (echoDelayAt (120.0), 24000, 2) << "a quarter note at 120 bpm is 500 ms";
    EXPECT_NEAR (echoDelayAt (60.0), 48000, 2) << "a quarter note at 60 bpm is 1000 ms";

    // A VST host also reads the delay in use as Delay_Ms's text.
    if (format != HostFormat::lv2)
    {
        EXPECT_EQ (findHostedParameter (plugin, format, "Delay_Ms")->getCurrentValueAsText(), "1000.0 ms");
    }

    plugin.setPlayHead (nullptr);
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, HostedBehaviourTest, ::testing::Values (HostFormat::vst3, HostFormat::lv2, HostFormat::vst2),
                          [] (const auto& testInfo) { return formatName (testInfo.param).toStdString(); });

// The layouts are the VST3 host's to choose; an LV2 bundle declares its ports
// once, two in and two out, so an LV2 host has nothing to negotiate.
TEST (HostedVst3Behaviour, AcceptsTheThreeLayoutsAndRefusesTwoInOneOut)
{
    auto hosted = loadBuiltPlugin (HostFormat::vst3, sampleRate, blockSize);
    ASSERT_NE (hosted.instance, nullptr) << hosted.error;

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
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (hosted.instance->checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

// LV2 has no word for a tail; both VST formats have one for an endless tail.
TEST (HostedVstBehaviour, ReportsAnUnboundedTail)
{
    for (const auto format : { HostFormat::vst3, HostFormat::vst2 })
    {
        auto hosted = loadPreparedPlugin (format, sampleRate, blockSize);
        ASSERT_NE (hosted.instance, nullptr) << formatName (format) << ": " << hosted.error;
        EXPECT_EQ (hosted.instance->getTailLengthSeconds(), std::numeric_limits<double>::infinity()) << formatName (format);
    }
}

TEST (HostedLv2Behaviour, DefaultsAreTheVst3DefaultsBitForBit)
{
    const auto vst3 = loadBuiltPlugin (HostFormat::vst3, sampleRate, blockSize);
    const auto lv2 = loadBuiltPlugin (HostFormat::lv2, sampleRate, blockSize);
    ASSERT_NE (vst3.instance, nullptr) << vst3.error;
    ASSERT_NE (lv2.instance, nullptr) << lv2.error;

    // VST3 carries each default as a double made from the processor's float;
    // the LV2 description must give back the very same float, or a reset to
    // defaults could land on another choice ("1/32" for "1/16").
    int compared = 0;

    for (auto* parameter : vst3.instance->getParameters())
    {
        const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);

        if (parameter == vst3.instance->getBypassParameter() || hosted == nullptr)
            continue;

        const auto id = parameter->getName (1024);
        auto* lv2Parameter = findHostedParameter (*lv2.instance, HostFormat::lv2, id);
        ASSERT_NE (lv2Parameter, nullptr) << id;
        EXPECT_EQ (lv2Parameter->getDefaultValue(), parameter->getDefaultValue()) << id;
        ++compared;
    }

    EXPECT_EQ (compared, 18);
}

// When DelaySync or DelayNote changes, the delay in use is pushed into
// Delay_Ms and the host told.  An LV2 host hears of it as a value (LV2 has no
// gestures) in the block after the change, also when the change is the
// host's own, which the LV2 wrapper applies without listening to the
// plug-in.  (A VST3 host setting DelaySync from its audio thread gets the
// value as an output parameter change, which JUCE's VST3 wrapper sends
// without a gesture and JUCE's own VST3 host does not apply to its parameter
// objects, so that path is checked in-process by the tempo-sync tests, where
// the gesture is seen as the wrappers see it.)
TEST (HostedLv2Behaviour, TheDelayMsPushReachesTheHost)
{
    auto hosted = loadPreparedPlugin (HostFormat::lv2, sampleRate, blockSize);
    ASSERT_NE (hosted.instance, nullptr) << hosted.error;
    auto& plugin = *hosted.instance;
    auto* delayMs = findHostedParameter (plugin, HostFormat::lv2, "Delay_Ms");
    ASSERT_NE (delayMs, nullptr);

    // First a block on its own: JUCE's host restores a state as it creates
    // the instance, and the values that restore reports go with the first
    // block.  Only after it can a report of Delay_Ms be told from them.
    juce::AudioBuffer<float> silence (2, blockSize);
    silence.clear();
    play (plugin, silence);

    setHosted (plugin, HostFormat::lv2, "DelayNote", 4.0f / 7.0f); // "1/4" at the starting 120 bpm: 500 ms
    setHosted (plugin, HostFormat::lv2, "DelaySync", 0.5f);        // "Note"
    EXPECT_EQ (delayMs->getValue(), 0.5f);

    play (plugin, silence);
    EXPECT_NEAR (delayMs->getValue(), 0.6733333f, 1.0e-6f);
}
} // namespace
