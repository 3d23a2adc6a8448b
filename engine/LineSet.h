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

    /** Where a line's first block goes: at indices blockLength - 1 down to
        0.  Lines at any usable rate are a whole number of blocks long, so
        every block after it fills one aligned run of blockLength samples
        too, two whole cache lines that no other block shares. */
    static constexpr int firstWriteIndex = blockLength - 1;

    AlignedSamples samples; // numLines * stride
    int size = 0;
    int mask = 0;
    int stride = 0; // size + guard
    int writeIndex[numLines] {};
    float allpassState[numLines] {};
    float previousDelay[numLines] {};

    /** Lines of 32768 samples at the first write index; every last read
        delay 100 samples. */
    LineSet();

    /** Sizes every line to hold two seconds at the sample rate (a power of
        two).  Reallocates, and so runs only when the rate changes; an
        unchanged size keeps everything.  A new size starts silent at the
        first write index.  If the memory cannot be had, the old lines stay. */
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

    /** Interpolation coefficients for 256 fractional delays (fraction i/256),
        allpassCoefficient of each (engine/AllpassCoefficient.h). */
    static const float* coefficientTable() noexcept;
};

} // namespace kestrune
