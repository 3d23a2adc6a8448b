// The renderer says, one line each, what became of every value the processor
// did not take as given: garbage, out-of-range, non-finite and missing values
// in state and preset files (which the plug-in itself reads silently, and
// must go on reading so), and command-line values that land elsewhere.

#include "RenderToolSupport.h"

#include "core/StateElement.h"
#include "engine/modes/ModeTable.h"

namespace
{
/** An attribute to change in a file: a value, or none to leave it out. */
struct Change
{
    const char* attribute;
    const char* value; // nullptr: the attribute is missing
};

struct WarningCase
{
    const char* name;
    std::vector<Change> state;  // a --state-in file from the defaults with these changes; none if empty
    std::vector<Change> preset; // a --preset file likewise
    std::vector<std::string> arguments;

    // The lines on stderr, without the program's prefix; "{state}" and
    // "{preset}" stand for the files' quoted paths.
    std::vector<std::string> warnings;
};

void PrintTo (const WarningCase& warningCase, std::ostream* stream)
{
    *stream << warningCase.name;
}

// The Mode choices, however many modes the table has, and the first past them.
const std::string theChoices = "1 to " + std::to_string (kestrune::numModes);
const std::string pastTheModes = std::to_string (kestrune::numModes + 1);
const std::string fallbackMode = "Sagittarius (the fallback mode; its text reads \"Gemini\")";

const WarningCase warningCases[] = {
    // Preset files.
    { "PresetMixNotANumber", {}, { { "Mix", "banana" } }, {}, { "warning: {preset}: Mix=\"banana\" is not a number: loaded as 0.0 %" } },
    { "PresetMixWithTrailingText", {}, { { "Mix", "0.25 wet" } }, {}, { "warning: {preset}: Mix=\"0.25 wet\" is not a number: loaded as 25.0 %" } },
    { "PresetFeedbackAboveOne", {}, { { "Feedback", "7.5" } }, {}, { "warning: {preset}: Feedback=\"7.5\" is outside 0 to 1: loaded as 100.0 %" } },
    { "PresetWidthBelowZero", {}, { { "Width", "-3" } }, {}, { "warning: {preset}: Width=\"-3\" is outside 0 to 1: loaded as -100.0 %" } },
    { "PresetMixNotANumberAtAll", {}, { { "Mix", "nan" } }, {}, { "warning: {preset}: Mix=\"nan\" is not a finite number: left at 50.0 %" } },
    { "PresetFeedbackInfinite", {}, { { "Feedback", "-inf" } }, {}, { "warning: {preset}: Feedback=\"-inf\" is not a finite number: left at 50.0 %" } },
    { "PresetFeedbackExponentTooLarge", {}, { { "Feedback", "1e999" } }, {}, { "warning: {preset}: Feedback=\"1e999\" is not a finite number: left at 50.0 %" } },
    { "PresetMixMissing", {}, { { "Mix", nullptr } }, {}, { "warning: {preset}: Mix is missing: left at 50.0 %" } },
    { "PresetModeNamesNoMode", {}, { { "Mode", "0.5" } }, {}, { "warning: {preset}: Mode=\"0.5\" names no mode: loaded as " + fallbackMode } },
    { "PresetModeAboveOne", {}, { { "Mode", "3" } }, {}, { "warning: {preset}: Mode=\"3\" is outside 0 to 1: loaded as " + fallbackMode } },
    { "PresetTwoValues", {}, { { "Mix", "" }, { "DelayWarp", "2" } }, {}, { "warning: {preset}: Mix=\"\" is not a number: loaded as 0.0 %", "warning: {preset}: DelayWarp=\"2\" is outside 0 to 1: loaded as 100.0 %" } },
    // State files: not finite and missing leave the value as the preset does.
    { "StateMixNotANumber", { { "Mix", "banana" } }, {}, {}, { "warning: {state}: Mix=\"banana\" is not a number: loaded as 0.0 %" } },
    { "StateFeedbackAboveOne", { { "Feedback", "7.5" } }, {}, {}, { "warning: {state}: Feedback=\"7.5\" is outside 0 to 1: loaded as 100.0 %" } },
    { "StateMixNotANumberAtAll", { { "Mix", "NaN" } }, {}, {}, { "warning: {state}: Mix=\"NaN\" is not a finite number: left at 50.0 %" } },
    { "StateDensityMissing", { { "Density", nullptr } }, {}, {}, { "warning: {state}: Density is missing: left at 0.0 %" } },
    // A state's mix lock keeps a preset loaded after it from setting Mix.
    { "PresetMixUnderTheStatesMixLock", { { "mixLock", "1" }, { "Mix", "0.7" } }, { { "Mix", "0.2" } }, {}, { "warning: {preset}: Mix=\"0.2\" is not loaded while the mix lock is on: left at 70.0 %" } },
    // Typed values outside the range are limited.
    { "TextMixAboveRange", {}, {}, { "--text", "Mix=150" }, { "warning: --text Mix=150 is outside the range of Mix: limited to 100.0 %" } },
    { "TextWidthBelowRange", {}, {}, { "--text", "Width=-250" }, { "warning: --text Width=-250 is outside the range of Width: limited to -100.0 %" } },
    { "TextHighCutAboveRange", {}, {}, { "--text", "HighCut=50k" }, { "warning: --text HighCut=50k is outside the range of HighCut: limited to 20000 Hz" } },
    { "TextDelayAboveRange", {}, {}, { "--text", "Delay_Ms=3s" }, { "warning: --text Delay_Ms=3s is outside the range of Delay_Ms: limited to 2000.0 ms" } },
    // A choice number that names no choice, and what the plug-in does with it.
    { "TextModePastTheModes", {}, {}, { "--text", "Mode=" + pastTheModes }, { "warning: --text Mode=" + pastTheModes + " is not one of the choices " + theChoices + ": set to " + fallbackMode } },
    { "TextModeZero", {}, {}, { "--text", "Mode=0" }, { "warning: --text Mode=0 is not one of the choices " + theChoices + ": set to Gemini" } },
    { "TextModeFraction", {}, {}, { "--text", "Mode=2.5" }, { "warning: --text Mode=2.5 is not one of the choices " + theChoices + ": set to Hydra" } },
    { "TextDelaySyncSeven", {}, {}, { "--text", "DelaySync=7" }, { "warning: --text DelaySync=7 is not one of the choices 1 to 4: set to Triplet" } },
    { "TextDelayNoteNine", {}, {}, { "--text", "DelayNote=9" }, { "warning: --text DelayNote=9 is not one of the choices 0 to 6: set to 4/4" } },
    { "SetModeNamesNoMode", {}, {}, { "--set", "Mode=0.5" }, { "warning: --set Mode=0.5 names no mode: set to " + fallbackMode } },
    // What lands where it was meant to goes without a word.
    { "EveryChoiceAndValuesInRange", {}, {}, { "--text", "Mode=1", "--text", "Mode=4", "--text", "Mode=8", "--text", "DelaySync=1", "--text", "DelaySync=4", "--text", "DelayNote=0", "--text", "DelayNote=6", "--text", "Clear=0", "--text", "Clear=1", "--text", "Mix=30", "--text", "HighCut=5k", "--text", "Delay_Ms=1.5s", "--text", "Width=-100", "--set", "Mode=0.125", "--set", "Feedback=1" }, {} },
    { "AStateAndPresetAsWritten", { { "Mix", "0.25" } }, { { "Feedback", "0.75" } }, {}, {} },
};

class RenderSettingWarningsTest : public RenderToolTest,
                                  public ::testing::WithParamInterface<WarningCase>
{
protected:
    /** The element the processor writes for its defaults, changed so. */
    static std::unique_ptr<juce::XmlElement> defaultsWith (const std::vector<Change>& changes, bool asState)
    {
        KestruneNebulastride processor;
        auto element = std::make_unique<juce::XmlElement> (kestrune::stateElement::tag);
        processor.writeParametersToXml (*element);

        if (asState)
        {
            element->setAttribute (kestrune::stateElement::mixLock, "0");
            element->setAttribute (kestrune::stateElement::uiWidth, 820);
            element->setAttribute (kestrune::stateElement::uiHeight, 435);
        }

        for (const auto& change : changes)
        {
            if (change.value == nullptr)
                element->removeAttribute (change.attribute);
            else
                element->setAttribute (change.attribute, change.value);
        }

        return element;
    }
};
} // namespace

