// The factory library: every preset loads, covers its mode, keeps a normal
// drum loop and a sustained chord at 0 dBFS peaks within a level window
// without tripping the output guard, and sounds unlike its neighbours.

#include "TestSignals.h"

#include "support/ProcessorHarness.h"

#include "engine/modes/ModeTable.h"
#include "presets/PresetFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
const juce::File factoryFolder (KESTRUNE_FACTORY_PRESETS);

/** Every factory preset, in the order the preset menu lists them. */
std::vector<juce::File> factoryPresets()
{
    auto files = factoryFolder.findChildFiles (juce::File::findFiles, true, "*.kpreset");
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) { return a.getFullPathName().compareNatural (b.getFullPathName()) < 0; });
    return { files.begin(), files.end() };
}

std::unique_ptr<juce::XmlElement> elementOf (const juce::File& preset)
{
    return juce::XmlDocument (preset).getDocumentElement();
}

struct Rendered
{
    juce::AudioBuffer<float> output;
    bool guardTripped = false, allFinite = true;
};

/** The signal and four seconds of silence through a processor that loaded
    the preset, at 120 bpm, in host blocks as a host plays them. */
Rendered render (const juce::File& preset, const juce::AudioBuffer<float>& signal)
{
    auto processor = makePreparedProcessor (signals::sampleRate, 512);
    TempoPlayHead playHead (120.0, signals::sampleRate);
    processor->setPlayHead (&playHead);
    loadPresetFile (*processor, preset);

    Rendered result;
    result.output.setSize (2, signal.getNumSamples() + (int) (4 * signals::sampleRate));
    result.output.clear();
    for (int channel = 0; channel < 2; ++channel)
        result.output.copyFrom (channel, 0, signal, channel, 0, signal.getNumSamples());

    juce::MidiBuffer midi;

    for (int start = 0; start < result.output.getNumSamples(); start += 512)
    {
        const auto n = juce::jmin (512, result.output.getNumSamples() - start);
        juce::AudioBuffer<float> block (result.output.getArrayOfWritePointers(), 2, start, n);
        processor->processBlock (block, midi);
        playHead.advance (n);
        result.guardTripped = result.guardTripped || processor->getOutputGuard().muted;
    }

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < result.output.getNumSamples(); ++i)
            result.allFinite = result.allFinite && std::isfinite (result.output.getSample (channel, i));

    processor->setPlayHead (nullptr);
    return result;
}

/** RMS in decibels relative to full scale. */
double rmsDb (const juce::AudioBuffer<float>& audio)
{
    double sum = 0.0;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            sum += (double) audio.getSample (channel, i) * audio.getSample (channel, i);
    return 10.0 * std::log10 (sum / (audio.getNumChannels() * audio.getNumSamples()) + 1.0e-30);
}

/** RMS of the difference over the RMS of the reference. */
double relativeDifference (const juce::AudioBuffer<float>& audio, const juce::AudioBuffer<float>& reference)
{
    juce::AudioBuffer<float> difference (audio);
    for (int channel = 0; channel < 2; ++channel)
        difference.addFrom (channel, 0, reference, channel, 0, reference.getNumSamples(), -1.0f);
    return std::pow (10.0, (rmsDb (difference) - rmsDb (reference)) / 20.0);
}

/** The signal followed by the four seconds of silence a render appends. */
juce::AudioBuffer<float> withSilence (const juce::AudioBuffer<float>& signal)
{
    juce::AudioBuffer<float> audio (2, signal.getNumSamples() + (int) (4 * signals::sampleRate));
    audio.clear();
    for (int channel = 0; channel < 2; ++channel)
        audio.copyFrom (channel, 0, signal, channel, 0, signal.getNumSamples());
    return audio;
}

std::string testNameOf (const juce::File& preset)
{
    return preset.getFileNameWithoutExtension()
        .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
        .toStdString();
}

float attribute (const juce::XmlElement& element, const char* id)
{
    return (float) element.getDoubleAttribute (id, -1.0);
}
} // namespace

