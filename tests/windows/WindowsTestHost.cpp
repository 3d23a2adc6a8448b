// kestrune-windows-host: loads a Windows build of the plug-in through the
// framework's hosting, as a Windows host does, for the tests that run it
// under Wine (tests/windows/wine_tests.py).
//
//   kestrune-windows-host identity PLUGIN BINARY   what a host reads of it
//   kestrune-windows-host jobs PLUGIN JOBS         renders and saved states
//   kestrune-windows-host editor PLUGIN OUT.png    a picture of its editor
//   kestrune-windows-host resource BINARY          its version resource only
//                                                  (any binary, 32-bit too)
//
// PLUGIN is a VST 2 ".dll" or a VST3 ".vst3" bundle; BINARY the file whose
// version resource is read (the dll itself, or the dll inside the bundle).

#include "EditorSnapshot.h"
#include "HostedIdentity.h"
#include "HostedRenders.h"

#include <iostream>

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "kestrune-windows-host: " << message << '\n';
    return 1;
}

int run (const juce::StringArray& arguments)
{
    if (arguments.size() == 2 && arguments[0] == "resource")
    {
        printVersionResource (juce::File (arguments[1]), std::cout);
        return 0;
    }

    if (arguments.size() != 3)
        return fail ("usage: identity PLUGIN BINARY | jobs PLUGIN JOBS | editor PLUGIN OUT.png | resource BINARY");

    const auto& command = arguments[0];
    const juce::File plugin (arguments[1]), file (arguments[2]);

    if (command == "jobs")
    {
        const auto result = runJobs (plugin, file);
        return result.wasOk() ? 0 : fail (result.getErrorMessage());
    }

    juce::String error;
    auto loaded = loadPlugin (plugin, 48000.0, 512, error);

    if (loaded->instance == nullptr)
        return fail ("cannot load " + plugin.getFullPathName() + ": " + error);

    if (command == "identity")
    {
        printIdentity (*loaded, file, std::cout);
        return 0;
    }

    if (command == "editor")
    {
        const auto result = saveEditorSnapshot (*loaded, file);
        return result.wasOk() ? 0 : fail (result.getErrorMessage());
    }

    return fail ("unknown command " + command);
}
} // namespace

int main (int argc, char* argv[])
{
    // The framework's hosting runs on a message thread: this one.
    juce::ScopedJuceInitialiser_GUI framework;
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    return run (arguments);
}
