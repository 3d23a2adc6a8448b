#pragma once

#include <cstdint>

namespace kestrune::reference
{
/** What the networks, the control step and the frame read, worked out from
    the real value of one parameter at a time.

    Every formula runs in single precision in the order it is written.  A
    sine, cosine, exponential or logarithm takes its argument as a float,
    is evaluated in double and is rounded to float once; where a small
    coefficient is one minus an exponential, the difference is taken before
    that rounding, or the coefficient would keep only four or five digits. */
struct Coefficients
{
    float sampleRate = 48000.0f;

    // Delay time: in milliseconds, or a note value at the host's tempo.
    int syncMode = 0;         // 0 milliseconds, 1 straight, 2 dotted, 3 triplet
    int noteIndex = 0;        // 0 1/64 .. 6 4/4
    float hostTempo = 120.0f; // until a host tells its own
    float delayMs = 300.0f;   // the delay in use
    float shownDelayMs = 300.0f;
    float delayTarget = 14400.0f; // what the smoothed delay glides to, samples

    float wet = 0.7071f, dry = 0.7071f;
    float feedbackLinear = 0.5f, feedbackSqrt = 0.70710678f, feedbackAllpass = 0.5f;
    float rotationSine = 0.0f, rotationCosine = 1.0f, rotationNegativeSine = -0.0f;
    float widthA = 1.0f, widthB = 0.0f;
    // The low cut y = b x + s, s = c x - a y passes everything until LowCut
    // is first set.
    float lowCutA = 0.0f, lowCutB = 1.0f, lowCutC = 0.0f;
    float highCutG = 1.0f;
    float modRate = 0.5f;
    std::int32_t lfoIncrement = 0; // LFO phase units per block
    float depthTarget = 50.0f;     // samples
    float warpTarget = 1.0f;       // ratio between neighbouring taps

    int mode = 0; // the mode index Mode selects (may lie beyond the modes)
    float previousClear = 0.0f;
    std::uint32_t clearsAskedFor = 0;

    /** Takes the real value of parameter `index` (0..13) into the
        coefficients it drives. */
    void take (int index, float value) noexcept;

    /** The tempo step of a callback: a new tempo moves a synced delay; the
        delay in use becomes the smoother's target either way. */
    void takeHostTempo (float beatsPerMinute) noexcept;

    /** The LFO's step per block for the ModRate last taken, at this rate. */
    void workOutLfoIncrement() noexcept;

private:
    void workOutSyncedDelay() noexcept;
    void aimDelayAtTime() noexcept;
};
} // namespace kestrune::reference
