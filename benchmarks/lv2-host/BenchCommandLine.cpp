#include "BenchCommandLine.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace
{
/** The whole token as a finite number, or nothing: std::from_chars takes no
    blanks, no trailing junk and no hexadecimal, and ignores the locale. */
std::optional<double> parseNumber (const std::string& token)
{
    double value = 0.0;
    const auto* last = token.data() + token.size();
    const auto [end, error] = std::from_chars (token.data(), last, value);

    if (token.empty() || error != std::errc() || end != last || ! std::isfinite (value))
        return std::nullopt;

    return value;
}

/** A whole number in [low, high]. */
std::optional<long long> parseCount (const std::string& token, long long low, long long high)
{
    long long value = 0;
    const auto* last = token.data() + token.size();
    const auto [end, error] = std::from_chars (token.data(), last, value);

    if (token.empty() || error != std::errc() || end != last || value < low || value > high)
        return std::nullopt;

    return value;
}

/** "NAME=VALUE,NAME=VALUE"; false on an empty name or a value that is no number. */
bool parseSettings (const std::string& text, std::vector<Setting>& settings, std::string& error)
{
    std::size_t start = 0;

    while (start <= text.size())
    {
        const auto comma = std::min (text.find (',', start), text.size());
        const auto item = text.substr (start, comma - start);
        const auto equals = item.find ('=');

        if (equals == std::string::npos || equals == 0)
        {
            error = "setting '" + item + "' is not NAME=VALUE";
            return false;
        }

        const auto value = parseNumber (item.substr (equals + 1));

        if (! value)
        {
            error = "setting '" + item + "' has no number after '='";
            return false;
        }

        settings.push_back ({ item.substr (0, equals), *value });
        start = comma + 1;
    }

    return true;
}

/** "URI" or "URI@NAME=VALUE,...": the settings follow the last '@'. */
bool parseEntry (const std::string& text, BenchEntry& entry, std::string& error)
{
    const auto at = text.rfind ('@');
    entry.uri = text.substr (0, at);

    if (entry.uri.empty())
    {
        error = "'" + text + "' names no plug-in URI";
        return false;
    }

    if (at == std::string::npos)
        return true;

    entry.settingsText = text.substr (at + 1);
    return parseSettings (entry.settingsText, entry.settings, error);
}
} // namespace

ParsedBenchCommandLine parseBenchCommandLine (const std::vector<std::string>& arguments)
{
    ParsedBenchCommandLine parsed;
    auto& options = parsed.options;

    const auto fail = [&parsed] (const std::string& why) {
        parsed.outcome = ParsedBenchCommandLine::Outcome::error;
        parsed.error = why;
        return parsed;
    };

    // Asking for help is answered whatever else the line holds.
    for (const auto& token : arguments)
    {
        if (token == "-h" || token == "--help")
        {
            parsed.outcome = ParsedBenchCommandLine::Outcome::help;
            return parsed;
        }
    }

    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const auto& token = arguments[i];

        if (token.size() < 2 || token.compare (0, 2, "--") != 0)
        {
            BenchEntry entry;
            std::string error;

            if (! parseEntry (token, entry, error))
                return fail (error);

            options.entries.push_back (entry);
            continue;
        }

        if (i + 1 == arguments.size())
            return fail (token + " needs a value");

        const auto& value = arguments[++i];
        const auto number = parseNumber (value);
        const auto bad = [&] (const std::string& want) { return fail (token + " wants " + want + ", not '" + value + "'"); };

        if (token == "--rate")
        {
            if (! number || *number < 8000.0 || *number > 768000.0)
                return bad ("a sample rate from 8000 to 768000 Hz");
            options.sampleRate = *number;
        }
        else if (token == "--block")
        {
            const auto count = parseCount (value, 1, 16384);
            if (! count)
                return bad ("a block length from 1 to 16384 frames");
            options.blockLength = static_cast<uint32_t> (*count);
        }
        else if (token == "--seconds")
        {
            if (! number || *number <= 0.0 || *number > 3600.0)
                return bad ("seconds of audio per run, above 0 and at most 3600");
            options.secondsPerRun = *number;
        }
        else if (token == "--runs")
        {
            const auto count = parseCount (value, 1, 1000);
            if (! count)
                return bad ("a number of runs from 1 to 1000");
            options.runs = static_cast<int> (*count);
        }
        else if (token == "--slice")
        {
            if (! number || *number <= 0.0 || *number > 3600.0)
                return bad ("seconds of audio per slice, above 0 and at most 3600");
            options.sliceSeconds = *number;
        }
        else if (token == "--warmup")
        {
            if (! number || *number < 0.0 || *number > 600.0)
                return bad ("seconds of warm-up from 0 to 600");
            options.warmupSeconds = *number;
        }
        else if (token == "--seed")
        {
            const auto count = parseCount (value, 1, 4294967295LL);
            if (! count)
                return bad ("a noise seed from 1 to 4294967295");
            options.seed = static_cast<uint32_t> (*count);
        }
        else if (token == "--tsv")
        {
            if (value.empty())
                return bad ("a file name");
            options.tsvPath = value;
        }
        else
        {
            return fail ("unknown option " + token);
        }
    }

    if (options.entries.empty())
        return fail ("no plug-in URI given");

    parsed.outcome = ParsedBenchCommandLine::Outcome::run;
    return parsed;
}

std::string benchUsage()
{
    return "usage: kestrune-lv2bench [--rate 48000] [--block 256] [--seconds 10] [--runs 5] [--slice 1]\n"
           "                         [--warmup 1] [--seed 1] [--tsv FILE] URI[@NAME=VALUE,...] [URI...]\n"
           "\n"
           "Measures the CPU time LV2 plug-ins take on the same fixed-seed stereo noise, side by\n"
           "side in one process: in each run every plug-in processes --seconds of audio in turns of\n"
           "--slice seconds, the first turn going to the next plug-in each run. The report gives\n"
           "medians over the runs and each plug-in's CPU time as a ratio to the first one's in the\n"
           "same run. NAME is a control port's symbol or a patch parameter's name (its URI, or the\n"
           "part after the URI's last ':', '/' or '#'). Plug-ins are looked for in LV2_PATH.\n";
}
