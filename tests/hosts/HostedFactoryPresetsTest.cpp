// The factory presets as a host's own preset menu offers them: the LV2
// bundle's presets (which the framework's LV2 host lists as programs) and
// the VST3 preset files.  Each, applied through the host, must leave the
// plug-in with exactly the settings and the sound that loading the preset
// file gives: the renderer's --preset is the reference.

#include "BuiltPlugins.h"
#include "EmbeddedState.h"
#include "FactoryPresetFiles.h"
#include "HostedPlayback.h"
#include "PluginLocations.h"
#include "RendererRun.h"
#include "Vst3PresetNames.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace hostedPlayback;

namespace
{
/** The preset applied as the host's preset menu applies it. */
juce::Result applyThroughHost (HostFormat format, juce::AudioPluginInstance& plugin, const FactoryPresetFile& preset)
{
    if (format == HostFormat::lv2)
    {
        for (int program = 0; program < plugin.getNumPrograms(); ++program)
        {
            if (plugin.getProgramName (program) == preset.name)
            {
                plugin.setCurrentProgram (program);
                return juce::Result::ok();
            }
        }

        return juce::Result::fail ("the host offers no preset called " + preset.name);
    }

    const auto file = pluginUnderTest().vst3Presets.getChildFile (kestrune::hostPresets::vst3PresetFileName (preset.bank, preset.name));
    juce::MemoryBlock contents;

    if (! file.loadFileAsData (contents))
        return juce::Result::fail ("no preset file " + file.getFullPathName());

    struct Loader : juce::ExtensionsVisitor
    {
        explicit Loader (const juce::MemoryBlock& data) : contents (data) {}
        void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (contents); }
        const juce::MemoryBlock& contents;
        bool loaded = false;
    } loader (contents);

    plugin.getExtensions (loader);
    return loader.loaded ? juce::Result::ok() : juce::Result::fail ("the host could not load " + file.getFullPathName());
}

/** What a preset sets: the parameters and the preset name. */
juce::StringPairArray settingsOf (const juce::XmlElement& element)
{
    juce::StringPairArray settings;

    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        const auto name = element.getAttributeName (i);
        if (name != "mixLock" && name != "uiWidth" && name != "uiHeight")
            settings.set (name, element.getAttributeValue (i));
    }

    return settings;
}

class HostedFactoryPresets : public ::testing::TestWithParam<HostFormat>
{
protected:
    void SetUp() override
    {
        workFolder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("kestrune-host-presets-" + juce::Uuid().toString());
        ASSERT_TRUE (workFolder.createDirectory());
    }

    void TearDown() override { workFolder.deleteRecursively(); }

    juce::File workFolder;
};
} // namespace

TEST_P (HostedFactoryPresets, EveryOneIsOffered)
{
    const auto format = GetParam();
    const auto presets = factoryPresetFiles();
    ASSERT_GE (presets.size(), 30u);

    std::multiset<juce::String> expected, offered;
    for (const auto& preset : presets)
        expected.insert (format == HostFormat::lv2 ? preset.name
                                                   : kestrune::hostPresets::vst3PresetFileName (preset.bank, preset.name));

    if (format == HostFormat::lv2)
    {
        auto hosted = loadBuiltPlugin (format, sampleRate, hostBlockSize);
        ASSERT_NE (hosted.instance, nullptr) << hosted.error;
        for (int program = 0; program < hosted.instance->getNumPrograms(); ++program)
            offered.insert (hosted.instance->getProgramName (program));
    }
    else
    {
        const auto& folder = pluginUnderTest().vst3Presets;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*"))
            offered.insert (file.getRelativePathFrom (folder));
    }

    EXPECT_EQ (offered, expected);
}

TEST_P (HostedFactoryPresets, EachAppliesExactlyAsThePresetFile)
{
    const auto format = GetParam();
    const auto input = decayingNoiseBurst();
    const auto in = workFolder.getChildFile ("in.wav");
    ASSERT_TRUE (writeFloatWav (in, input, sampleRate));

    for (const auto& preset : factoryPresetFiles())
    {
        SCOPED_TRACE ((preset.bank + "/" + preset.name).toStdString());

        // A fresh instance for each, as in a render: nothing of the last
        // preset's sound or glides may carry over.
        auto hosted = loadPreparedPlugin (format, sampleRate, hostBlockSize);
        ASSERT_NE (hosted.instance, nullptr) << hosted.error;
        auto& plugin = *hosted.instance;

        const auto applied = applyThroughHost (format, plugin, preset);
        ASSERT_TRUE (applied.wasOk()) << applied.getErrorMessage();

        juce::MemoryBlock hostState;
        plugin.getStateInformation (hostState);
        const auto hostedElement = EmbeddedState::elementOf (EmbeddedState::extract (format, hostState));
        ASSERT_NE (hostedElement, nullptr);

        const auto out = workFolder.getChildFile ("out.wav");
        const auto stateFile = workFolder.getChildFile ("state.bin");
        auto arguments = rendererArguments (in, out);
        arguments.addArray ({ "--preset", preset.file.getFullPathName(), "--state-out", stateFile.getFullPathName() });
        const auto run = runRenderer (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.output;

        juce::MemoryBlock renderedState;
        ASSERT_TRUE (stateFile.loadFileAsData (renderedState));
        const auto renderedElement = EmbeddedState::elementOf (renderedState);
        ASSERT_NE (renderedElement, nullptr);

        EXPECT_EQ (settingsOf (*hostedElement).getDescription(), settingsOf (*renderedElement).getDescription());
        EXPECT_EQ (hostedElement->getStringAttribute ("presetName"), preset.name);
        const auto difference = differences (playThroughHost (plugin, input, 0.0), readWav (out));
        EXPECT_TRUE (difference.isEmpty()) << difference;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedFactoryPresets, ::testing::Values (HostFormat::vst3, HostFormat::lv2),
                          [] (const ::testing::TestParamInfo<HostFormat>& param) { return formatName (param.param).toStdString(); });
