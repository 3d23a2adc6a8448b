#pragma once

#include "engine/AudioBlock.h"
#include "engine/BlockCoefficients.h"
#include "engine/LineSet.h"

namespace kestrune
{
struct NetworkKernels;

/** The signal state every mode's network works on, once per block step.

    The frame fills in the control values (LFO, depth, tap delays) and the
    loops' coefficients of this block's snapshot before it calls the mode's
    block step; the mode
    sets its modulation offsets, wires its lines with the building blocks of
    engine/NetworkShapes.h and leaves its left and right wet signals in
    channel blocks 0 and 1; the frame then hands them to the output stage
    and moves the lines on.

    The output stage is a pair of recursive filters, one sample after
    another: alone it would leave the processor waiting on each step.  So it
    runs when the next block step reads its lines (readLines does both at
    once, the reads keeping the processor busy while the filters wait), or
    on its own when its samples are about to be played and no block step
    has come.  Either way it gives the very same samples, with the
    coefficients of the block step that handed it over.
*/
struct Network
{
    static constexpr int numBlocks = 16;

    AudioBlock channelBlocks[numBlocks] {}; // per channel; 0 and 1 are the wet accumulators
    AudioBlock input[2] {};                 // the input gathered for the next block step
    AudioBlock wet[2] {};                   // the wet signal being played
    AudioBlock lineBlocks[numBlocks] {};    // per line, carrying the loops from block to block
    LineSet lines;

    // This block step's control values.
    float lfoA = 0.0f, lfoB = 0.0f;  // smoothed LFO, sine and cosine
    float depth = 0.0f;              // smoothed modulation depth, samples
    float tap[LineSet::numLines] {}; // tap delays, samples
    float modulation[LineSet::numLines] {};

    // This block step's feedback gains and rotation.
    LoopCoefficients loop;

    // A tiny offset of alternating sign added to the input keeps the loops
    // and filters out of the subnormal range once the input falls silent,
    // without adding a lasting DC component.  Clearing never touches it.
    float antiDenormal[2] { 1e-15f, 1e-15f };

    // The output stage's filter states, left and right.
    float lowCutState[2] {}, highCutState[2] {};

    /** A block step's wet signals waiting for the output stage. */
    struct PendingOutput
    {
        bool pending = false;
        // Left and right side by side, sample by sample, so that the
        // filters take each sample's pair in one load.
        alignas (blockAlignment) float frames[blockLength][2] {};
        // The stage of the signals held now runs on inUse, while the block
        // step after reads its snapshot straight into incoming, which hold
        // then puts in use (one copy of 24 bytes).
        OutputStageCoefficients inUse, incoming;

        /** Those of the block step that handed the signals over. */
        const OutputStageCoefficients& coefficients() const noexcept { return inUse; }

        /** Where the block step now running puts its own. */
        OutputStageCoefficients& next() noexcept { return incoming; }

        /** Takes a block step's signals, with the coefficients it put in next(). */
        void hold (const AudioBlock& left, const AudioBlock& right) noexcept
        {
            for (int k = 0; k < blockLength; ++k)
            {
                frames[k][0] = left.samples[k];
                frames[k][1] = right.samples[k];
            }
            inUse = incoming;
            pending = true;
        }

        void hold (const AudioBlock& left, const AudioBlock& right, const OutputStageCoefficients& stage) noexcept
        {
            next() = stage;
            hold (left, right);
        }
    } output;

    /** The vector code this network runs on (SSE2, AVX2 or AVX-512). */
    const NetworkKernels* kernels = nullptr;

    /** Zeroes the blocks and the filter states (not the lines). */
    void resetBlocks() noexcept
    {
        for (auto& block : channelBlocks)
            block.clear();
        for (auto& block : input)
            block.clear();
        for (auto& block : wet)
            block.clear();
        for (auto& block : lineBlocks)
            block.clear();
        lowCutState[0] = lowCutState[1] = 0.0f;
        highCutState[0] = highCutState[1] = 0.0f;
        output.pending = false;
    }
};
} // namespace kestrune
