#pragma once

#include "LoadedPlugin.h"
#include "NoiseLoop.h"

#include <cstdint>
#include <functional>
#include <vector>

/** How long each part of the measurement lasts, in blocks. */
struct BenchSchedule
{
    uint64_t warmupBlocks = 0;
    uint64_t blocksPerRun = 1;
    uint64_t blocksPerSlice = 1;
    int runs = 1;
};

/** Measures the plug-ins side by side, on the calling thread.

    Each plug-in first warms up (caches, lazily built tables, the parameter
    messages). Then in every run each processes blocksPerRun blocks of the
    noise, in turns of blocksPerSlice blocks, A B C A B C ..., so that
    whatever the machine does meanwhile (other programs, clock changes)
    falls on all of them alike; the first turn goes to plug-in r (mod n) in
    run r, so no plug-in always follows the same one. A plug-in's figure is
    the calling thread's CPU time over its turns, without its worker's work.

    Returns cpuSeconds[plug-in][run]; afterRun (if given) sees each run's
    figures as soon as it ends. */
std::vector<std::vector<double>> measureRoundRobin (const std::vector<LoadedPlugin*>& plugins, const NoiseLoop& noise,
                                                    const BenchSchedule& schedule,
                                                    const std::function<void (int run, const std::vector<double>& cpuSeconds)>& afterRun = {});
