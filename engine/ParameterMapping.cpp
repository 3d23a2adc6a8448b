// From parameter values to the coefficients the networks read.
//
// Every formula runs in single precision in the order written; sine, cosine
// and exponential are taken in double precision and rounded to float, so a
// given parameter value gives the same coefficient bit for bit everywhere.

#include "engine/ReverbEngine.h"

#include <algorithm>
#include <cmath>

namespace kestrune
{
namespace
{
constexpr float pi = 3.14159265f;

float sinf64 (float x) noexcept { return static_cast<float> (std::sin (static_cast<double> (x))); }
float cosf64 (float x) noexcept { return static_cast<float> (std::cos (static_cast<double> (x))); }
float expf64 (float x) noexcept { return static_cast<float> (std::exp (static_cast<double> (x))); }

/** Truncation toward zero that saturates instead of overflowing, for values
    a host pushed far outside their range. */
int truncateToInt (double x) noexcept
{
    if (! (x > -2147483648.0))
        return x != x ? 0 : -2147483647 - 1;
    if (x >= 2147483647.0)
        return 2147483647;
    return static_cast<int> (x);
}

/** A choice number from a real value: floor, less an offset, at least 0. */
int choiceFrom (float value, int offset) noexcept
{
    const double choice = std::floor (static_cast<double> (value)) - offset;
    return std::max (0, truncateToInt (choice));
}
} // namespace

void ReverbEngine::updateParameter (int index) noexcept
{
    auto& c = coefficients;
    const float value = parameters[index].value;
    const float fs = c.sampleRate;

    switch (index)
    {
        case mixIndex:
        {
            // Equal-power crossfade between dry and wet.
            const float angle = value * 0.01f * pi * 0.5f;
            c.wetGain = sinf64 (angle);
            c.dryGain = cosf64 (angle);
            break;
        }

        case delaySyncIndex:
            c.syncMode = choiceFrom (value, 1);
            updateSyncedDelay();
            break;

        case delayNoteIndex:
            c.noteIndex = choiceFrom (value, 0);
            updateSyncedDelay();
            break;

        case delayMsIndex:
            c.delayTimeMs = value;
            setDelayTargetFromTime();
            break;

        case delayWarpIndex:
        {
            // The cube keeps the first half of the control subtle; at 100 % the
            // ratio between neighbouring taps is 1 - 0.7071^3.
            const auto b = static_cast<float> (static_cast<double> (value) * 0.007071);
            c.warpTarget = 1.0f - b * b * b;
            break;
        }

        case clearIndex:
        {
            // Every crossing of the middle, either way, clears the engine once.
            const float previous = c.previousClear;
            if (value < 0.5f && previous >= 0.5f)
                requestClear();
            if (value >= 0.5f && previous < 0.5f)
                requestClear();
            c.previousClear = value;
            break;
        }

        case feedbackIndex:
            // Never exactly zero, so the loops always carry a trace of signal
            // and never fall into denormals; 100 % rounds to exactly 1.
            c.feedbackLinear = value * 0.01f * 0.99999988f + 1e-7f;
            // A host value below 0 has no meaning here; its square root would
            // be not a number and would never leave the loop.
            c.feedbackSqrt = std::sqrt (std::max (value * 0.01f, 0.0f)) * 0.99999988f + 1e-7f;
            c.feedbackAllpass = value * 0.0091f + 1e-7f;
            break;

        case densityIndex:
            setRotationAngle (value * 0.005f * pi * 0.5f);
            break;

        case widthIndex:
        {
            // +100 % keeps the channels, 0 % sums them, -100 % swaps them.
            const float w = value / 100.0f;
            const float angle = (w * 0.5f + 0.5f) * pi * 0.5f;
            c.widthA = sinf64 (angle);
            c.widthB = cosf64 (angle);
            break;
        }

        case lowCutIndex:
        {
            // Bilinear-style first-order high-pass: pole at (C - 1)/(C + 1).
            const float f = std::max (value, 5.0f);
            const auto x = static_cast<float> (1.0 / (static_cast<double> (f) * 6.28318));
            const float bigC = (2.0f * fs) * x;
            const float k = (1.0f - bigC) / (1.0f + bigC);
            c.lowCut = k;
            for (auto& filter : lowCutFilters)
                filter.setCoefficient (k);
            break;
        }

        case highCutIndex:
            // One-pole low-pass with a time constant of 1 / (2 pi f).
            c.highCut = 1.0f - expf64 (value * (-6.2831855f) / fs);
            break;

        case modRateIndex:
            c.modRate = value;
            updateLfoIncrement();
            break;

        case modDepthIndex:
        {
            // In samples: 500 at 48 kHz and full depth (about 10.4 ms at any
            // rate), rising with the square of the setting.
            const float amount = value * 0.01f;
            c.depthTarget = (fs / 48000.0f) * (amount * amount * 500.0f);
            break;
        }

        case modeIndex:
        {
            const int mode = choiceFrom (value, 1);
            modeReady = false;

            // Publish the mode together with a clear request as one word, so
            // that the audio thread never runs the new network on old state.
            auto word = modeAndClears.load (std::memory_order_relaxed);
            std::uint64_t next;
            do
            {
                const auto clears = static_cast<std::uint32_t> (static_cast<std::uint32_t> (word) + 1u);
                next = (static_cast<std::uint64_t> (static_cast<std::uint32_t> (mode)) << 32) | clears;
            } while (! modeAndClears.compare_exchange_weak (word, next, std::memory_order_release, std::memory_order_relaxed));

            updateLfoIncrement();
            modeReady = true;
            setDelayTargetFromTime();
            break;
        }

        default:
            break;
    }
}

void ReverbEngine::updateSyncedDelay() noexcept
{
    auto& c = coefficients;
    const int note = c.noteIndex;

    float factor = 1.0f;
    if (note <= 0)      factor = 1.0f / 64.0f;
    else if (note == 1) factor = 1.0f / 32.0f;
    else if (note == 2) factor = 1.0f / 16.0f;
    else if (note == 3) factor = 1.0f / 8.0f;
    else if (note == 4) factor = 1.0f / 4.0f;
    else if (note == 5) factor = 1.0f / 2.0f;

    const float beat = 60.0f / c.hostTempo.get();
    const int sync = c.syncMode;

    float ms;
    if (sync >= 3)
        ms = beat * factor * 1000.0f * 8.0f / 3.0f;
    else if (sync == 2)
        ms = beat * factor * 1000.0f * 6.0f;
    else if (sync == 1)
        ms = beat * factor * 1000.0f * 4.0f;
    else
        return;

    // Written so that a tempo that is not a number also falls back to the
    // longest delay instead of poisoning the lines.
    c.delayTimeMs = ms < 2000.0f ? ms : 2000.0f;
}

void ReverbEngine::applyHostTempo (float beatsPerMinute) noexcept
{
    auto& c = coefficients;
    if (! (beatsPerMinute == c.hostTempo.get()))
    {
        c.hostTempo = beatsPerMinute;
        if (c.syncMode > 0)
            updateSyncedDelay();
    }
    setDelayTargetFromTime();
}

void ReverbEngine::setDelayTargetFromTime() noexcept
{
    auto& c = coefficients;
    const float ms = c.delayTimeMs;
    c.delayTimeCopy = ms;
    c.delayTarget = ms * c.sampleRate.get() / 1000.0f;
}

void ReverbEngine::setRotationAngle (float angle) noexcept
{
    coefficients.densityAngle = angle;
    const float s = sinf64 (angle);
    const float co = cosf64 (angle);
    for (auto& rotation : rotations)
        rotation.setAngle (s, co);
}

void ReverbEngine::updateLfoIncrement() noexcept
{
    // One LFO cycle is 2^32 phase units, advanced once per 32-sample block.
    const float increment = coefficients.modRate.get() * 256.0f / (coefficients.sampleRate.get() / 32.0f) * 16777216.0f;
    coefficients.lfoIncrement = truncateToInt (increment);
}
} // namespace kestrune
