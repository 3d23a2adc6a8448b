#pragma once

#include <atomic>
#include <cstdint>

/** Silences a block whose level is implausibly high.

    A runaway network (full feedback on a loud input, a host feeding garbage)
    can reach levels that hurt ears and speakers.  The guard measures the RMS
    of each output channel over the block and mutes both channels if either is
    above +12 dB relative to full scale.  It keeps no memory: the next block
    passes again if it is within the limit.

    It counts the frames it has muted, so that an offline render can say how
    much of its output went silent this way.  The count is a relaxed atomic:
    one lock-free addition per muted block on the audio thread, readable
    from any thread, and ordered with nothing else.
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

    /** The frames muted since construction. */
    std::int64_t framesMuted() const noexcept { return mutedFrameCount.load (std::memory_order_relaxed); }

private:
    static_assert (std::atomic<std::int64_t>::is_always_lock_free, "the audio thread may not take a lock to count");
    std::atomic<std::int64_t> mutedFrameCount { 0 };
};
