#pragma once

#include "reference/Coefficients.h"

#include <cstdint>

namespace kestrune::reference
{
/** What moves once per block, before a network runs: the LFO and the three
    smoothed settings, and from them the tap delays of the lines.

    The LFO is a phase counter that wraps at 2^32: its top 8 bits pick one
    of 256 steps of a sine table and its low 24 bits interpolate to the
    next.  The sine and the cosine (the table read a quarter cycle ahead)
    pass a one-pole low-pass with its corner at 0.25 Hz, which also softens
    fast modulation.  Delay, warp ratio and depth glide to their targets
    with a 300 ms one-pole smoother.  The taps shrink by the warp ratio
    from line to line, never below the depth, so that a tap plus an LFO
    offset (at most the depth either way) is never negative. */
struct ControlStep
{
    ControlStep() noexcept;

    /** Moves everything on by one block and works out the first numTaps
        tap delays (16, 8 or 4, spread to span the range of sixteen). */
    void run (const Coefficients&, int numTaps) noexcept;

    /** Smoothing per block: delay, warp and depth; the LFO. */
    float paramSmooth = 0.0f, lfoSmooth = 0.001f;

    std::uint32_t lfoPhase = 0;
    float delay = 0.0f, warp = 0.0f, depth = 0.0f; // smoothed, samples and a ratio
    float lfoA = 0.0f, lfoB = 0.0f;                // smoothed sine and cosine

    float tapDelay[16] {};   // per line, samples
    float modulation[16] {}; // per line, the LFO offset each mode adds to its tap

    /** Smoothing coefficients for a sample rate: a 300 ms time constant and a
        0.25 Hz corner at one step per 32 samples. */
    static float parameterSmoothingAt (float sampleRate) noexcept;
    static float lfoSmoothingAt (float sampleRate) noexcept;

private:
    /** The table's sine at a phase, interpolated between two of its steps. */
    float sineAt (std::uint32_t phase) const noexcept;

    float sineSteps[257] {}; // a cycle in 256 steps, and the first again
};
} // namespace kestrune::reference
