#pragma once

#include "RenderSettings.h"

#include <string>
#include <vector>

/** What the user asked kestrune-render to do. */
struct CommandLine
{
    enum class Action
    {
        render,        // IN.wav OUT.wav, then the settings files asked for
        writeSettings, // no audio: apply the settings and write the files asked for
        demo,
        listPresets, // the presets installed in the plug-in's preset folders
        listModes,   // the mode table, for scripts
        version,
        help
    };

    /** The output name that stands for standard output. */
    static constexpr const char* standardOutput = "-";

    Action action = Action::render;
    std::string inputPath, outputPath; // render
    RenderSettings settings;           // render, writeSettings
    std::string stateInPath;           // render, writeSettings: --state-in, empty if not given
    std::string presetPath;            // render, writeSettings: --preset (a file or an installed preset's name), empty if not given
    std::string stateOutPath;          // render, writeSettings: --state-out, empty if not given
    std::string savePresetPath;        // render, writeSettings: --save-preset, empty if not given
    std::string automatePath;          // render: --automate, empty if not given
    bool replaceReadOnly = false;      // render, writeSettings: --force
    std::string demoFolder;            // demo
};

/** The bounds the parser enforces; the help text quotes the same numbers. */
namespace CommandLineLimits
{
constexpr int maxBlockSize = 65536;
constexpr double maxTailSeconds = 3600.0;
constexpr double minBpm = 1.0;
constexpr double maxBpm = 999.0;
} // namespace CommandLineLimits

/** A parsed command line, or the one-line reason why it could not be parsed. */
struct ParsedCommandLine
{
    bool ok = false;
    CommandLine commandLine;
    std::string error;
};

/** Reads the arguments after the program name.

    Pure: it touches no file and no processor.  Parameter names are resolved
    against parameterNames (the processor's names in index order), so an
    unknown name is reported before any audio is read.
*/
ParsedCommandLine parseCommandLine (const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& parameterNames);
