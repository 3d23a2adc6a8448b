#include "reference/ControlStep.h"

#include <algorithm>
#include <cmath>

namespace kestrune::reference
{
namespace
{
/** One step of a one-pole smoother towards its target. */
void glide (float& value, float target, float k) noexcept
{
    value = value + (target - value) * k;
}

constexpr std::uint32_t quarterCycle = 1u << 30;
} // namespace

ControlStep::ControlStep() noexcept
{
    for (int step = 0; step <= 256; ++step)
    {
        const float angle = static_cast<float> (step) * 0.00390625f * 6.283185f;
        sineSteps[step] = static_cast<float> (std::sin (static_cast<double> (angle)));
    }
    paramSmooth = parameterSmoothingAt (48000.0f);
}

float ControlStep::parameterSmoothingAt (float sampleRate) noexcept
{
    const float argument = -1000.0f / ((sampleRate / 32.0f) * 300.0f);
    return static_cast<float> (1.0 - std::exp (static_cast<double> (argument)));
}

float ControlStep::lfoSmoothingAt (float sampleRate) noexcept
{
    const float argument = -1.5707964f / (sampleRate * 0.03125f);
    return static_cast<float> (1.0 - std::exp (static_cast<double> (argument)));
}

float ControlStep::sineAt (std::uint32_t phase) const noexcept
{
    const std::uint32_t step = phase >> 24;
    const float fraction = static_cast<float> (phase & 0x00ffffffu) * 5.9604645e-8f; // 2^-24
    return (1.0f - fraction) * sineSteps[step] + fraction * sineSteps[step + 1];
}

void ControlStep::run (const Coefficients& c, int numTaps) noexcept
{
    // The LFO is read where it stands, then moves on (wrapping at 2^32).
    const float sine = sineAt (lfoPhase);
    const float cosine = sineAt (lfoPhase + quarterCycle);
    lfoPhase = lfoPhase + static_cast<std::uint32_t> (c.lfoIncrement);

    glide (lfoA, sine, lfoSmooth);
    glide (lfoB, cosine, lfoSmooth);
    glide (depth, c.depthTarget, paramSmooth);
    glide (warp, c.warpTarget, paramSmooth);
    glide (delay, c.delayTarget, paramSmooth);

    // With fewer taps each step spans several of sixteen: the ratio is the
    // warp to the power 16 / numTaps, multiplied out from the left.
    float ratio = warp;
    for (int power = 16 / numTaps; power > 1; --power)
        ratio = ratio * warp;

    tapDelay[0] = std::max (delay, depth);
    for (int tap = 1; tap < numTaps; ++tap)
        tapDelay[tap] = std::max (tapDelay[tap - 1] * ratio, depth);
}
} // namespace kestrune::reference
