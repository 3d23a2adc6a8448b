// kestrune-render: renders WAV files offline through the plug-in's processor.
// Run it with --help for the full description.

#include "CommandLine.h"
#include "Demo.h"
#include "HelpText.h"
#include "InterruptCleanup.h"
#include "OutputPlaces.h"
#include "PresetLibrary.h"
#include "RenderJob.h"
#include "SettingsFiles.h"
#include "TerminalProgress.h"
#include "engine/modes/ModeTable.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <iostream>
#include <optional>

namespace
{
constexpr int exitRenderFailed = 1;
constexpr int exitBadCommandLine = 2;

/** One line on stderr: an error, a warning or a note. */
void tell (const juce::String& message)
{
    std::cerr << "kestrune-render: " << message.replaceCharacters ("\r\n", "  ") << std::endl;
}

/** The lines that follow an error which lists several things, indented. */
void tellListed (const juce::StringArray& lines)
{
    for (const auto& line : lines)
        std::cerr << "  " << line.replaceCharacters ("\r\n", "  ") << "\n";

    std::cerr << std::flush;
}

int report (const juce::String& message, int exitCode)
{
    tell (message);
    return exitCode;
}

std::vector<std::string> parameterNamesOf (KestruneNebulastride& processor)
{
    std::vector<std::string> names;

    for (int i = 0; i < processor.getNumParameters(); ++i)
        names.push_back (processor.getParameterName (i).toStdString());

    return names;
}

juce::File fileFromArgument (const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (path));
}

/** Reads and checks the files the settings start from, the state to restore
    and the preset to load, before anything is rendered or written.  A
    preset name that fits several presets adds them to `fits`. */
juce::Result readSettingsFiles (CommandLine& commandLine, juce::StringArray& fits)
{
    if (! commandLine.stateInPath.empty())
    {
        const auto state = fileFromArgument (commandLine.stateInPath);

        if (auto read = SettingsFiles::readState (state, commandLine.settings.state); read.failed())
            return read;

        commandLine.settings.statePath = state.getFullPathName().toStdString();
    }

    if (! commandLine.presetPath.empty())
    {
        juce::File preset;

        if (auto found = PresetLibrary::locate (fileFromArgument (commandLine.presetPath), juce::String (commandLine.presetPath),
                                                preset, fits);
            found.failed())
            return found;

        if (auto checked = SettingsFiles::checkPreset (preset); checked.failed())
            return checked;

        commandLine.settings.presetPath = preset.getFullPathName().toStdString();
    }

    return juce::Result::ok();
}

/** Where the command writes: OUT.wav, --state-out and --save-preset, each
    empty if not asked for. */
struct OutputPlacesOfCommand
{
    std::optional<OutputPlaces::Place> audio, state, preset;
};

/** Finds out what stands at every place the command writes to and checks
    that it can be written, before anything is rendered or written, so that
    a failure leaves no file behind. */
juce::Result findOutputPlaces (const CommandLine& commandLine, OutputPlacesOfCommand& places)
{
    const auto place = [&commandLine] (const std::string& argument, bool isBinary, std::optional<OutputPlaces::Place>& where)
    {
        if (argument.empty())
            return juce::Result::ok();

        OutputPlaces::Place found;

        if (argument == CommandLine::standardOutput)
            found = OutputPlaces::standardOutput();
        else if (auto resolved = OutputPlaces::resolve (fileFromArgument (argument), found); resolved.failed())
            return resolved;

        if (auto checked = OutputPlaces::check (found, commandLine.replaceReadOnly, isBinary); checked.failed())
            return checked;

        where = found;
        return juce::Result::ok();
    };

    const auto isRender = commandLine.action == CommandLine::Action::render;

    for (auto result : { place (isRender ? commandLine.outputPath : std::string(), true, places.audio),
                         place (commandLine.stateOutPath, true, places.state),
                         place (commandLine.savePresetPath, false, places.preset) })
        if (result.failed())
            return result;

    return juce::Result::ok();
}

