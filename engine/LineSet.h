#pragma once

#include "engine/AudioBlock.h"

namespace kestrune
{
/** The sixteen delay lines, side by side in one allocation.

    Each line is a circular buffer of the same power-of-two size, written a
    block at a time with the newest sample at the lowest index: block sample
    k lands at writeIndex - k, so "d samples ago" is simply writeIndex - k + d,
    wrapped with the mask.  Keeping the lines in one array lets a vector of
    sixteen lanes, one per line, read all of them at once: line n starts at
    n * stride.  Every line is read with first-order allpass interpolation,
    whose state and last read delay live here too.

    The interpolation reads each sample together with the one after it, and
    the one after the last is the first.  So that a read never has to wrap
    between the two, every line keeps a copy of its first sample just past
    its last (writeLine keeps it current); the stride leaves room for it and
    keeps every line on a cache-line boundary.
*/
struct LineSet
{
    static constexpr int numLines = 16;

    static constexpr int guard = 16; // floats between lines: the copy of sample 0, then padding

    AlignedSamples samples; // numLines * stride
    int size = 0;
    int mask = 0;
    int stride = 0; // size + guard
    int writeIndex[numLines] {};
    float allpassState[numLines] {};
    float previousDelay[numLines] {};

    /** Lines of 32768 samples; every last read delay 100 samples. */
    LineSet();

    /** Sizes every line to hold two seconds at the sample rate (a power of
        two).  Reallocates, and so runs only when the rate changes; an
        unchanged size keeps everything.  A new size starts silent at write
        index 0.  If the memory cannot be had, the old lines stay. */
    void resize (int sampleRate);

    /** Silences every line; write indices and last delays are kept. */
    void clear() noexcept;

    float* line (int n) noexcept { return samples.get() + static_cast<std::size_t> (n) * static_cast<std::size_t> (stride); }
    const float* line (int n) const noexcept { return samples.get() + static_cast<std::size_t> (n) * static_cast<std::size_t> (stride); }

    /** Moves the write position of lines 0..count-1 on by one block. */
    void advance (int count) noexcept
    {
        for (int n = 0; n < count; ++n)
            writeIndex[n] = (writeIndex[n] - blockLength) & mask;
    }

    /** The largest magnitude held in line n: 0 for a silent line. */
    float peakMagnitude (int n) const noexcept;

    /** Interpolation coefficients for 256 fractional delays (fraction i/256). */
    static const float* coefficientTable() noexcept;
};

/** Asks the memory system early for what lines 0..count-1 will read and
    write two block steps from now.  A line's read region was written a
    whole delay ago, and its write region last a whole line ago: with
    sixteen lines that is two sets of sixteen streams through several
    megabytes, more than the processor's own prefetchers follow, so
    every block step would otherwise wait on memory.  The read position
    assumes the last read delay (the delay moves by a fraction of a
    sample per block).  Touches no value. */
inline void prefetchAhead (const LineSet& lines, int count) noexcept
{
    constexpr int ahead = 2 * blockLength;
    constexpr int floatsPerCacheLine = 16;

    for (int n = 0; n < count; ++n)
    {
        const float* data = lines.line (n);
        const int writeStart = lines.writeIndex[n] - ahead - (blockLength - 1); // the lowest index that step writes
        const int readStart = writeStart + static_cast<int> (lines.previousDelay[n]);

        for (int offset = 0; offset <= blockLength + 1; offset += floatsPerCacheLine)
            __builtin_prefetch (data + ((readStart + offset) & lines.mask), 0, 3);
        for (int offset = 0; offset < blockLength; offset += floatsPerCacheLine)
            __builtin_prefetch (data + ((writeStart + offset) & lines.mask), 1, 3);
    }

    // GCC counts a prefetch as having no effect, finds this function pure
    // and, its result being void, drops every call to it.  An empty volatile
    // statement is an effect it must keep.
    asm volatile ("");
}
} // namespace kestrune
