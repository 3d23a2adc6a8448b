// The built binaries driven the way a plug-in validator drives them: the bus
// layout the plug-in itself declares (no host switching buses on for it),
// releaseResources and prepareToPlay again at another rate and block size,
// noise through it with and without the editor open, a reset in the middle of
// a sound, and two instances side by side.  Nothing may crash, and no sample
// that is not a finite number may come out.

#include "BuiltPlugins.h"
#include "PluginLocations.h"
#include "engine/DelaySyncTable.h"
#include "engine/modes/ModeTable.h"
#include "support/IgnoreXErrors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);
}

/** Plays blocks of noise; returns the number of output samples that were not finite. */
int playNoise (juce::AudioPluginInstance& plugin, int numBlocks, int blockSize, juce::Random& random, bool pumpMessages = false)
{
    juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;
    int nonFinite = 0;

    for (int block = 0; block < numBlocks; ++block)
    {
        fillWithNoise (buffer, random);
        plugin.processBlock (buffer, midi);

        for (int channel = 0; channel < plugin.getTotalNumOutputChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                nonFinite += std::isfinite (buffer.getSample (channel, i)) ? 0 : 1;

        for (int i = 0; pumpMessages && i < 100 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    return nonFinite;
}

class HostedValidation : public ::testing::TestWithParam<HostFormat>
{};
} // namespace

TEST_P (HostedValidation, DefaultLayoutCarriesStereoAndSurvivesAValidatorsProcessingStep)
{
    ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "opening an editor needs an X display: run under xvfb-run";
    kestrune::testing::ignoreXErrorsAsHostsDo();

    auto hosted = loadBuiltPlugin (GetParam(), 44100.0, 64);
    ASSERT_NE (hosted.instance, nullptr) << hosted.error;
    auto& plugin = *hosted.instance;

    // The layout the plug-in declares is what a host that follows it gets.
    EXPECT_EQ (plugin.getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin.getTotalNumOutputChannels(), 2);
    ASSERT_EQ (plugin.getBusCount (true), 1);
    EXPECT_TRUE (plugin.getBus (true, 0)->isEnabled());
    EXPECT_TRUE (plugin.getBus (false, 0)->isEnabled());

    juce::Random random (11);
    plugin.prepareToPlay (44100.0, 64);
    EXPECT_EQ (playNoise (plugin, 50, 64, random), 0);

    // As a validator's processing step: released, prepared again elsewhere.
    plugin.releaseResources();
    plugin.prepareToPlay (96000.0, 1024);
    EXPECT_EQ (playNoise (plugin, 20, 1024, random), 0);

    // The editor opened and closed again and again while audio runs.
    plugin.releaseResources();
    plugin.prepareToPlay (44100.0, 64);
    for (int opening = 0; opening < 5; ++opening)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setVisible (true);
        editor->addToDesktop (0);
        EXPECT_EQ (playNoise (plugin, 40, 64, random, true), 0);
        editor.reset();
        EXPECT_EQ (playNoise (plugin, 10, 64, random, true), 0);
    }

    // A reset in the middle of a sound leaves the next block finite too.
    plugin.reset();
    EXPECT_EQ (playNoise (plugin, 10, 64, random), 0);
    plugin.releaseResources();
}

TEST_P (HostedValidation, TwoInstancesSideBySideKeepToThemselves)
{
    auto first = loadPreparedPlugin (GetParam(), 48000.0, 256);
    auto second = loadPreparedPlugin (GetParam(), 48000.0, 256);
    ASSERT_NE (first.instance, nullptr) << first.error;
    ASSERT_NE (second.instance, nullptr) << second.error;

    // One fully dry, one fully wet with a long tail; played block by block in turn.
    findHostedParameter (*first.instance, GetParam(), "Mix")->setValue (0.0f);
    findHostedParameter (*second.instance, GetParam(), "Mix")->setValue (1.0f);
    findHostedParameter (*second.instance, GetParam(), "Feedback")->setValue (0.9f);

    juce::Random random (5);
    juce::AudioBuffer<float> a (2, 256), b (2, 256), original (2, 256);
    juce::MidiBuffer midi;
    float wetLevel = 0.0f;

    for (int block = 0; block < 100; ++block)
    {
        fillWithNoise (original, random);
        a.makeCopyOf (original);
        b.makeCopyOf (original);
        first.instance->processBlock (a, midi);
        second.instance->processBlock (b, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (a.getSample (channel, i), original.getSample (channel, i)) << "block " << block;
        wetLevel = juce::jmax (wetLevel, b.getMagnitude (0, 256));
    }

    EXPECT_GT (wetLevel, 0.1f);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedValidation, ::testing::Values (HostFormat::vst3, HostFormat::lv2, HostFormat::vst2),
                          [] (const ::testing::TestParamInfo<HostFormat>& param) { return formatName (param.param).toStdString(); });

namespace
{
juce::String outputOf (const juce::String& command)
{
    juce::String output;
    if (auto* pipe = popen (command.toRawUTF8(), "r"))
    {
        char line[4096];
        while (fgets (line, sizeof (line), pipe) != nullptr)
            output << line;
        pclose (pipe);
    }
    return output;
}

/** lilv's own reading of the bundle, as every lilv-based host sees it. */
juce::String lv2infoListing()
{
    const auto& plugin = pluginUnderTest();
    const juce::String lv2Path = plugin.lv2FromSystemFolders
                                   ? juce::String()
                                   : "LV2_PATH='" + plugin.lv2Bundle.getParentDirectory().getFullPathName() + "' ";
    return outputOf (lv2Path + "lv2info '" KESTRUNE_LV2_URI "' 2>&1");
}
} // namespace

TEST (HostedLv2Description, NoAudioPortIsOptional)
{
    const auto output = lv2infoListing();

    // One entry per "Port N:" section of the listing.
    juce::StringArray lines, ports;
    lines.addLines (output);
    for (const auto& line : lines)
    {
        if (line.startsWith ("\tPort "))
            ports.add ({});
        if (! ports.isEmpty())
            ports.getReference (ports.size() - 1) << line << "\n";
    }

    int audioPorts = 0;
    for (const auto& port : ports)
    {
        if (! port.contains ("lv2core#AudioPort"))
            continue;
        ++audioPorts;
        EXPECT_FALSE (port.contains ("connectionOptional")) << port;
    }
    EXPECT_EQ (audioPorts, 4) << output;
}

TEST (HostedLv2Description, SaysWhatItIsWhereItsMakerIsAndItsLicence)
{
    // The description as triples (sordi parses the Turtle), so that only
    // statements about the plug-in itself count.
    const auto dsp = pluginUnderTest().lv2Bundle.getChildFile ("dsp.ttl");
    const auto triples = outputOf ("sordi -i turtle -o ntriples '" + dsp.getFullPathName() + "' 2>&1");
    const juce::String plugin ("<" KESTRUNE_LV2_URI "> ");
    const juce::String doap ("<http://usefulinc.com/ns/doap#");

    EXPECT_TRUE (triples.contains (plugin + doap + "description> \"Stereo echo and reverb: sixteen modulated delay lines"))
        << triples;
    EXPECT_TRUE (triples.contains (plugin + doap + "homepage> <https://kestrune-dsp.example> ."));
    EXPECT_TRUE (triples.contains (plugin + doap + "license> <https://spdx.org/licenses/GPL-3.0-or-later> ."));
    EXPECT_FALSE (triples.contains ("<http://xmlns.com/foaf/0.1/mbox>")) << "an empty mailbox reads as a file path";
    EXPECT_FALSE (lv2infoListing().contains ("Author Email"));
}

TEST (HostedLv2Description, ChoicesAreNamedAtTheValuesTheEditorWrites)
{
    const auto dsp = pluginUnderTest().lv2Bundle.getChildFile ("dsp.ttl");
    juce::StringArray lines;
    lines.addLines (outputOf ("sordi -i turtle -o ntriples '" + dsp.getFullPathName() + "' 2>&1"));

    // Scale points by parameter: "name=value" for each, value as a float.
    std::map<juce::String, juce::StringArray> pointsOf;
    std::map<juce::String, juce::String> labelOf, valueOf;
    const juce::String scalePoint ("<http://lv2plug.in/ns/lv2core#scalePoint>");
    for (const auto& line : lines)
    {
        const auto subject = line.upToFirstOccurrenceOf (" ", false, false);
        const auto rest = line.fromFirstOccurrenceOf (" ", false, false);
        const auto object = rest.fromFirstOccurrenceOf (" ", false, false).upToLastOccurrenceOf (" .", false, false);
        if (rest.startsWith (scalePoint))
            pointsOf[subject.fromLastOccurrenceOf (":", false, false).dropLastCharacters (1)].add (object);
        else if (rest.startsWith ("<http://www.w3.org/2000/01/rdf-schema#label>"))
            labelOf[subject] = object.unquoted();
        else if (rest.startsWith ("<http://www.w3.org/1999/02/22-rdf-syntax-ns#value>"))
            valueOf[subject] = object.upToFirstOccurrenceOf ("^^", false, false).unquoted();
    }

    const auto named = [&] (const juce::String& parameter) {
        std::map<float, juce::String> names;
        for (const auto& node : pointsOf[parameter])
            names[valueOf[node].getFloatValue()] = labelOf[node];
        return names;
    };

    // Every row of the choice tables, at the host value the editor writes for it.
    std::map<float, juce::String> modes, syncs, notes;
    for (int mode = 0; mode < kestrune::numModes; ++mode)
        modes[kestrune::modeHostValue (mode)] = kestrune::modeTable[mode].name;
    for (int kind = 0; kind < kestrune::numSyncKinds; ++kind)
        syncs[kestrune::syncKindHostValue (kind)] = kestrune::syncKindTable[kind].name;
    for (int note = 0; note < kestrune::numNoteValues; ++note)
        notes[kestrune::noteValueHostValue (note)] = kestrune::noteValueTable[note].name;
    const std::map<float, juce::String> clears { { 0.0f, "ClearedAgain" }, { 1.0f, "Cleared" } };

    EXPECT_EQ (named ("Mode"), modes);
    EXPECT_EQ (named ("DelaySync"), syncs);
    EXPECT_EQ (named ("DelayNote"), notes);
    EXPECT_EQ (named ("Clear"), clears);
    EXPECT_TRUE (named ("Mix").empty()) << "a continuous parameter has no named values";
}
