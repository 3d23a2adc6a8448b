#include "RoundRobinBench.h"

#include "ThreadCpuClock.h"

#include <algorithm>

namespace
{
/** Runs count blocks of the noise from position on; returns the CPU seconds
    the plug-in took, its worker's work left out. */
double processBlocks (LoadedPlugin& plugin, const NoiseLoop& noise, uint64_t& position, uint64_t count)
{
    const auto workBefore = plugin.workerSeconds();
    const auto start = threadCpuSeconds();

    for (uint64_t end = position + count; position < end; ++position)
        plugin.run (noise.left (position), noise.right (position));

    return threadCpuSeconds() - start - (plugin.workerSeconds() - workBefore);
}
} // namespace

std::vector<std::vector<double>> measureRoundRobin (const std::vector<LoadedPlugin*>& plugins, const NoiseLoop& noise,
                                                    const BenchSchedule& schedule,
                                                    const std::function<void (int, const std::vector<double>&)>& afterRun)
{
    const auto count = plugins.size();
    std::vector<uint64_t> positions (count, 0); // each plug-in hears the noise on from where its last turn stopped
    std::vector<std::vector<double>> cpuSeconds (count, std::vector<double> (static_cast<std::size_t> (schedule.runs), 0.0));

    for (std::size_t i = 0; i < count; ++i)
        processBlocks (*plugins[i], noise, positions[i], schedule.warmupBlocks);

    for (int run = 0; run < schedule.runs; ++run)
    {
        const auto r = static_cast<std::size_t> (run);

        for (uint64_t done = 0; done < schedule.blocksPerRun; done += schedule.blocksPerSlice)
        {
            const auto slice = std::min (schedule.blocksPerSlice, schedule.blocksPerRun - done);

            for (std::size_t turn = 0; turn < count; ++turn)
            {
                const auto i = (turn + r) % count;
                cpuSeconds[i][r] += processBlocks (*plugins[i], noise, positions[i], slice);
            }
        }

        if (afterRun)
        {
            std::vector<double> thisRun;

            for (const auto& runs : cpuSeconds)
                thisRun.push_back (runs[r]);

            afterRun (run, thisRun);
        }
    }

    return cpuSeconds;
}
