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

    /** What one pass over a block finds: each channel's sum of squares. */
    struct Measurement
    {
        double sumLeft = 0.0, sumRight = 0.0;
        int n = 0;

        /** Whether every sample measured was a finite number.  A NaN makes
            its channel's sum NaN and an infinity makes it infinite, while
            finite floats, squared and summed in double precision, stay far
            below the largest double however many there are. */
        bool allFinite() const noexcept;
    };

    /** Reads n samples of both channels once. */
    static Measurement measure (const float* left, const float* right, int n) noexcept;

    /** Judges the measured block and, if needed, silences it. */
    void apply (const Measurement&, float* left, float* right) noexcept;

    /** Measures and, if needed, silences n samples of both channels. */
    void apply (float* left, float* right, int n) noexcept { apply (measure (left, right, n), left, right); }
};
