// kestrune-render: renders WAV files offline through the plug-in's processor.
// Run it with --help for the full description.

#include "AutomationFile.h"
#include "CommandLine.h"
#include "Demo.h"
#include "DistinctFiles.h"
#include "HelpText.h"
#include "InputFiles.h"
#include "InterruptCleanup.h"
#include "OutputPlaces.h"
#include "PresetLibrary.h"
#include "Quoted.h"
#include "RenderJob.h"
#include "SettingsFiles.h"
#include "StandardDescriptors.h"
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

/** A file named on the command line, by its native name, made absolute. */
NativePaths::Path pathOf (const std::string& argument)
{
    return NativePaths::absolute (NativePaths::fromArgument (argument));
}

/** Reads one settings file with `read` into `bytes` (and its name, for
    messages, into `fileName`), and adds it to `inputs` in its `role`. */
juce::Result readSettingsFile (juce::Result (*read) (const NativePaths::Path&, SettingsFiles::ReadFile&), const NativePaths::Path& path,
                               const char* role, std::vector<char>& bytes, std::string& fileName,
                               std::vector<DistinctFiles::File>& inputs)
{
    SettingsFiles::ReadFile file;

    if (auto result = read (path, file); result.failed())
        return result;

    bytes = std::move (file.bytes);
    fileName = NativePaths::display (path).toStdString();
    inputs.push_back (DistinctFiles::input (role, quotedPath (path), file.identity));
    return juce::Result::ok();
}

/** Reads and checks the changes of --automate (if given) before anything is
    rendered or written, and adds the file to `inputs`. */
juce::Result readAutomationFile (CommandLine& commandLine, const std::vector<std::string>& parameterNames,
                                 std::vector<DistinctFiles::File>& inputs)
{
    if (commandLine.automatePath.empty())
        return juce::Result::ok();

    const auto path = pathOf (commandLine.automatePath);
    kestrune::settingsfile::FileIdentity identity;

    if (auto read = AutomationFile::read (path, parameterNames, commandLine.settings, identity); read.failed())
        return read;

    inputs.push_back (DistinctFiles::input ("the automation of --automate", quotedPath (path), identity));
    return juce::Result::ok();
}

/** Reads and checks the files the settings start from, the state to restore
    and the preset to load, and the automation, before anything is rendered
    or written; each is added to `inputs`.  A preset name that fits several
    presets adds them to `fits`. */
juce::Result readSettingsFiles (CommandLine& commandLine, const std::vector<std::string>& parameterNames,
                                std::vector<DistinctFiles::File>& inputs, juce::StringArray& fits)
{
    auto& settings = commandLine.settings;

    if (! commandLine.stateInPath.empty())
        if (auto read = readSettingsFile (SettingsFiles::readState, pathOf (commandLine.stateInPath), "the state of --state-in",
                                          settings.state, settings.stateFileName, inputs);
            read.failed())
            return read;

    if (! commandLine.presetPath.empty())
    {
        NativePaths::Path path;
        const auto name = NativePaths::display (NativePaths::fromArgument (commandLine.presetPath));

        if (auto found = PresetLibrary::locate (pathOf (commandLine.presetPath), name, path, fits); found.failed())
            return found;

        if (auto read = readSettingsFile (SettingsFiles::readPreset, path, "the preset of --preset", settings.preset,
                                          settings.presetFileName, inputs);
            read.failed())
            return read;
    }

    return readAutomationFile (commandLine, parameterNames, inputs);
}

/** Where the command writes: OUT.wav, --state-out and --save-preset, each
    empty if not asked for. */
struct OutputPlacesOfCommand
{
    std::optional<OutputPlaces::Place> audio, state, preset;
};

/** Finds out what stands at every place the command writes to, before
    anything is rendered or written; each is added to `outputs`. */
juce::Result findOutputPlaces (const CommandLine& commandLine, OutputPlacesOfCommand& places, std::vector<DistinctFiles::File>& outputs)
{
    const auto place = [&commandLine, &outputs] (const char* role, const std::string& argument, std::optional<OutputPlaces::Place>& where) {
        if (argument.empty())
            return juce::Result::ok();

        OutputPlaces::Place found;

        if (argument == CommandLine::standardOutput)
            found = OutputPlaces::standardOutput();
        else if (auto resolved = OutputPlaces::resolve (NativePaths::fromArgument (argument), found); resolved.failed())
            return resolved;

        found.replaceReadOnly = commandLine.replaceReadOnly;
        outputs.push_back (DistinctFiles::output (role, found));
        where = found;
        return juce::Result::ok();
    };

    const auto isRender = commandLine.action == CommandLine::Action::render;

    for (auto result : { place ("the output", isRender ? commandLine.outputPath : std::string(), places.audio),
                         place ("--state-out", commandLine.stateOutPath, places.state),
                         place ("--save-preset", commandLine.savePresetPath, places.preset) })
        if (result.failed())
            return result;

    return juce::Result::ok();
}

/** Checks that every place can be written, before anything is rendered or
    written, so that a failure leaves no file behind. */
