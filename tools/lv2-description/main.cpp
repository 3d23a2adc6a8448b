// kestrune-lv2-description BUNDLE: corrects the description files of the
// LV2 bundle after the framework has generated them (see
// DescriptionCorrections.h for what and why).  The build runs it after every
// link of the LV2 target; the bundle then passes lv2_validate.

#include "DescriptionCorrections.h"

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
    if (argc != 2)
        return fail ("usage: kestrune-lv2-description BUNDLE.lv2");

    // The processor is a ChangeBroadcaster, which wants a message manager.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    KestruneNebulastride processor;

    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    const auto dsp = correctFile (bundle.getChildFile ("dsp.ttl"), [&processor] (juce::String& turtle)
    {
        if (auto result = DescriptionCorrections::writeExactDefaults (turtle, processor); result.failed())
            return result;

        if (auto result = DescriptionCorrections::declareClasses (turtle); result.failed())
            return result;

        return DescriptionCorrections::describePlugin (turtle);
    });

    if (dsp.failed())
        return fail (dsp.getErrorMessage());

    const auto ui = correctFile (bundle.getChildFile ("ui.ttl"), DescriptionCorrections::correctUiDeclarations);

    if (ui.failed())
        return fail (ui.getErrorMessage());

    return 0;
}
