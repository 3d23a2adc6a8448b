// kestrune-render: renders WAV files offline through the plug-in's processor.
// Run it with --help for the full description.

#include "CommandLine.h"
#include "Demo.h"
#include "HelpText.h"
#include "OutputPlaces.h"
#include "RenderJob.h"
#include "SettingsFiles.h"
#include "TerminalProgress.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <iostream>

namespace
{
constexpr int exitRenderFailed = 1;
constexpr int exitBadCommandLine = 2;

/** One line on stderr: an error, a warning or a note. */
void tell (const juce::String& message)
{
    std::cerr << "kestrune-render: " << message.replaceCharacters ("\r\n", "  ") << std::endl;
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
    and the preset to load, before anything is rendered or written. */
juce::Result readSettingsFiles (CommandLine& commandLine)
{
    if (! commandLine.stateInPath.empty())
        if (auto read = SettingsFiles::readState (fileFromArgument (commandLine.stateInPath), commandLine.settings.state); read.failed())
            return read;

    if (! commandLine.presetPath.empty())
    {
        const auto preset = fileFromArgument (commandLine.presetPath);

        if (auto checked = SettingsFiles::checkPreset (preset); checked.failed())
            return checked;

        commandLine.settings.presetPath = preset.getFullPathName().toStdString();
    }

    return juce::Result::ok();
}

/** Checks every place the command writes to before anything is rendered or
    written, so that a failure leaves no file behind. */
juce::Result checkOutputPlaces (const CommandLine& commandLine)
{
    std::vector<std::string> outputs { commandLine.stateOutPath, commandLine.savePresetPath };

    if (commandLine.action == CommandLine::Action::render)
        outputs.insert (outputs.begin(), commandLine.outputPath);

    for (const auto& path : outputs)
        if (! path.empty())
            if (auto checked = OutputPlaces::check (fileFromArgument (path), commandLine.replaceReadOnly); checked.failed())
                return checked;

    return juce::Result::ok();
}

/** Writes the settings files asked for, from the processor as the settings left it. */
juce::Result writeSettingsFiles (KestruneNebulastride& processor, const CommandLine& commandLine)
{
    if (! commandLine.stateOutPath.empty())
        if (auto written = SettingsFiles::writeState (processor, fileFromArgument (commandLine.stateOutPath)); written.failed())
            return written;

    if (! commandLine.savePresetPath.empty())
        return SettingsFiles::writePreset (processor, fileFromArgument (commandLine.savePresetPath));

    return juce::Result::ok();
}

int render (KestruneNebulastride& processor, CommandLine commandLine)
{
    if (auto read = readSettingsFiles (commandLine); read.failed())
        return report (read.getErrorMessage(), exitRenderFailed);

    if (auto checked = checkOutputPlaces (commandLine); checked.failed())
        return report (checked.getErrorMessage(), exitRenderFailed);

    if (commandLine.action == CommandLine::Action::writeSettings)
    {
        applySettings (processor, commandLine.settings);
    }
    else
    {
        TerminalProgress progress;
        RenderListener listener;
        listener.progress = [&progress] (double done) { progress.update (done); };
        listener.note = [] (const juce::String& note) { tell (note); };

        const auto result = renderFile (processor,
                                        fileFromArgument (commandLine.inputPath),
                                        fileFromArgument (commandLine.outputPath),
                                        commandLine.settings,
                                        listener);
        progress.finish();

        if (result.failed())
            return report (result.getErrorMessage(), exitRenderFailed);
    }

    if (auto written = writeSettingsFiles (processor, commandLine); written.failed())
        return report (written.getErrorMessage(), exitRenderFailed);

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

        case CommandLine::Action::demo:
            return demo (parsed.commandLine);

        case CommandLine::Action::render:
        case CommandLine::Action::writeSettings:
            break;
    }

    return render (processor, parsed.commandLine);
}