TEST (FactoryPresets, TheLibraryCoversEveryModeWithNamedPresetsInFolders)
{
    const auto presets = factoryPresets();
    EXPECT_GE (presets.size(), 32u);

    KestruneNebulastride processor;
    std::map<int, int> perMode;
    juce::StringArray categories, names;

    for (const auto& file : presets)
    {
        SCOPED_TRACE (file.getFullPathName());
        const auto element = elementOf (file);
        ASSERT_NE (element, nullptr);
        EXPECT_EQ (element->getTagName(), "KestruneNebulastride");

        // The menu shows the file's name, the preset button the attribute:
        // they agree, and no two presets share a name.
        EXPECT_EQ (element->getStringAttribute ("presetName"), file.getFileNameWithoutExtension());
        EXPECT_FALSE (names.contains (file.getFileNameWithoutExtension()));
        names.add (file.getFileNameWithoutExtension());

        // In a sub-folder by use, as the menu groups them.
        EXPECT_EQ (file.getParentDirectory().getParentDirectory(), factoryFolder);
        categories.addIfNotAlreadyThere (file.getParentDirectory().getFileName());

        for (int index = 0; index < numParameters; ++index)
        {
            const auto value = attribute (*element, processor.getParameterName (index).toRawUTF8());
            EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << processor.getParameterName (index) << " = " << value;
        }

        // Choices sit exactly on the values the editor sets.
        const auto mode = attribute (*element, "Mode") * 24.0f;
        const auto sync = attribute (*element, "DelaySync") * 4.0f;
        const auto note = attribute (*element, "DelayNote") * 7.0f;
        EXPECT_EQ (mode, std::round (mode));
        EXPECT_EQ (sync, std::round (sync));
        EXPECT_NEAR (note, std::round (note), 1.0e-5f);
        EXPECT_TRUE (mode >= 1.0f && mode <= (float) numModes) << mode;
        ++perMode[(int) std::round (mode) - 1];
    }

    EXPECT_GE (categories.size(), 5) << categories.joinIntoString (", ");

    for (int mode = 0; mode < numModes; ++mode)
        EXPECT_GE (perMode[mode], 3) << modeTable[mode].name;
}

TEST (FactoryPresets, RhythmicDelaysAreSyncedToTheTempo)
{
    int synced = 0;

    for (const auto& file : factoryPresets())
    {
        if (file.getParentDirectory().getFileName() != "Rhythmic Delays")
            continue;

        SCOPED_TRACE (file.getFileName());
        const auto element = elementOf (file);
        ASSERT_NE (element, nullptr);
        EXPECT_GE (attribute (*element, "DelaySync"), 0.5f) << "a rhythmic delay must follow the host tempo";

        // Loaded at two tempi, the delay follows: 90 bpm is 4/3 of 120's time.
        float delayAt[2] {};
        const double tempi[2] { 120.0, 90.0 };

        for (int t = 0; t < 2; ++t)
        {
            auto processor = makePreparedProcessor();
            TempoPlayHead playHead (tempi[t]);
            processor->setPlayHead (&playHead);
            processStereo (*processor, std::vector<float> (64), std::vector<float> (64), 64);
            loadPresetFile (*processor, file);
            delayAt[t] = processor->getEngine().controls().getDelayTimeMs();
            processor->setPlayHead (nullptr);
        }

        EXPECT_NEAR (delayAt[1] / delayAt[0], 4.0f / 3.0f, 1.0e-4f) << delayAt[0] << " ms at 120 bpm, " << delayAt[1] << " at 90";
        ++synced;
    }

    EXPECT_GE (synced, 4);
}

class FactoryPresetLevels : public ::testing::TestWithParam<juce::File>
{
};

// At 0 dBFS peaks, a normal drum loop and a held chord come out near their
// own level, never tripping the output guard: a preset is a starting point,
// not a level change.
TEST_P (FactoryPresetLevels, StayWithinTheLevelWindowOnDrumsAndAChord)
{
    for (const auto& [name, signal] : { std::pair { "drum loop", signals::drumLoop() },
                                        std::pair { "chord", signals::sustainedChord() } })
    {
        SCOPED_TRACE (name);
        const auto rendered = render (GetParam(), signal);
        const auto levelChange = rmsDb (rendered.output) - rmsDb (withSilence (signal));

        EXPECT_FALSE (rendered.guardTripped);
        EXPECT_TRUE (rendered.allFinite);
        EXPECT_GT (levelChange, -6.0) << "much quieter than the input";
        EXPECT_LT (levelChange, 6.0) << "much louder than the input";
        EXPECT_LE (rendered.output.getMagnitude (0, rendered.output.getNumSamples()), 2.0f) << "peaks above +6 dBFS";
        EXPECT_GT (relativeDifference (rendered.output, withSilence (signal)), 0.05) << "the effect is barely there";
    }
}

INSTANTIATE_TEST_SUITE_P (Factory, FactoryPresetLevels, ::testing::ValuesIn (factoryPresets()),
                          [] (const auto& testInfo) { return testNameOf (testInfo.param); });

// Stepping through the menu with the arrows, each preset sounds unlike the
// one before: no near-copies in the library.
TEST (FactoryPresets, EachSoundsDifferentFromItsNeighbours)
{
    const auto presets = factoryPresets();
    const auto drums = signals::drumLoop();
    std::vector<juce::AudioBuffer<float>> outputs;

    for (const auto& file : presets)
        outputs.push_back (render (file, drums).output);

    for (size_t i = 0; i + 1 < presets.size(); ++i)
        EXPECT_GT (relativeDifference (outputs[i + 1], outputs[i]), 0.1)
            << presets[i].getFileNameWithoutExtension() << " and " << presets[i + 1].getFileNameWithoutExtension();
}
