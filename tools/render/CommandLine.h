#pragma once

#include "RenderSettings.h"

#include <string>
#include <vector>

/** What the user asked kestrune-render to do. */
struct CommandLine
{
    enum class Action
    {
        render,
        demo,
        help
    };

    Action action = Action::render;
    std::string inputPath, outputPath; // render
    RenderSettings settings;           // render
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
