#pragma once

#include <vector>

/** One entry's figures: medians over the runs. */
struct EntrySummary
{
    double nsPerFrame = 0.0;   // CPU time per frame of audio (a stereo pair)
    double xRealtime = 0.0;    // seconds of audio per second of CPU
    double ratioToFirst = 0.0; // CPU time over the first entry's, in the same run
};

/** The middle value; the mean of the two middle ones for an even count.
    An empty list has no median: NaN. */
double median (std::vector<double> values);

/** cpuSeconds[entry][run]: the thread CPU time each entry took in each run,
    every run being framesPerRun frames at sampleRate.

    The ratio is taken within each run and only then its median over runs:
    a run on a busy machine slows every entry alike, so ratios from the same
    run hold still where the absolute figures drift. */
std::vector<EntrySummary> summariseRuns (const std::vector<std::vector<double>>& cpuSeconds,
                                         double framesPerRun, double sampleRate);
