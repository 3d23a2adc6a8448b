#pragma once

#include "engine/BlockCoefficients.h"

#include <cstdint>

namespace kestrune
{
struct Network;

/** The control step's state, carried from block to block on the audio
    thread. */
struct ControlState
{
    float paramSmooth = 0.0f, lfoSmooth = 0.001f; // one-pole coefficients per block
    std::uint32_t lfoPhase = 0;                   // 2^32 units a cycle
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
    void run (const ControlTargets&, int numTaps, Network&) noexcept;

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
} // namespace kestrune
