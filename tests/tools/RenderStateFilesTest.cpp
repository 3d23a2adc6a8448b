// --state-in and --state-out: the renderer reads and writes the very block a
// host keeps in its project.

#include "RenderToolSupport.h"

#include "presets/PresetFiles.h"
#include "support/AudioCompare.h"
#include "support/StateBlocks.h"

#include <sys/stat.h>

namespace
{
class RenderStateFilesTest : public RenderToolTest
{
protected:
    void SetUp() override
    {
        RenderToolTest::SetUp();

        juce::AudioBuffer<float> burst (2, 9600);
        burst.clear();
        juce::Random random (9);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 2400; ++i)
                burst.setSample (channel, i, random.nextFloat() - 0.5f);

        writeWavFloat (folder.getChildFile ("in.wav"), 48000, burst);
    }

    juce::AudioBuffer<float> renderTo (const juce::String& name, std::vector<std::string> options)
    {
        std::vector<std::string> arguments { pathOf ("in.wav"), pathOf (name), "--tail", "0.5" };
        arguments.insert (arguments.end(), options.begin(), options.end());
        const auto run = runRenderer (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.standardError;
        return readWav (folder.getChildFile (name)).audio;
    }
};
} // namespace

TEST_F (RenderStateFilesTest, AStateWrittenWithoutAudioRestoresTheSettings)
{
    // A render starts at its settings whether they come one by one or from a
    // restored state, delay and warp included.
    const std::vector<std::string> settings { "--set", "Mix=0.7", "--text", "Density=40", "--set", "Feedback=0.6",
                                              "--set", "Mode=0.125", "--set", "Width=0.25", "--set", "Delay_Ms=0.4",
                                              "--text", "DelayWarp=30" };
    auto writeOnly = settings;
    writeOnly.insert (writeOnly.end(), { "--state-out", pathOf ("settings.state") });
    const auto run = runRenderer (writeOnly);
    ASSERT_EQ (run.exitCode, 0) << run.standardError;
    EXPECT_TRUE (run.standardOutput.empty()) << run.standardOutput;

    // The file is the processor's own state block: a processor restores it.
    juce::MemoryBlock block;
    ASSERT_TRUE (folder.getChildFile ("settings.state").loadFileAsData (block));
    KestruneNebulastride restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (restored.getParameter (parameterIndex (restored, "Mix")), 0.7f);
    EXPECT_EQ (restored.getParameterText (parameterIndex (restored, "Density")), "40.0 %");

    // A render from the state sounds like a render from the settings, and
    // saves the same state back.
    const auto fromSettings = renderTo ("from-settings.wav", settings);
    const auto fromState = renderTo ("from-state.wav", { "--state-in", pathOf ("settings.state"), "--state-out", pathOf ("again.state") });
    EXPECT_TRUE (kestrune::testing::identicalAudio (fromSettings, fromState));

    juce::MemoryBlock again;
    ASSERT_TRUE (folder.getChildFile ("again.state").loadFileAsData (again));
    EXPECT_TRUE (again == block);
}

TEST_F (RenderStateFilesTest, SettingsAfterTheStateWinAndAForeignStateIsRefused)
{
    const auto stateFile = folder.getChildFile ("wet.state");
    ASSERT_EQ (runRenderer ({ "--set", "Mix=1", "--state-out", stateFile.getFullPathName().toStdString() }).exitCode, 0);

    // Mix 0 after the state gives the input back exactly.
    const auto dry = renderTo ("dry.wav", { "--state-in", stateFile.getFullPathName().toStdString(), "--set", "Mix=0" });
    const auto input = readWav (folder.getChildFile ("in.wav")).audio;
    ASSERT_EQ (dry.getNumChannels(), 2);
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (dry.getSample (0, i), input.getSample (0, i)) << "sample " << i;

    // Another plug-in's element unpacks, but restores nothing: refused, with
    // the reason, before anything is written.
    const auto foreign = kestrune::testing::binaryOf (R"(<OtherPlugin Mix="0.3"/>)");
    ASSERT_TRUE (folder.getChildFile ("foreign.state").replaceWithData (foreign.getData(), foreign.getSize()));
    const auto run = runRenderer ({ pathOf ("in.wav"), pathOf ("never.wav"), "--state-in", pathOf ("foreign.state") });
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_NE (run.standardError.find ("is not a saved KestruneNebulastride state"), std::string::npos) << run.standardError;
    EXPECT_FALSE (folder.getChildFile ("never.wav").exists());
}

