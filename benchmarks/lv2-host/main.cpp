// kestrune-lv2bench: how much CPU LV2 plug-ins take, measured side by side
// in one process on the same noise, with each one's ratio to the first
// taken within each run. Absolute speeds drift with the machine and its other
// tenants; ratios from one run drift much less. Usage: benchUsage().

#include "BenchCommandLine.h"
#include "BenchError.h"
#include "BenchReport.h"
#include "BenchSummary.h"
#include "HostFeatures.h"
#include "LoadedPlugin.h"
#include "Lv2World.h"
#include "NoiseLoop.h"
#include "OutputLevel.h"
#include "PluginSettings.h"
#include "RoundRobinBench.h"
#include "UridMap.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <unistd.h>

#if defined(__SSE__)
 #include <xmmintrin.h>
#endif

namespace
{
/** Denormal numbers flushed to zero on input and output (FTZ and DAZ), as
    hosts set up their audio threads: a reverb's tail decaying into the
    denormal range would otherwise cost some plug-ins many times their usual
    time, which is a fact about the host, not about the plug-in. */
bool flushDenormals()
{
#if defined(__SSE__)
    _mm_setcsr (_mm_getcsr() | 0x8040);
    return true;
#else
    return false;
#endif
}

uint64_t blocksIn (double seconds, const BenchOptions& options)
{
    return static_cast<uint64_t> (std::llround (seconds * options.sampleRate / options.blockLength));
}

/** Whether the report can be written there, asked before the measurement
    (so that no run is lost to a typing error) without touching the file
    (so that a request that fails later leaves an older report as it was). */
bool canWrite (const std::string& path)
{
    const auto file = std::filesystem::path (path);
    const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path (".");

    if (std::filesystem::exists (file))
        return ! std::filesystem::is_directory (file) && access (path.c_str(), W_OK) == 0;

    return std::filesystem::is_directory (folder) && access (folder.c_str(), W_OK | X_OK) == 0;
}

int measure (const BenchOptions& options)
{
    if (! options.tsvPath.empty() && ! canWrite (options.tsvPath))
        throw BenchError ("cannot write the report to '" + options.tsvPath + "'");

    Lv2World world;
    UridMap urids;
    const HostFeatures features (urids, options.sampleRate, options.blockLength);
    std::vector<std::unique_ptr<LoadedPlugin>> instances;
    std::vector<LoadedPlugin*> plugins;

    for (const auto& entry : options.entries)
    {
        const auto& plugin = world.plugin (entry.uri);
        const auto settings = findPluginSettings (world, plugin, entry.settings, urids);
        instances.push_back (std::make_unique<LoadedPlugin> (world, plugin, settings, features, options.sampleRate, options.blockLength));
        plugins.push_back (instances.back().get());
    }

    BenchSchedule schedule;
    schedule.warmupBlocks = blocksIn (options.warmupSeconds, options);
    schedule.blocksPerRun = std::max<uint64_t> (1, blocksIn (options.secondsPerRun, options));
    schedule.blocksPerSlice = std::min (schedule.blocksPerRun, std::max<uint64_t> (1, blocksIn (options.sliceSeconds, options)));
    schedule.runs = options.runs;

    const auto framesPerRun = static_cast<double> (schedule.blocksPerRun) * options.blockLength;
    const auto denormalsFlushed = flushDenormals();

    const auto sliceFrames = static_cast<double> (schedule.blocksPerSlice) * options.blockLength;
    char header[256];
    std::snprintf (header, sizeof header,
                   "# kestrune-lv2bench: %g Hz, blocks of %u, %d runs of %.2f s of audio in turns of %.2f s, "
                   "warm-up %.2f s, noise seed %u, denormals %s\n",
                   options.sampleRate, options.blockLength, options.runs, framesPerRun / options.sampleRate,
                   sliceFrames / options.sampleRate, options.warmupSeconds, options.seed,
                   denormalsFlushed ? "flushed to zero" : "as they come");
    std::cout << header;

    const auto noiseBlocks = static_cast<uint32_t> (std::max<uint64_t> (1, blocksIn (1.0, options)));
    const NoiseLoop noise (options.seed, options.blockLength, noiseBlocks);

    const auto cpuSeconds = measureRoundRobin (plugins, noise, schedule, [&] (int run, const std::vector<double>& seconds) {
        std::cerr << "run " << run + 1 << " of " << options.runs << ", x realtime:";

        for (std::size_t i = 0; i < seconds.size(); ++i)
            std::cerr << " [" << i + 1 << "] " << std::lround (framesPerRun / options.sampleRate / seconds[i]);

        std::cerr << "\n";
    });

    const auto summaries = summariseRuns (cpuSeconds, framesPerRun, options.sampleRate);
    std::vector<ReportRow> rows;

    for (std::size_t i = 0; i < plugins.size(); ++i)
    {
        const auto& entry = options.entries[i];
        const auto level = outputLevelDb (*plugins[i], noise, noiseBlocks, options.blockLength);
        rows.push_back ({ entry.uri, entry.settingsText, plugins[i]->name(), summaries[i], level });
    }

    writeTable (std::cout, rows);

    if (! options.tsvPath.empty())
    {
        std::ofstream tsv (options.tsvPath);
        writeTsv (tsv, rows);
        tsv.close();

        if (! tsv)
            throw BenchError ("could not write the report to '" + options.tsvPath + "'");
    }

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const auto parsed = parseBenchCommandLine (std::vector<std::string> (argv + 1, argv + argc));

    if (parsed.outcome == ParsedBenchCommandLine::Outcome::help)
    {
        std::cout << benchUsage();
        return 0;
    }

    if (parsed.outcome == ParsedBenchCommandLine::Outcome::error)
    {
        std::cerr << "kestrune-lv2bench: " << parsed.error << "\n"
                  << benchUsage();
        return 2;
    }

    try
    {
        return measure (parsed.options);
    }
    catch (const BenchError& error)
    {
        std::cerr << "kestrune-lv2bench: " << error.what() << "\n";
        return 1;
    }
}