juce::Result checkOutputPlaces (const OutputPlacesOfCommand& places)
{
    for (const auto& [place, isBinary] : { std::pair (&places.audio, true), std::pair (&places.state, true),
                                           std::pair (&places.preset, false) })
        if (*place)
            if (auto checked = OutputPlaces::check (**place, isBinary); checked.failed())
                return checked;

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

/** Everything a command does before it reads audio or writes anything:
    the settings files read, the input opened, and every output's place
    found, compared with every input and every other output, and checked. */
juce::Result prepareFiles (CommandLine& commandLine, const std::vector<std::string>& parameterNames, InputFiles::Opened& audioInput,
                           OutputPlacesOfCommand& places, juce::StringArray& fits)
{
    std::vector<DistinctFiles::File> inputs, outputs;

    if (auto read = readSettingsFiles (commandLine, parameterNames, inputs, fits); read.failed())
        return read;

    if (commandLine.action == CommandLine::Action::render)
    {
        if (auto opened = InputFiles::open (NativePaths::fromArgument (commandLine.inputPath), audioInput); opened.failed())
            return opened;

        inputs.push_back (DistinctFiles::input ("the input", audioInput.describe(), audioInput.identity));
    }

    if (auto found = findOutputPlaces (commandLine, places, outputs); found.failed())
        return found;

    if (auto distinct = DistinctFiles::check (inputs, outputs); distinct.failed())
        return distinct;

    return checkOutputPlaces (places);
}

int render (KestruneNebulastride& processor, CommandLine commandLine)
{
    juce::StringArray presetsThatFit;
    InputFiles::Opened audioInput;
    OutputPlacesOfCommand places;

    if (auto prepared = prepareFiles (commandLine, parameterNamesOf (processor), audioInput, places, presetsThatFit); prepared.failed())
    {
        tell (prepared.getErrorMessage());
        tellListed (presetsThatFit);
        return exitRenderFailed;
    }

    if (commandLine.action == CommandLine::Action::writeSettings)
    {
        applySettings (processor, commandLine.settings, tell);
    }
    else
    {
        TerminalProgress progress;
        RenderListener listener;
        listener.progress = [&progress] (double done) { progress.update (done); };
        listener.note = [&progress] (const juce::String& note) {
            progress.finish(); // a note after the render starts on a line of its own
            tell (note);
        };

        const auto result = renderFile (processor, audioInput, *places.audio, commandLine.settings, listener);
        progress.finish();

        if (result.failed())
            return report (result.getErrorMessage(), exitRenderFailed);
    }

    if (auto written = writeSettingsFiles (processor, places); written.failed())
        return report (written.getErrorMessage(), exitRenderFailed);

    return 0;
}

/** A file's name on standard output: its bytes on Linux, as a listing
    gives them; UTF-8 on Windows. */
void printPath (const NativePaths::Path& path)
{
#if JUCE_WINDOWS
    std::cout << NativePaths::display (path) << std::endl;
#else
    std::cout << path << std::endl;
#endif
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
    const auto result = Demo::run (NativePaths::fromArgument (commandLine.demoFolder), printPath);
    return result.failed() ? report (result.getErrorMessage(), exitRenderFailed) : 0;
}
/** The commands whose result is what they print: that needs a standard
    output to print into, and every line of it must arrive. */
int printsOnStandardOutput (CommandLine::Action action, const CommandLine& commandLine)
{
    if (StandardDescriptors::standardOutputWasClosed())
        return report ("cannot write to standard output: it is closed", exitRenderFailed);

    auto status = 0;

    switch (action)
    {
        case CommandLine::Action::help: std::cout << makeHelpText(); break;
        case CommandLine::Action::version: std::cout << "kestrune-render " << JucePlugin_VersionString << "\n"; break;
        case CommandLine::Action::demo: status = demo (commandLine); break;
        case CommandLine::Action::listPresets: status = listPresets(); break;
        case CommandLine::Action::listModes: status = listModes(); break;
        case CommandLine::Action::render:
        case CommandLine::Action::writeSettings: break;
    }

    if (! std::cout.flush())
        return report ("writing to standard output failed", exitRenderFailed);

    return status;
}
} // namespace

int main (int argc, char* argv[])
{
    // First of all, before anything opens a file or a socket: a standard
    // descriptor that was closed would be taken by the next one opened.
    StandardDescriptors::reserve();

    // The processor is a ChangeBroadcaster, which wants a message manager.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // From here on, Ctrl-C and kill take the temporary files with them.
    InterruptCleanup::install();

#if JUCE_WINDOWS
    // The narrow argv holds the arguments in the ANSI code page, which
    // loses every character it lacks; the wide command line holds them all.
    juce::ignoreUnused (argc, argv);
    const auto arguments = NativePaths::wideCommandLineArguments();
#else
    const std::vector<std::string> arguments (argv + 1, argv + argc);
#endif

    // The processor is created first so that parameter names on the command
    // line are checked against the real ones; a render then uses this instance.
    KestruneNebulastride processor;
    const auto parsed = parseCommandLine (arguments, parameterNamesOf (processor));

    if (! parsed.ok)
        return report (parsed.error, exitBadCommandLine);

    if (const auto action = parsed.commandLine.action;
        action != CommandLine::Action::render && action != CommandLine::Action::writeSettings)
        return printsOnStandardOutput (action, parsed.commandLine);

    return render (processor, parsed.commandLine);
}
