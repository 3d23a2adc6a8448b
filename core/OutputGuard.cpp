#include "core/OutputGuard.h"

#include <cmath>

OutputGuard::OutputGuard() : threshold (std::pow (10.0f, 0.6f)) {}

namespace
{
float rootMeanSquare (const float* samples, int n) noexcept
{
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum = sum + samples[i] * samples[i];
    // For an empty block this is 0/0, not a number: it compares false below,
    // so an empty block is never counted as muted.
    return std::sqrt (sum / static_cast<float> (n));
}

float toDecibels (float rms) noexcept
{
    return 20.0f * static_cast<float> (std::log10 (static_cast<double> (rms)));
}
} // namespace

void OutputGuard::apply (float* left, float* right, int n) noexcept
{
    const float rmsLeft = rootMeanSquare (left, n);
    const float rmsRight = rootMeanSquare (right, n);
    levelLeftDb = toDecibels (rmsLeft);
    levelRightDb = toDecibels (rmsRight);

    // A block that holds a value that is not a number (a host that pushed a
    // filter past its range) is silenced as well: a NaN reaching the host's
    // mix would poison everything after it.  An empty block is left alone.
    const bool notANumber = n > 0 && (std::isnan (rmsLeft) || std::isnan (rmsRight));

    if (rmsLeft > threshold || rmsRight > threshold || notANumber)
    {
        muted = true;
        for (int i = 0; i < n; ++i)
        {
            left[i] = 0.0f;
            right[i] = 0.0f;
        }
        return;
    }

    muted = false;
}
