#pragma once

#include "reference/AudioBlock.h"

namespace kestrune::reference
{
/** A circular delay line read with first-order allpass interpolation.

    Samples are written a block at a time, newest at the lowest index: block
    sample k lands at writeIndex - k, so "d samples ago" is simply
    writeIndex - k + d.  The size is a power of two, so every index wraps with
    a mask.  Reading ramps the delay linearly across the block from the last
    block's delay to the new target, which is what lets the modulated lines
    glide without clicks; the allpass interpolation keeps the spectrum flat
    where a linear interpolation would dull the repeats.
*/
class DelayLine
{
public:
    DelayLine();

    /** Stores 32 samples ending at the write index (newest first). */
    void writeBlock (const AudioBlock& x) noexcept;

    /** Reads 32 samples whose delay ramps from the previous target to this one. */
    void readBlock (AudioBlock& out, float targetDelay, float gain, float rampFactor) noexcept;

    /** One read of a batch: which line, into which block, to which delay. */
    struct BlockRead
    {
        DelayLine* line;
        AudioBlock* out;
        float targetDelay;
    };

    /** Several readBlock calls at once (up to 16 distinct lines), with the
        very same arithmetic per line.  The interpolating read is a serial
        recursion within each line; interleaving the lines lets the processor
        work on all of them at the same time instead of waiting on each. */
    static void readBlocks (const BlockRead* reads, int count, float gain, float rampFactor) noexcept;

    /** Moves the write position on by one block. */
    void advance() noexcept { writeIndex = (writeIndex - blockLength) & mask; }

    /** Silences the line; the write index and the last delay are kept. */
    void clear() noexcept;

    /** Sizes the line to hold two seconds at the given rate (a power of two).
        Reallocates, and so runs only when the sample rate changes. */
    void resize (int sampleRate);

    int getSize() const noexcept { return size; }

    /** The largest magnitude held in the line: 0 for a silent line. */
    float peakMagnitude() const noexcept;
    int getWriteIndex() const noexcept { return writeIndex; }
    float getPreviousDelay() const noexcept { return previousDelay; }

    /** Interpolation coefficients for 256 fractional delays (fraction i/256). */
    static const float* coefficientTable() noexcept;

private:
    AlignedSamples buffer;
    int writeIndex = 0;
    int mask = 0;
    float allpassState = 0.0f;
    float previousDelay = 100.0f;
    int size = 0;

    AudioBlock rampedDelay, coefficients;
    int readIndex[blockLength] {};
};
} // namespace kestrune::reference
