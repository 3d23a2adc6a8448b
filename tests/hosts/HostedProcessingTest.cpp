#include "BuiltPlugins.h"
#include "RendererRun.h"
#include "support/AudioCompare.h"
#include "support/TempoPlayHead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using kestrune::testing::exactText;
using kestrune::testing::rms;

namespace
{
constexpr double sampleRate = 48000.0;

// Not a multiple of the engine's 32-sample block, so the hosts' blocks and the
// engine's blocks drift against each other as they would in a real session.
constexpr int hostBlockSize = 300;

constexpr int burstLength = 4800;      // 100 ms of decaying noise...
constexpr int inputLength = 12000;     // ...then silence, 250 ms in all
constexpr double tailSeconds = 0.5;    // the renderer appends this much silence
constexpr int totalLength = inputLength + 24000;

struct Setting
{
    const char* id;
    float normalized;
};

struct ProcessingCase
{
    const char* name;
    std::vector<Setting> settings;
    double bpm; // 0: the host offers no play head
};

const ProcessingCase processingCases[] = {
    // 120 ms echoes, fused into a reverb by Density, with a narrowed image.
    { "FreeDelay",
      { { "Mix", 0.6f }, { "Delay_Ms", 0.2f }, { "Feedback", 0.7f }, { "Density", 0.4f },
        { "Width", 0.8f }, { "LowCut", 0.05f } },
      0.0 },
    // Eighth notes at 97 bpm (309 ms), with the tempo coming from the host; not
    // 120 bpm, which is also what the plug-in assumes before a host tells it.
    { "TempoSynced",
      { { "DelaySync", 0.5f }, { "DelayNote", 3.0f / 7.0f }, { "Feedback", 0.6f }, { "Density", 0.8f } },
      97.0 },
};

void PrintTo (const ProcessingCase& processingCase, std::ostream* stream)
{
    *stream << processingCase.name;
}

/** A stereo burst of white noise decaying with a 30 ms time constant, then
    silence; left and right differ. Fixed seed: the same on every run. */
juce::AudioBuffer<float> decayingNoiseBurst()
{
    juce::AudioBuffer<float> audio (2, inputLength);
    audio.clear();
    juce::Random random (0x4b4e);

    for (int i = 0; i < burstLength; ++i)
    {
        const auto envelope = 0.5f * std::exp (-(float) i / 1440.0f);

        for (int channel = 0; channel < 2; ++channel)
            audio.setSample (channel, i, envelope * (2.0f * random.nextFloat() - 1.0f));
    }

    return audio;
}

/** Plays input followed by silence through the hosted plug-in, block by block. */
juce::AudioBuffer<float> playThroughHost (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                          double bpm)
{
    juce::AudioBuffer<float> stream (2, totalLength);
    stream.clear();

    for (int channel = 0; channel < 2; ++channel)
        stream.copyFrom (channel, 0, input, channel, 0, input.getNumSamples());

    kestrune::testing::TempoPlayHead playHead (bpm, sampleRate);
    plugin.setPlayHead (bpm > 0.0 ? &playHead : nullptr);

    juce::AudioBuffer<float> block (2, hostBlockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < totalLength; start += hostBlockSize)
    {
        const auto numSamples = juce::jmin (hostBlockSize, totalLength - start);
        block.setSize (2, numSamples, false, false, true);

        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, stream, channel, start, numSamples);

        plugin.processBlock (block, midi);
        midi.clear();

        for (int channel = 0; channel < 2; ++channel)
            stream.copyFrom (channel, start, block, channel, 0, numSamples);

        playHead.advance (numSamples);
    }

    plugin.setPlayHead (nullptr);
    return stream;
}



class HostedProcessingTest : public ::testing::TestWithParam<std::tuple<HostFormat, ProcessingCase>>
{
protected:
    void SetUp() override
    {
        // Unique per run: ctest may run several of these programs at once.
        workFolder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("kestrune-hosts-" + juce::Uuid().toString());
        ASSERT_TRUE (workFolder.createDirectory());
    }

    void TearDown() override { workFolder.deleteRecursively(); }

