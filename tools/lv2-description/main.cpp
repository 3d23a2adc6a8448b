// kestrune-lv2-description BUNDLE FACTORY_FOLDER: corrects the description
// files of the LV2 bundle after the framework has generated them (see
// DescriptionCorrections.h for what and why) and adds the factory presets
// (presets.ttl, declared in manifest.ttl).  The build runs it after every
// link of the LV2 target and every change of a factory preset; the bundle
// then passes lv2_validate.

#include "DescriptionCorrections.h"
#include "Lv2Presets.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <iostream>

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "kestrune-lv2-description: " << message << std::endl;
    return 1;
}

/** Reads a file, applies the correction and writes the file back. */
juce::Result correctFile (const juce::File& file, const std::function<juce::Result (juce::String&)>& correct)
{
    auto text = file.loadFileAsString();

    if (text.isEmpty())
        return juce::Result::fail ("cannot read " + file.getFullPathName());

    if (auto result = correct (text); result.failed())
        return juce::Result::fail (file.getFullPathName() + ": " + result.getErrorMessage());

    if (! file.replaceWithText (text, false, false, "\n"))
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    return juce::Result::ok();
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 3)
        return fail ("usage: kestrune-lv2-description BUNDLE.lv2 FACTORY_FOLDER");

    // The processor is a ChangeBroadcaster, which wants a message manager.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    KestruneNebulastride processor;

    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    const auto dsp = correctFile (bundle.getChildFile ("dsp.ttl"), [&processor] (juce::String& turtle) {
        if (auto result = DescriptionCorrections::writeExactDefaults (turtle, processor); result.failed())
            return result;

        if (auto result = DescriptionCorrections::declareClasses (turtle); result.failed())
            return result;

        if (auto result = DescriptionCorrections::nameChoices (turtle, processor); result.failed())
            return result;

        return DescriptionCorrections::describePlugin (turtle);
    });

    if (dsp.failed())
        return fail (dsp.getErrorMessage());

    const auto ui = correctFile (bundle.getChildFile ("ui.ttl"), DescriptionCorrections::correctUiDeclarations);

    if (ui.failed())
        return fail (ui.getErrorMessage());

    std::vector<kestrune::hostPresets::FactoryPreset> presets;

    if (auto result = kestrune::hostPresets::readFactoryPresets (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]), presets);
        result.failed())
        return fail (result.getErrorMessage());

    const auto presetsFile = bundle.getChildFile ("presets.ttl");

    if (! presetsFile.replaceWithText (kestrune::hostPresets::lv2PresetsTurtle (presets), false, false, "\n"))
        return fail ("cannot write " + presetsFile.getFullPathName());

    const auto manifest = correctFile (bundle.getChildFile ("manifest.ttl"), [&presets] (juce::String& turtle) {
        turtle = kestrune::hostPresets::lv2ManifestWithPresets (turtle, presets);
        return juce::Result::ok();
    });

    if (manifest.failed())
        return fail (manifest.getErrorMessage());

    return 0;
}
