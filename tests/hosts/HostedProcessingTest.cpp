#include "BuiltPlugins.h"
#include "HostedPlayback.h"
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
using namespace hostedPlayback;

namespace
{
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
      { { "Mix", 0.6f }, { "Delay_Ms", 0.2f }, { "Feedback", 0.7f }, { "Density", 0.4f }, { "Width", 0.8f }, { "LowCut", 0.05f } },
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

        auto arguments = rendererArguments (in, out);

        for (const auto& setting : settings.settings)
            arguments.addArray ({ "--set", juce::String (setting.id) + "=" + exactText (setting.normalized) });

        if (withTempo && settings.bpm > 0.0)
            arguments.addArray ({ "--bpm", juce::String (settings.bpm) });

        const auto run = runRenderer (arguments);
        EXPECT_EQ (run.exitCode, 0) << arguments.joinIntoString (" ") << "\n"
                                    << run.output;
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
                                sizeof (float) * (size_t) totalLength),
                   0)
            << "the tempo makes no difference to this case";
    }

    const auto difference = differences (hostOutput, rendered);
    EXPECT_TRUE (difference.isEmpty()) << difference;
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, HostedProcessingTest,
                          ::testing::Combine (::testing::Values (HostFormat::vst3, HostFormat::lv2, HostFormat::vst2),
                                              ::testing::ValuesIn (processingCases)),
                          [] (const auto& testInfo) {
                              return formatName (std::get<0> (testInfo.param)).toStdString() + "_"
                                   + std::get<1> (testInfo.param).name;
                          });
} // namespace
