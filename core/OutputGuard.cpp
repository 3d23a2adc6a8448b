#include "core/OutputGuard.h"
#include "core/WidestVectors.h"

#include <cmath>

OutputGuard::OutputGuard() : threshold (std::pow (10.0f, 0.6f)) {}

namespace
{
KESTRUNE_WIDEST_VECTORS double sumOfSquares (const float* samples, int n) noexcept
{
    // Eight running sums in double precision: the squares are added in a
    // different order than one by one, which a level check can afford, so
    // that the sums run side by side instead of each waiting on the last.
    constexpr int lanes = 8;
    double sums[lanes] {};
    int i = 0;
    for (; i + lanes <= n; i += lanes)
        for (int lane = 0; lane < lanes; ++lane)
            sums[lane] += static_cast<double> (samples[i + lane]) * static_cast<double> (samples[i + lane]);
    for (; i < n; ++i)
        sums[0] += static_cast<double> (samples[i]) * static_cast<double> (samples[i]);

    double sum = 0.0;
    for (double partial : sums)
        sum += partial;
    return sum;
}

float rootMeanSquare (double sumOfSquares, int n) noexcept
{
    // For an empty block this is 0/0, not a number: it compares false below,
    // so an empty block is never counted as muted.
    return static_cast<float> (std::sqrt (sumOfSquares / static_cast<double> (n)));
}

float toDecibels (float rms) noexcept
{
    return 20.0f * static_cast<float> (std::log10 (static_cast<double> (rms)));
}
} // namespace

bool OutputGuard::Measurement::allFinite() const noexcept
{
    return std::isfinite (sumLeft) && std::isfinite (sumRight);
}

OutputGuard::Measurement OutputGuard::measure (const float* left, const float* right, int n) noexcept
{
    return { sumOfSquares (left, n), sumOfSquares (right, n), n };
}

void OutputGuard::apply (const Measurement& measured, float* left, float* right) noexcept
{
    const int n = measured.n;
    const float rmsLeft = rootMeanSquare (measured.sumLeft, n);
    const float rmsRight = rootMeanSquare (measured.sumRight, n);
    levelLeftDb = toDecibels (rmsLeft);
    levelRightDb = toDecibels (rmsRight);

    // A block that holds a value that is not a number (a host that pushed a
    // filter past its range) is silenced as well: a NaN reaching the host's
    // mix would poison everything after it.  An empty block is left alone.
    const bool notANumber = n > 0 && (std::isnan (rmsLeft) || std::isnan (rmsRight));

    if (rmsLeft > threshold || rmsRight > threshold || notANumber)
    {
        muted = true;
        mutedFrameCount.fetch_add (n, std::memory_order_relaxed);
        for (int i = 0; i < n; ++i)
        {
            left[i] = 0.0f;
            right[i] = 0.0f;
        }
        return;
    }

    muted = false;
}
