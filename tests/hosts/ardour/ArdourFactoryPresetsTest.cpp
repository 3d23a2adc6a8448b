// The factory presets in Debian's Ardour 7 (headless, dummy backend), as a
// user meets them there: installed where scripts/install-vst3-presets.sh puts
// them, every one must be in Ardour's preset list for the VST3, and each,
// loaded through Ardour's preset API as its preset menu loads it, must leave
// Ardour's controls showing the values that the plug-in itself gives the
// preset file.  Ardour 7.3 once stopped for good on the first load; the time
// limit on the script turns that into a failure.

#include "ArdourSession.h"
#include "EmbeddedState.h"
#include "FactoryPresetFiles.h"
#include "RendererRun.h"
#include "Vst3PresetNames.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
/** The normalized parameter values the plug-in gives a preset file when it
    loads it, by identifier: the renderer's state after --preset.  Its synced
    delays follow 120 bpm, as they do in a new Ardour session. */
std::map<juce::String, float> valuesOfLoaded (const juce::File& preset, const juce::File& stateFile)
{
    std::map<juce::String, float> values;
    const auto run = runRenderer ({ "--preset", preset.getFullPathName(), "--state-out", stateFile.getFullPathName() });
    juce::MemoryBlock state;

    if (run.exitCode != 0 || ! stateFile.loadFileAsData (state))
    {
        ADD_FAILURE() << "the renderer did not load " << preset.getFullPathName() << ":\n"
                      << run.output;
        return values;
    }

    const juce::StringArray notParameters { "pluginVersion", "presetName", "mixLock", "uiWidth", "uiHeight" };

    if (const auto element = EmbeddedState::elementOf (state))
        for (int i = 0; i < element->getNumAttributes(); ++i)
            if (! notParameters.contains (element->getAttributeName (i)))
                values[element->getAttributeName (i)] = (float) element->getAttributeValue (i).getDoubleValue();

    return values;
}
} // namespace

TEST (ArdourFactoryPresetsTest, ArdourListsEveryOneAndLoadsEachWithItsValues)
{
    ArdourHome home;
    const auto plugins = home.installBuiltPlugins();
    ASSERT_TRUE (plugins.isEmpty()) << plugins;
    const auto presetFiles = home.installFactoryVst3Presets();
    ASSERT_TRUE (presetFiles.isEmpty()) << presetFiles;

    const auto presets = factoryPresetFiles();
    ASSERT_GE (presets.size(), 30u);

    juce::StringArray arguments { home.getFolder().getChildFile ("session").getFullPathName() };
    std::multiset<juce::String> labels;

    for (const auto& preset : presets)
    {
        arguments.add (kestrune::hostPresets::vst3PresetLabel (preset.bank, preset.name));
        labels.insert (arguments.strings.getLast());
    }

    const auto run = home.runScript ("factory-presets.lua", arguments);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // What the script printed: the list, and per preset (numbered from 1 in
    // the order of the arguments) whether it loaded and the controls after.
    std::multiset<juce::String> offered;
    std::map<int, bool> loaded;
    std::map<int, std::map<juce::String, float>> shown;

    for (const auto& [kind, words] : run.lines)
    {
        if (kind == "offered")
            offered.insert (words.joinIntoString (" "));
        else if (kind == "loaded" && words.size() == 2)
            loaded[words[0].getIntValue()] = words[1] == "true";
        else if (kind == "value" && words.size() == 3)
            shown[words[0].getIntValue()][words[1]] = (float) words[2].getDoubleValue();
    }

    EXPECT_EQ (offered, labels) << "Ardour's preset list for the VST3 is not the factory library";

    const auto stateFile = home.getFolder().getChildFile ("state.bin");

    for (int n = 1; n < arguments.size(); ++n)
    {
        SCOPED_TRACE (arguments[n].toStdString());
        EXPECT_TRUE (loaded[n]) << "Ardour did not load the preset";

        const auto expected = valuesOfLoaded (presets[(size_t) n - 1].file, stateFile);
        ASSERT_FALSE (expected.empty());

        for (const auto& [id, value] : expected)
        {
            const auto control = shown[n].find (id);
            ASSERT_NE (control, shown[n].end()) << "Ardour shows no control for " << id;
            EXPECT_EQ (control->second, value) << id;
        }
    }
}
