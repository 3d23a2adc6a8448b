#pragma once

#include <cstdint>
#include <string>
#include <vector>

/** One NAME=VALUE for one plug-in: a control port's symbol, or the name of
    one of its patch parameters (the whole URI, or the part after its last
    ':', '/' or '#'). */
struct Setting
{
    std::string name;
    double value = 0.0;
};

/** One plug-in instance to measure. The same URI may be listed several
    times with different settings: each listing is an instance of its own. */
struct BenchEntry
{
    std::string uri;
    std::string settingsText; // as given after '@'; empty for the defaults
    std::vector<Setting> settings;
};

/** How the measurement runs; the defaults are what the usage text quotes. */
struct BenchOptions
{
    double sampleRate = 48000.0;
    uint32_t blockLength = 256;
    double secondsPerRun = 10.0;
    int runs = 5;
    double sliceSeconds = 1.0;
    double warmupSeconds = 1.0;
    uint32_t seed = 1;
    std::string tsvPath; // empty: no TSV file
    std::vector<BenchEntry> entries;
};

/** A parsed command line, a request for help, or why it could not be read. */
struct ParsedBenchCommandLine
{
    enum class Outcome
    {
        run,
        help,
        error
    };

    Outcome outcome = Outcome::error;
    BenchOptions options;
    std::string error;
};

/** Reads the arguments after the program name. Pure: it loads no plug-in,
    so an unknown URI or setting name is not found out here. */
ParsedBenchCommandLine parseBenchCommandLine (const std::vector<std::string>& arguments);

/** The usage text, with the defaults. */
std::string benchUsage();
