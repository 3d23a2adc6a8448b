#include "BenchSummary.h"

#include <algorithm>
#include <cmath>

double median (std::vector<double> values)
{
    if (values.empty())
        return std::nan ("");

    const auto half = values.size() / 2;
    std::nth_element (values.begin(), values.begin() + static_cast<long> (half), values.end());
    const auto upper = values[half];

    if (values.size() % 2 == 1)
        return upper;

    const auto lower = *std::max_element (values.begin(), values.begin() + static_cast<long> (half));
    return 0.5 * (lower + upper);
}

std::vector<EntrySummary> summariseRuns (const std::vector<std::vector<double>>& cpuSeconds,
                                         double framesPerRun, double sampleRate)
{
    std::vector<EntrySummary> summaries;
    const auto audioSeconds = framesPerRun / sampleRate;

    for (const auto& runs : cpuSeconds)
    {
        std::vector<double> nsPerFrame, xRealtime, ratio;

        for (std::size_t run = 0; run < runs.size(); ++run)
        {
            nsPerFrame.push_back (runs[run] * 1e9 / framesPerRun);
            xRealtime.push_back (audioSeconds / runs[run]);
            ratio.push_back (runs[run] / cpuSeconds.front()[run]);
        }

        summaries.push_back ({ median (nsPerFrame), median (xRealtime), median (ratio) });
    }

    return summaries;
}
