// From parameter values to the coefficients the networks read.
//
// Every formula runs in single precision in the order written, with the
// rounding rules of engine/CoefficientFormulas.h, so a given parameter value
// gives the same coefficient bit for bit everywhere.

#include "engine/ReverbEngine.h"

#include "engine/CoefficientFormulas.h"
#include "engine/modes/ModeTable.h"

#include <algorithm>
#include <cmath>

namespace kestrune
{
namespace
{
constexpr float pi = 3.14159265f;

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
    const float value = slots[index].value;
    const float fs = c.sampleRate;

    switch (index)
    {
        case mixIndex:
        {
            // Equal-power crossfade between dry and wet.
            const float angle = value * 0.01f * pi * 0.5f;
            c.wetGain = formulas::sine (angle);
            c.dryGain = formulas::cosine (angle);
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
            c.warpTarget = formulas::warpRatio (value);
            break;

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
            c.widthA = formulas::sine (angle);
            c.widthB = formulas::cosine (angle);
            break;
        }

        case lowCutIndex:
        {
            // y[n] = x[n] - x[n-1] - k y[n-1]: a = k, b = 1, c = -1.
            const float k = formulas::lowCutCoefficient (value, fs);
            c.lowCut = k;
            c.lowCutA = k;
            c.lowCutB = 1.0f;
            c.lowCutC = -1.0f;
            break;
        }

        case highCutIndex:
            c.highCut = formulas::highCutCoefficient (value, fs);
            break;

        case modRateIndex:
            c.modRate = value;
            updateLfoIncrement();
            break;

        case modDepthIndex:
            c.depthTarget = formulas::modulationDepth (value, fs);
            break;

        case modeIndex:
        {
            const int mode = modeIndexForValue (value);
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
    // Every rotation of every butterfly turns by the same angle.
    coefficients.densityAngle = angle;
    const float s = formulas::sine (angle);
    coefficients.rotationSine = s;
    coefficients.rotationCosine = formulas::cosine (angle);
    coefficients.rotationNegativeSine = -s;
}

void ReverbEngine::updateLfoIncrement() noexcept
{
    coefficients.lfoIncrement = truncateToInt (formulas::lfoIncrement (coefficients.modRate.get(), coefficients.sampleRate.get()));
}
} // namespace kestrune
