#include "BenchSummary.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (BenchSummary, MedianIsTheMiddleValueOrTheMeanOfTheTwoMiddleOnes)
{
    EXPECT_EQ (median ({ 7.0 }), 7.0);
    EXPECT_EQ (median ({ 3.0, 1.0, 2.0 }), 2.0);
    EXPECT_EQ (median ({ 4.0, 1.0, 3.0, 2.0 }), 2.5);
    EXPECT_EQ (median ({ 10.0, 0.0, 10.0, 10.0, -5.0 }), 10.0);
    EXPECT_TRUE (std::isnan (median ({})));
}

TEST (BenchSummary, RatiosAreTakenWithinEachRunBeforeTheirMedian)
{
    // Run 2 ran on a busy machine: everything took longer. The ratio of the
    // medians (2 / 2 = 1) would hide that entry 1 took half of entry 0's
    // time in two runs of three; the median of the per-run ratios shows it.
    const std::vector<std::vector<double>> cpuSeconds { { 1.0, 4.0, 2.0 }, { 0.5, 3.0, 1.0 } };
    const auto frames = 48000.0;
    const auto summaries = summariseRuns (cpuSeconds, frames, 48000.0);

    ASSERT_EQ (summaries.size(), 2u);
    EXPECT_EQ (summaries[0].ratioToFirst, 1.0);
    EXPECT_EQ (summaries[1].ratioToFirst, 0.5);

    // One second of audio per run: x realtime is 1 / CPU seconds, and ns per
    // frame the CPU time spread over 48000 frames; medians of each.
    EXPECT_DOUBLE_EQ (summaries[0].xRealtime, 0.5);
    EXPECT_DOUBLE_EQ (summaries[0].nsPerFrame, 2.0e9 / frames);
    EXPECT_DOUBLE_EQ (summaries[1].xRealtime, 1.0);
    EXPECT_DOUBLE_EQ (summaries[1].nsPerFrame, 1.0e9 / frames);
}
