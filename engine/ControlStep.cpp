#include "engine/ControlStep.h"

#include "engine/CoefficientFormulas.h"

namespace kestrune
{
ControlStep::ControlStep (float sampleRate) noexcept
{
    // 256 steps of a cycle and one more for the interpolation.
    for (int k = 0; k <= 256; ++k)
    {
        const float angle = static_cast<float> (k) * 0.00390625f * 6.283185f;
        sineTable[k] = formulas::sine (angle);
    }

    // The LFO smoother starts from a round value and takes its exact corner
    // only when the sample rate first changes.
    state.paramSmooth = formulas::parameterSmoothing (sampleRate);
    state.lfoSmooth = 0.001f;
}

void ControlStep::setSampleRate (float sampleRate) noexcept
{
    state.paramSmooth = formulas::parameterSmoothing (sampleRate);
    state.lfoSmooth = formulas::lfoSmoothing (sampleRate);
}

void ControlStep::snapDelayAndWarp (float delay, float warp) noexcept
{
    state.delay = delay;
    state.warp = warp;
}
} // namespace kestrune