TEST_P (RenderSettingWarningsTest, SaysWhatBecameOfEveryValueNotTakenAsGiven)
{
    const auto& warningCase = GetParam();
    auto arguments = warningCase.arguments;
    const auto stateFile = folder.getChildFile ("settings.state");
    const auto presetFile = folder.getChildFile ("settings.kpreset");

    if (! warningCase.state.empty())
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*defaultsWith (warningCase.state, true), block);
        ASSERT_TRUE (stateFile.replaceWithData (block.getData(), block.getSize()));
        arguments.insert (arguments.begin(), { "--state-in", stateFile.getFullPathName().toStdString() });
    }

    if (! warningCase.preset.empty())
    {
        ASSERT_TRUE (defaultsWith (warningCase.preset, false)->writeTo (presetFile));
        arguments.insert (arguments.end() - (long) warningCase.arguments.size(), { "--preset", presetFile.getFullPathName().toStdString() });
    }

    arguments.insert (arguments.end(), { "--save-preset", pathOf ("out.kpreset") });
    const auto run = runRenderer (arguments);
    EXPECT_EQ (run.exitCode, 0);

    std::string expected;

    for (const auto& warning : warningCase.warnings)
        expected += "kestrune-render: "
                  + juce::String (warning)
                        .replace ("{state}", "'" + stateFile.getFullPathName() + "'")
                        .replace ("{preset}", "'" + presetFile.getFullPathName() + "'")
                        .toStdString()
                  + "\n";

    EXPECT_EQ (run.standardError, expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, RenderSettingWarningsTest, ::testing::ValuesIn (warningCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (RenderToolTest, EveryFactoryPresetLoadsWithoutAWarning)
{
    int presets = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File (KESTRUNE_FACTORY_PRESETS), true, "*.kpreset"))
    {
        const auto run = runRenderer ({ "--preset", entry.getFile().getFullPathName().toStdString(), "--save-preset", pathOf ("out.kpreset") });
        EXPECT_EQ (run.exitCode, 0);
        EXPECT_EQ (run.standardError, "") << entry.getFile().getFileName();
        ++presets;
    }

    EXPECT_GT (presets, 0);
}
