#include "CommandLine.h"

#include "DecimalText.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace
{
/** Digits only, no sign, no point: block sizes are counts. */
std::optional<long> parseStrictCount (const std::string& token)
{
    if (token.empty() || token.size() > 9)
        return std::nullopt;

    if (! std::all_of (token.begin(), token.end(), [] (char c) { return std::isdigit (static_cast<unsigned char> (c)) != 0; }))
        return std::nullopt;

    return std::stol (token);
}

std::string quoted (const std::string& s)
{
    return "'" + s + "'";
}

class Parser
{
public:
    Parser (const std::vector<std::string>& args, const std::vector<std::string>& names)
        : arguments (args), parameterNames (names)
    {
    }

    ParsedCommandLine run()
    {
        std::vector<std::string> positional;
        bool optionsEnded = false;

        for (index = 0; index < arguments.size(); ++index)
        {
            const auto& token = arguments[index];

            // "-" alone is a name: standard output.
            if (optionsEnded || token.empty() || token[0] != '-' || token == CommandLine::standardOutput)
                positional.push_back (token);
            else if (token == "--")
                optionsEnded = true;
            else if (token == "--help" || token == "-h")
                return only (CommandLine::Action::help);
            else if (token == "--version")
                return only (CommandLine::Action::version);
            else if (const auto read = readerOf (token); read == nullptr)
                return fail ("unknown option " + quoted (token) + " (see --help)");
            else if (! read (*this, token))
                return failure();
        }

        return decide (positional);
    }

private:
    /** Reads one option (and its value, if it takes one) into the result;
        false, with the error set, if it cannot. */
    using OptionReader = bool (*) (Parser&, const std::string& option);

    static OptionReader readerOf (const std::string& option)
    {
        struct Option
        {
            const char* name;
            OptionReader read;
        };

        static const Option options[] = {
            { "--list-presets", [] (Parser& p, const std::string& o) { return p.onlyOnce (o, p.listPresetsRequested); } },
            { "--list-modes", [] (Parser& p, const std::string& o) { return p.onlyOnce (o, p.listModesRequested); } },
            { "--set", [] (Parser& p, const std::string& o) { return p.readAssignment (o); } },
            { "--text", [] (Parser& p, const std::string& o) { return p.readAssignment (o); } },
            { "--block", [] (Parser& p, const std::string&) { return p.readBlockSize(); } },
            { "--bpm", [] (Parser& p, const std::string&) { return p.readBpm(); } },
            { "--tail", [] (Parser& p, const std::string&) { return p.readTail(); } },
            { "--demo", [] (Parser& p, const std::string&) { return p.readDemoFolder(); } },
            { "--state-in", [] (Parser& p, const std::string& o) { return p.readPath (o, p.result.commandLine.stateInPath); } },
            { "--state-out", [] (Parser& p, const std::string& o) { return p.readPath (o, p.result.commandLine.stateOutPath); } },
            { "--preset", [] (Parser& p, const std::string& o) { return p.readPath (o, p.result.commandLine.presetPath); } },
            { "--save-preset", [] (Parser& p, const std::string& o) { return p.readPath (o, p.result.commandLine.savePresetPath); } },
            { "--automate", [] (Parser& p, const std::string& o) { return p.readPath (o, p.result.commandLine.automatePath); } },
            { "--force", [] (Parser& p, const std::string& o) {
                 p.anyRenderOption = true;
                 return p.onlyOnce (o, p.result.commandLine.replaceReadOnly);
             } },
            { "--preset-name", [] (Parser& p, const std::string&) { return p.readPresetName(); } },
        };

        for (const auto& candidate : options)
            if (option == candidate.name)
                return candidate.read;

        return nullptr;
    }

    /** Once every option is read: what the command line asks for. */
    ParsedCommandLine decide (const std::vector<std::string>& positional)
    {
        if (demoRequested)
        {
            if (! positional.empty() || anyRenderOption || listPresetsRequested || listModesRequested)
                return fail ("--demo takes one folder and no other arguments");

            return succeed (CommandLine::Action::demo);
        }

        if (listPresetsRequested)
        {
            if (! positional.empty() || anyRenderOption || listModesRequested)
                return fail ("--list-presets takes no other arguments");

            return only (CommandLine::Action::listPresets);
        }

        if (listModesRequested)
        {
            if (! positional.empty() || anyRenderOption)
                return fail ("--list-modes takes no other arguments");

            return only (CommandLine::Action::listModes);
        }

        if (! oneOutputAtMostOnStandardOutput (positional))
            return failure();

        // Without audio files the settings can still be written to files;
        // options that only shape a render are then a mistake.
        if (positional.empty() && writesSettingsFiles())
        {
            if (blockGiven || bpmGiven || tailGiven)
                return fail ("--block, --bpm and --tail need the input and output WAV files");

            if (! result.commandLine.automatePath.empty())
                return fail ("--automate needs the input and output WAV files: its changes are made while audio plays");

            return succeed (CommandLine::Action::writeSettings);
        }

        return decideRender (positional);
    }

    /** A render: one input file and one output file. */
    ParsedCommandLine decideRender (const std::vector<std::string>& positional)
    {
        if (positional.size() < 2)
            return fail (positional.empty() ? "missing the input and output WAV files (see --help)"
                                            : "missing the output WAV file (see --help)");

        if (positional.size() > 2)
            return fail ("unexpected argument " + quoted (positional[2]) + ": give one input and one output file");

        if (positional[0] == CommandLine::standardOutput)
            return fail ("the input cannot be '-': give a WAV file (standard input cannot be read)");

        result.commandLine.inputPath = positional[0];
        result.commandLine.outputPath = positional[1];
        return succeed (CommandLine::Action::render);
    }

    /** The command line read so far, doing this. */
    ParsedCommandLine succeed (CommandLine::Action action)
    {
        result.commandLine.action = action;
        result.ok = true;
        return result;
    }

    const std::vector<std::string>& arguments;
    const std::vector<std::string>& parameterNames;
    size_t index = 0;
    ParsedCommandLine result;
    bool demoRequested = false, listPresetsRequested = false, listModesRequested = false, anyRenderOption = false;
    bool blockGiven = false, bpmGiven = false, tailGiven = false;

    /** A command line that does this alone. */
    ParsedCommandLine only (CommandLine::Action action)
    {
        result = {};
        result.commandLine.action = action;
        result.ok = true;
        return result;
    }

    /** Standard output holds one stream: the WAV or one of the settings files. */
    bool oneOutputAtMostOnStandardOutput (const std::vector<std::string>& positional)
    {
        const auto& commandLine = result.commandLine;
        const auto outputs = { positional.size() >= 2 ? positional[1] : std::string(), commandLine.stateOutPath,
                               commandLine.savePresetPath };

        if (std::count (outputs.begin(), outputs.end(), CommandLine::standardOutput) > 1)
            return error ("only one output can go to standard output ('-')");

        return true;
    }

    ParsedCommandLine fail (const std::string& message)
    {
        result.error = message;
        return failure();
    }

    ParsedCommandLine failure()
    {
        result.ok = false;
        return result;
    }

    bool error (const std::string& message)
    {
        result.error = message;
        return false;
    }

    /** The value after an option; false (with the error set) if there is none. */
    bool takeValue (const std::string& option, std::string& value, const std::string& what = "a value")
    {
        if (index + 1 >= arguments.size())
            return error (option + " needs " + what + " (see --help)");

        value = arguments[++index];
        return true;
    }

    bool onlyOnce (const std::string& option, bool& given)
    {
        if (given)
            return error (option + " is given more than once");

        given = true;
        return true;
    }

    bool readAssignment (const std::string& option)
    {
        anyRenderOption = true;
        std::string token;

        if (! takeValue (option, token))
            return false;

        const auto equals = token.find ('=');

        if (equals == std::string::npos || equals == 0)
            return error (option + " " + quoted (token) + ": expected NAME=VALUE");

        ParameterAssignment assignment;
        assignment.parameterName = token.substr (0, equals);
        const auto value = token.substr (equals + 1);

        const auto found = std::find (parameterNames.begin(), parameterNames.end(), assignment.parameterName);

        if (found == parameterNames.end())
            return error (option + ": unknown parameter " + quoted (assignment.parameterName) + " (see --help for the names)");

        assignment.parameterIndex = static_cast<int> (found - parameterNames.begin());
        assignment.text = value;

        if (option == "--set")
        {
            const auto number = parseStrictNumber<float> (value);

            if (! number || *number < 0.0f || *number > 1.0f)
                return error ("--set " + token + ": the value must be a number from 0 to 1");

            assignment.kind = ParameterAssignment::Kind::normalizedValue;
            assignment.normalizedValue = *number;
        }
        else
        {
            // The processor's text reader keeps only digits, '.', ',' and '-',
            // and reads a text without digits as 0: refuse that here instead of
            // silently setting the bottom of the range.
            if (std::none_of (value.begin(), value.end(), [] (char c) { return std::isdigit (static_cast<unsigned char> (c)) != 0; }))
                return error ("--text " + token + ": the text holds no number");

            assignment.kind = ParameterAssignment::Kind::displayText;
        }

        result.commandLine.settings.assignments.push_back (assignment);
        return true;
    }

    bool writesSettingsFiles() const
    {
        return ! result.commandLine.stateOutPath.empty() || ! result.commandLine.savePresetPath.empty();
    }

    bool readPresetName()
    {
        anyRenderOption = true;
        auto& name = result.commandLine.settings.presetName;

        if (name)
            return error ("--preset-name is given more than once");

        std::string value;

        if (! takeValue ("--preset-name", value, "a name"))
            return false;

        name = value;
        return true;
    }

    /** A file name after an option that may be given once. */
    bool readPath (const std::string& option, std::string& path)
    {
        anyRenderOption = true;

        if (! path.empty())
            return error (option + " is given more than once");

        if (! takeValue (option, path, "a file name"))
            return false;

        if (path.empty())
            return error (option + " needs a file name");

        return true;
    }

    bool readBlockSize()
    {
        anyRenderOption = true;
        std::string token;

        if (! takeValue ("--block", token) || ! onlyOnce ("--block", blockGiven))
            return false;

        const auto count = parseStrictCount (token);

        if (! count || *count < 1 || *count > CommandLineLimits::maxBlockSize)
            return error ("--block " + quoted (token) + ": the block size must be a whole number from 1 to "
                          + std::to_string (CommandLineLimits::maxBlockSize));

        result.commandLine.settings.blockSize = static_cast<int> (*count);
        return true;
    }

    bool readBpm()
    {
        anyRenderOption = true;
        std::string token;

        if (! takeValue ("--bpm", token) || ! onlyOnce ("--bpm", bpmGiven))
            return false;

        const auto bpm = parseStrictNumber<double> (token);

        if (! bpm || *bpm < CommandLineLimits::minBpm || *bpm > CommandLineLimits::maxBpm)
            return error ("--bpm " + quoted (token) + ": the tempo must be a number from 1 to 999 beats per minute");

        result.commandLine.settings.bpm = *bpm;
        return true;
    }

    bool readTail()
    {
        anyRenderOption = true;
        std::string token;

        if (! takeValue ("--tail", token) || ! onlyOnce ("--tail", tailGiven))
            return false;

        const auto seconds = parseStrictNumber<double> (token);

        if (! seconds || *seconds < 0.0 || *seconds > CommandLineLimits::maxTailSeconds)
            return error ("--tail " + quoted (token) + ": the tail must be a number of seconds from 0 to 3600");

        result.commandLine.settings.tailSeconds = *seconds;
        return true;
    }

    bool readDemoFolder()
    {
        std::string folder;

        if (demoRequested)
            return error ("--demo is given more than once");

        if (! takeValue ("--demo", folder, "a folder"))
            return false;

        if (folder.empty())
            return error ("--demo needs a folder name");

        demoRequested = true;
        result.commandLine.demoFolder = folder;
        return true;
    }
};
} // namespace

ParsedCommandLine parseCommandLine (const std::vector<std::string>& arguments,
                                    const std::vector<std::string>& parameterNames)
{
    return Parser (arguments, parameterNames).run();
}