TEST_F (RenderStateFilesTest, PresetsLoadBeforeTheSettingsAndSaveWhatWasGiven)
{
    // A preset written from settings, with a name, without rendering.
    const auto run = runRenderer ({ "--preset-name", "Dark Hall", "--text", "Mode=4", "--set", "Mix=1", "--text", "HighCut=2000",
                                    "--save-preset", pathOf ("Dark Hall.kpreset") });
    ASSERT_EQ (run.exitCode, 0) << run.standardError;

    KestruneNebulastride loaded;
    loadPresetFile (loaded, folder.getChildFile ("Dark Hall.kpreset"));
    EXPECT_EQ (loaded.getPresetName(), "Dark Hall");

    // Byte for byte the file the plug-in's own "Save as..." writes.
    const auto savedByThePlugin = folder.getChildFile ("saved by the plug-in.kpreset");
    ASSERT_TRUE (savePresetFile (loaded, savedByThePlugin));
    EXPECT_TRUE (savedByThePlugin.hasIdenticalContentTo (folder.getChildFile ("Dark Hall.kpreset")));
    EXPECT_EQ (loaded.getParameterText (parameterIndex (loaded, "Mode")), "Sagittarius");
    EXPECT_EQ (loaded.getParameter (parameterIndex (loaded, "Mix")), 1.0f);

    // --preset applies before --set: Mix 0 after it gives the input back,
    // and the preset's name is what a saved preset keeps.
    const auto dry = renderTo ("dry.wav", { "--preset", pathOf ("Dark Hall.kpreset"), "--set", "Mix=0",
                                            "--save-preset", pathOf ("Resaved.kpreset") });
    const auto input = readWav (folder.getChildFile ("in.wav")).audio;
    ASSERT_EQ (dry.getNumChannels(), 2);
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (dry.getSample (1, i), input.getSample (1, i)) << "sample " << i;

    KestruneNebulastride resaved;
    loadPresetFile (resaved, folder.getChildFile ("Resaved.kpreset"));
    EXPECT_EQ (resaved.getPresetName(), "Dark Hall");
    EXPECT_EQ (resaved.getParameter (parameterIndex (resaved, "Mix")), 0.0f);
    EXPECT_EQ (resaved.getParameterText (parameterIndex (resaved, "Mode")), "Sagittarius");

    // A preset and a render from it agree with the same settings given directly.
    EXPECT_TRUE (kestrune::testing::identicalAudio (renderTo ("a.wav", { "--preset", pathOf ("Dark Hall.kpreset") }),
                                                    renderTo ("b.wav", { "--text", "Mode=4", "--set", "Mix=1", "--text", "HighCut=2000" })));
}

TEST_F (RenderStateFilesTest, ForceReplacesReadOnlyOutputs)
{
    // Marked read-only (chmod a-w): refused without --force, root included
    // (the table of bad command lines), replaced with it.
    for (const auto* name : { "out.wav", "out.state", "out.kpreset" })
    {
        const auto file = folder.getChildFile (name);
        ASSERT_TRUE (file.replaceWithText ("older"));
        ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), 0444), 0);
    }

    const auto run = runRenderer ({ pathOf ("in.wav"), pathOf ("out.wav"), "--set", "Mix=0.3", "--force",
                                    "--state-out", pathOf ("out.state"), "--save-preset", pathOf ("out.kpreset") });
    ASSERT_EQ (run.exitCode, 0) << run.standardError;
    EXPECT_EQ (run.standardError, "");

    EXPECT_EQ (readWav (folder.getChildFile ("out.wav")).audio.getNumSamples(), 9600);

    juce::MemoryBlock state;
    ASSERT_TRUE (folder.getChildFile ("out.state").loadFileAsData (state));
    KestruneNebulastride restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (restored.getParameter (parameterIndex (restored, "Mix")), 0.3f);

    KestruneNebulastride loaded;
    loadPresetFile (loaded, folder.getChildFile ("out.kpreset"));
    EXPECT_EQ (loaded.getParameter (parameterIndex (loaded, "Mix")), 0.3f);
}
