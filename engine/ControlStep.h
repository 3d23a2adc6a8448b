#pragma once

#include "engine/BlockCoefficients.h"
#include "engine/Network.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// The control step's few values glide side by side but each on its own
// terms; packing them into vectors costs GCC more shuffles than the
// arithmetic it saves, once a block.  Either way every value is worked out
// by the same single operations, so the samples are the same.
#if defined(__GNUC__) && ! defined(__clang__)
 #define KESTRUNE_SCALAR_STEP __attribute__ ((optimize ("no-tree-slp-vectorize")))
#else
 #define KESTRUNE_SCALAR_STEP
#endif

namespace kestrune
{
/** The control step's state, carried from block to block on the audio
    thread. */
struct ControlState
{
    float paramSmooth = 0.0f, lfoSmooth = 0.001f;  // one-pole coefficients per block
    std::uint32_t lfoPhase = 0;                    // 2^32 units a cycle
    float delay = 0.0f, warp = 0.0f, depth = 0.0f; // smoothed: samples, ratio, samples
    float lfoA = 0.0f, lfoB = 0.0f;                // smoothed LFO, sine and cosine
};

/** Whether the control step can spread a mode's taps: the taps of n lines
    shrink by the warp to the power 16 / n, so that the last always lands
    where the sixteenth would, and that power is worked out for these
    counts alone. */
constexpr bool canSpreadTaps (int numTaps) noexcept
{
    return numTaps == 16 || numTaps == 8 || numTaps == 4;
}

/** The start of every block step: the LFO moves on by one block, the
    depth, warp and delay glide one step towards their targets, and the tap
    delays follow from them.  Everything it does is one multiply-add or so
    per value and block; the network's vectors then run on what it leaves
    in the network.
*/
class ControlStep
{
public:
    /** The LFO's sine table; the smoothers for a starting sample rate, the
        LFO's with a round value until the rate first changes. */
    explicit ControlStep (float sampleRate) noexcept;

    /** The smoothing coefficients for a new sample rate. */
    void setSampleRate (float sampleRate) noexcept;

    /** One block's step towards the targets, for a mode with numTaps taps
        (canSpreadTaps): the LFO, depth and tap delays go to the network. */
    inline void run (const ControlTargets&, int numTaps, Network&) noexcept;

    /** Moves the smoothed delay and warp straight to values (no glide). */
    void snapDelayAndWarp (float delay, float warp) noexcept;

    /** Moves the smoothed delay alone, as a new sample rate does. */
    void snapDelay (float delay) noexcept { state.delay = delay; }

    const ControlState& getState() const noexcept { return state; }

private:
    ControlState state;
    float sineTable[257] {};

    /** What the last taps were worked out from. */
    struct TapChainStart
    {
        float delay, ratio, depth;
        int numTaps;
    };
    TapChainStart tapsWorkedOutFrom {};
    bool tapsWorkedOut = false;
};
// Written here, so that the frame's block step compiles it in: it runs once
// a block, and a call would cost as much as some of its values.
KESTRUNE_SCALAR_STEP inline void ControlStep::run (const ControlTargets& targets, int numTaps, Network& network) noexcept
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
