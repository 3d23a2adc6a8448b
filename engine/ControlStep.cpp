#include "engine/ControlStep.h"

#include "engine/CoefficientFormulas.h"
#include "engine/Network.h"

#include <algorithm>
#include <cstring>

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

void ControlStep::run (const ControlTargets& targets, int numTaps, Network& network) noexcept
{
    auto& c = state;

    // Linear interpolation in a 256-entry sine table; the top 8 bits of the
    // phase pick the entry, the low 24 bits are the fraction.
    const auto entry = static_cast<int> (c.lfoPhase >> 24);
    const float fraction = static_cast<float> (c.lfoPhase & 0xffffffu) * 5.9604645e-8f;
    c.lfoPhase += static_cast<std::uint32_t> (targets.lfoIncrement);

    const float a = (1.0f - fraction) * sineTable[entry] + fraction * sineTable[entry + 1];
    const int quarterAhead = (entry + 64) & 255;
    const float b = (1.0f - fraction) * sineTable[quarterAhead] + fraction * sineTable[quarterAhead + 1];

    // The LFO is itself low-passed at 0.25 Hz, which softens fast modulation.
    c.lfoA = c.lfoA + (a - c.lfoA) * c.lfoSmooth;
    c.lfoB = c.lfoB + (b - c.lfoB) * c.lfoSmooth;

    c.depth = c.depth + (targets.depthTarget - c.depth) * c.paramSmooth;
    c.warp = c.warp + (targets.warpTarget - c.warp) * c.paramSmooth;
    c.delay = c.delay + (targets.delayTarget - c.delay) * c.paramSmooth;

    // Tap k is shorter than tap k-1 by the warp ratio, spread so that the last
    // of n taps always lands where the sixteenth would; no tap is shorter than
    // the modulation depth, so a tap plus its offset never goes negative.
    float ratio = c.warp;
    if (numTaps == 8)
        ratio = c.warp * c.warp;
    else if (numTaps == 4)
        ratio = c.warp * c.warp * c.warp * c.warp;

    network.lfoA = c.lfoA;
    network.lfoB = c.lfoB;
    network.depth = c.depth;

    // Each tap waits on the one before it: a chain of dependent multiplies
    // that nothing else can run beside.  Once the smoothing has settled the
    // chain gives the same taps every block, so it runs only when what it
    // starts from has changed, bit for bit.
    const TapChainStart start { c.delay, ratio, c.depth, numTaps };
    if (tapsWorkedOut && std::memcmp (&start, &tapsWorkedOutFrom, sizeof (start)) == 0)
        return;

    network.tap[0] = std::max (c.delay, c.depth);
    for (int k = 1; k < numTaps; ++k)
        network.tap[k] = std::max (network.tap[k - 1] * ratio, c.depth);
    tapsWorkedOutFrom = start;
    tapsWorkedOut = true;
}
} // namespace kestrune
