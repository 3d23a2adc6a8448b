// kestrune-windows-host: loads a Windows build of the plug-in through the
// framework's hosting, as a Windows host does, for the tests that run it
// under Wine (tests/windows/wine_tests.py).
//
//   kestrune-windows-host identity PLUGIN BINARY   what a host reads of it
//   kestrune-windows-host jobs PLUGIN JOBS         renders and saved states
//   kestrune-windows-host editor PLUGIN OUT.png [STATE]
//                                                  a picture of its editor
//                                                  (after restoring STATE)
//   kestrune-windows-host resource BINARY          its version resource only
//                                                  (any binary, 32-bit too)
//
// PLUGIN is a VST 2 ".dll" or a VST3 ".vst3" bundle; BINARY the file whose
// version resource is read (the dll itself, or the dll inside the bundle).

#include "EditorSnapshot.h"
#include "HostedIdentity.h"
#include "HostedRenders.h"
#include "HostedState.h"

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
    const auto& command = arguments[0];
    const auto count = arguments.size();

    if (command == "resource" && count == 2)
    {
        printVersionResource (juce::File (arguments[1]), std::cout);
        return 0;
    }

    if (command == "jobs" && count == 3)
    {
        const auto result = runJobs (juce::File (arguments[1]), juce::File (arguments[2]));
        return result.wasOk() ? 0 : fail (result.getErrorMessage());
    }

    const bool known = (command == "identity" && count == 3) || (command == "editor" && (count == 3 || count == 4));

    if (! known)
        return fail ("usage: identity PLUGIN BINARY | jobs PLUGIN JOBS | editor PLUGIN OUT.png [STATE]"
                     " | resource BINARY");

    const juce::File plugin (arguments[1]), file (arguments[2]);
    juce::String error;
    auto loaded = loadPlugin (plugin, 48000.0, 512, error);

    if (loaded->instance == nullptr)
        return fail ("cannot load " + plugin.getFullPathName() + ": " + error);

    if (command == "identity")
    {
        printIdentity (*loaded, file, std::cout);
        return 0;
    }

    if (count == 4)
    {
        juce::MemoryBlock state;

        if (! juce::File (arguments[3]).loadFileAsData (state))
            return fail ("cannot read " + arguments[3]);

        restoreState (*loaded->instance, state);
    }

    const auto result = saveEditorSnapshot (*loaded, file);
    return result.wasOk() ? 0 : fail (result.getErrorMessage());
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
