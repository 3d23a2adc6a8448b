#pragma once

#include "engine/Network.h"
#include "engine/kernels/NetworkKernels.h"

/** The shapes that several modes share, built from the kernels: the echo
    network, the two allpass-cascade modulation patterns and the removal of a
    cascade's undelayed part. */
namespace kestrune::shapes
{
/** sin and cos of k pi / 8, k = 0..15 (angles formed in single precision,
    sine and cosine taken in double): they spread the LFO over the lines. */
struct PhaseTables
{
    float sine[16], cosine[16];
    PhaseTables() noexcept;
};
extern const PhaseTables phaseTables;

inline float phaseSine (int k) noexcept { return phaseTables.sine[k]; }
inline float phaseCosine (int k) noexcept { return phaseTables.cosine[k]; }

/** The echo network of the single-echo modes: lines 0..numLines-1 fed with
    the loop and the input (left to even lines, right to odd), read after
    their write, tapped to left (even) and right (odd), then mixed by the
    butterfly and carried to the next block in the line blocks.  The wet
    signals are scaled by the echo output gain. */
void runEchoNetwork (Network&, int numLines, float tapGain) noexcept;

/** LFO offsets of the four-channel allpass modes: line n = stage j + 4
    channel k; a stage's four channels see the LFO a quarter cycle apart
    (+A, +B, -A, -B for stage 0). */
void setQuarterPhaseModulation (Network&) noexcept;

/** LFO offsets of the two-channel allpass modes: pair s at phase s 45
    degrees, its two lines moving in opposite directions. */
void setOpposedPairModulation (Network&) noexcept;

/** q_k = q_k - c^stages x_k for left and right: removes the undelayed part
    that a cascade of allpass stages lets through (each passes -c). */
void removeFeedThrough (Network&, float c, int stages) noexcept;
} // namespace kestrune::shapes
