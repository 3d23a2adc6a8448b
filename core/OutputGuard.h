#pragma once

/** Silences a block whose level is implausibly high.

    A runaway network (full feedback on a loud input, a host feeding garbage)
    can reach levels that hurt ears and speakers.  The guard measures the RMS
    of each output channel over the block and mutes both channels if either is
    above +12 dB relative to full scale.  It keeps no memory: the next block
    passes again if it is within the limit.
*/
struct OutputGuard
{
    bool muted = false;
    float levelLeftDb = 0.0f, levelRightDb = 0.0f;
    float threshold = 0.0f;

    OutputGuard();

    /** Measures and, if needed, silences n samples of both channels. */
    void apply (float* left, float* right, int n) noexcept;
};