/** Writes the settings files asked for, from the processor as the settings left it. */
juce::Result writeSettingsFiles (KestruneNebulastride& processor, const OutputPlacesOfCommand& places)
{
    if (places.state)
        if (auto written = SettingsFiles::writeState (processor, *places.state); written.failed())
            return written;

    if (places.preset)
        return SettingsFiles::writePreset (processor, *places.preset);

    return juce::Result::ok();
}

int render (KestruneNebulastride& processor, CommandLine commandLine)
{
    juce::StringArray presetsThatFit;

    if (auto read = readSettingsFiles (commandLine, presetsThatFit); read.failed())
    {
        tell (read.getErrorMessage());
        tellListed (presetsThatFit);
        return exitRenderFailed;
    }

    OutputPlacesOfCommand places;

    if (auto found = findOutputPlaces (commandLine, places); found.failed())
        return report (found.getErrorMessage(), exitRenderFailed);

    if (commandLine.action == CommandLine::Action::writeSettings)
    {
        applySettings (processor, commandLine.settings, tell);
    }
    else
    {
        TerminalProgress progress;
        RenderListener listener;
        listener.progress = [&progress] (double done) { progress.update (done); };
        listener.note = [&progress] (const juce::String& note)
        {
            progress.finish(); // a note after the render starts on a line of its own
            tell (note);
        };

        const auto result = renderFile (processor,
                                        fileFromArgument (commandLine.inputPath),
                                        *places.audio,
                                        commandLine.settings,
                                        listener);
        progress.finish();

        if (result.failed())
            return report (result.getErrorMessage(), exitRenderFailed);
    }

    if (auto written = writeSettingsFiles (processor, places); written.failed())
        return report (written.getErrorMessage(), exitRenderFailed);

    return 0;
}

/** One line per installed preset: kind, sub-folder, name and path,
    separated by tabs, in the order of the plug-in's preset menu. */
int listPresets()
{
    for (const auto& preset : PresetLibrary::listInstalled())
        std::cout << preset.kind << "\t" << preset.subFolder << "\t" << preset.name << "\t" << preset.file.getFullPathName() << "\n";

    std::cout << std::flush;
    return 0;
}

/** One line per mode, in the order of the Mode choice: the choice number
    (what --text Mode= takes), the host value (what --set Mode= takes, with
    the nine digits that give back the very float the plug-in writes), the
    name and the mode's golden file, separated by tabs. */
int listModes()
{
    for (int mode = 0; mode < kestrune::numModes; ++mode)
    {
        char hostValue[32];
        std::snprintf (hostValue, sizeof (hostValue), "%.9g", (double) kestrune::modeHostValue (mode));
        std::cout << mode + 1 << "\t" << hostValue << "\t" << kestrune::modeTable[mode].name << "\t"
                  << kestrune::modeTable[mode].goldenFile << "\n";
    }

    std::cout << std::flush;
    return 0;
}

int demo (const CommandLine& commandLine)
{
    const auto result = Demo::run (fileFromArgument (commandLine.demoFolder),
                                   [] (const juce::File& written) { std::cout << written.getFullPathName() << std::endl; });

    return result.failed() ? report (result.getErrorMessage(), exitRenderFailed) : 0;
}
} // namespace

int main (int argc, char* argv[])
{
    // The processor is a ChangeBroadcaster, which wants a message manager.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // From here on, Ctrl-C and kill take the temporary files with them.
    InterruptCleanup::install();

    // The processor is created first so that parameter names on the command
    // line are checked against the real ones; a render then uses this instance.
    KestruneNebulastride processor;
    const auto parsed = parseCommandLine ({ argv + 1, argv + argc }, parameterNamesOf (processor));

    if (! parsed.ok)
        return report (parsed.error, exitBadCommandLine);

    switch (parsed.commandLine.action)
    {
        case CommandLine::Action::help:
            std::cout << makeHelpText() << std::flush;
            return 0;

        case CommandLine::Action::version:
            std::cout << "kestrune-render " << JucePlugin_VersionString << std::endl;
            return 0;

        case CommandLine::Action::demo:
            return demo (parsed.commandLine);

        case CommandLine::Action::listPresets:
            return listPresets();

        case CommandLine::Action::listModes:
            return listModes();

        case CommandLine::Action::render:
        case CommandLine::Action::writeSettings:
            break;
    }

    return render (processor, parsed.commandLine);
}