    /** What kestrune-render makes of the same input and settings. */
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, const ProcessingCase& settings,
                                     bool withTempo = true)
    {
        const auto in = workFolder.getChildFile ("in.wav");
        const auto out = workFolder.getChildFile ("out.wav");
        EXPECT_TRUE (writeFloatWav (in, input, sampleRate));

        juce::StringArray arguments { in.getFullPathName(), out.getFullPathName(),
                                      "--block", juce::String (hostBlockSize),
                                      "--tail", juce::String (tailSeconds) };

        for (const auto& setting : settings.settings)
            arguments.addArray ({ "--set", juce::String (setting.id) + "=" + exactText (setting.normalized) });

        if (withTempo && settings.bpm > 0.0)
            arguments.addArray ({ "--bpm", juce::String (settings.bpm) });

        const auto run = runRenderer (arguments);
        EXPECT_EQ (run.exitCode, 0) << arguments.joinIntoString (" ") << "\n" << run.output;
        return readWav (out);
    }

    juce::File workFolder;
};

TEST_P (HostedProcessingTest, PlaysTheSameSamplesAsTheRenderer)
{
    const auto [format, settings] = GetParam();

    auto hosted = loadBuiltPlugin (format, sampleRate, hostBlockSize);
    ASSERT_NE (hosted.instance, nullptr) << formatName (format) << ": " << hosted.error;
    auto& plugin = *hosted.instance;

    // Hosted plug-ins start with their buses off; hosts switch them on.
    plugin.enableAllBuses();
    ASSERT_EQ (plugin.getTotalNumInputChannels(), 2);
    ASSERT_EQ (plugin.getTotalNumOutputChannels(), 2);
    plugin.prepareToPlay (sampleRate, hostBlockSize);

    for (const auto& setting : settings.settings)
    {
        auto* parameter = findHostedParameter (plugin, format, setting.id);
        ASSERT_NE (parameter, nullptr) << setting.id;
        parameter->setValue (setting.normalized);
    }

    // Then the project is saved and opened again: a host hands the plug-in
    // its state before it plays, so the delay starts at its setting rather
    // than gliding there from the default, as in a render.
    juce::MemoryBlock project;
    plugin.getStateInformation (project);
    plugin.setStateInformation (project.getData(), (int) project.getSize());

    const auto input = decayingNoiseBurst();
    const auto hostOutput = playThroughHost (plugin, input, settings.bpm);
    plugin.releaseResources();

    const auto rendered = render (input, settings);
    ASSERT_EQ (rendered.getNumChannels(), 2);
    ASSERT_EQ (rendered.getNumSamples(), totalLength);

    // The plug-in really works on the sound: the input is silent from the end
    // of the burst on, so whatever plays in the last half second is the
    // effect's own tail, and the wet signal changes the burst itself.
    EXPECT_GT (rms (hostOutput, inputLength, totalLength), 1.0e-3) << "no tail after the input stopped";

    float largestChange = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < inputLength; ++i)
            largestChange = juce::jmax (largestChange, std::abs (hostOutput.getSample (channel, i) - input.getSample (channel, i)));

    EXPECT_GT (largestChange, 0.05f) << "the plug-in passed the input through";

    // A synced case proves something only if the tempo reaches the sound.
    if (settings.bpm > 0.0)
    {
        const auto renderedWithoutTempo = render (input, settings, false);
        ASSERT_EQ (renderedWithoutTempo.getNumSamples(), totalLength);
        EXPECT_NE (std::memcmp (renderedWithoutTempo.getReadPointer (0), rendered.getReadPointer (0),
                                sizeof (float) * (size_t) totalLength), 0)
            << "the tempo makes no difference to this case";
    }

    // Both hosting paths carry normalized values as floats end to end, so the
    // samples must be identical, not merely close.
    int mismatches = 0;
    juce::String firstMismatch;

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < totalLength; ++i)
        {
            const auto hostSample = hostOutput.getSample (channel, i);
            const auto renderedSample = rendered.getSample (channel, i);

            if (hostSample != renderedSample && ! (std::isnan (hostSample) && std::isnan (renderedSample)))
            {
                if (mismatches++ == 0)
                    firstMismatch = "channel " + juce::String (channel) + ", sample " + juce::String (i) + ": host "
                                  + exactText (hostSample) + ", renderer " + exactText (renderedSample);
            }
        }
    }

    EXPECT_EQ (mismatches, 0) << "first difference at " << firstMismatch;
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, HostedProcessingTest,
                          ::testing::Combine (::testing::Values (HostFormat::vst3, HostFormat::lv2),
                                              ::testing::ValuesIn (processingCases)),
                          [] (const auto& testInfo)
                          {
                              return formatName (std::get<0> (testInfo.param)).toStdString() + "_"
                                   + std::get<1> (testInfo.param).name;
                          });
} // namespace
