// From parameter values to the coefficients the networks read.
//
// Every formula runs in single precision in the order written, with the
// rounding rules of engine/CoefficientFormulas.h, so a given parameter value
// gives the same coefficient bit for bit everywhere.

#include "engine/ReverbEngine.h"

#include "engine/CoefficientFormulas.h"
#include "engine/DelaySyncTable.h"
#include "engine/WholeNumbers.h"
#include "engine/modes/ModeTable.h"

#include <algorithm>
#include <cmath>

namespace kestrune
{
namespace
{
constexpr float pi = 3.14159265f;
} // namespace

void ReverbEngine::updateParameter (int index) noexcept
{
    const float value = slots[index].value;

    switch (index)
    {
        case mixIndex:
        case widthIndex:
            updateStereoImage (index, value);
            break;
        case delaySyncIndex:
        case delayNoteIndex:
        case delayMsIndex:
        case delayWarpIndex:
            updateDelayTime (index, value);
            break;
        case feedbackIndex:
            updateLoopGains (value);
            break;
        case densityIndex:
            setRotationAngle (value * 0.005f * pi * 0.5f);
            break;
        case lowCutIndex:
        case highCutIndex:
            updateFilters (index, value);
            break;
        case modRateIndex:
        case modDepthIndex:
            updateModulation (index, value);
            break;
        case clearIndex:
            updateClearSwitch (value);
            break;
        case modeIndex:
            switchMode (value);
            break;
        default:
            break;
    }
}

void ReverbEngine::updateStereoImage (int index, float value) noexcept
{
    auto& c = coefficients;
    if (index == mixIndex)
    {
        // Equal-power crossfade between dry and wet.
        const float angle = value * 0.01f * pi * 0.5f;
        c.wetGain = formulas::sine (angle);
        c.dryGain = formulas::cosine (angle);
        return;
    }

    // +100 % keeps the channels, 0 % sums them, -100 % swaps them.
    const float w = value / 100.0f;
    const float angle = (w * 0.5f + 0.5f) * pi * 0.5f;
    c.widthA = formulas::sine (angle);
    c.widthB = formulas::cosine (angle);
}

void ReverbEngine::updateDelayTime (int index, float value) noexcept
{
    auto& c = coefficients;
    switch (index)
    {
        case delaySyncIndex:
            c.syncMode = choiceIndexOf (value, 1);
            updateSyncedDelay();
            break;

        case delayNoteIndex:
            c.noteIndex = choiceIndexOf (value, 0);
            updateSyncedDelay();
            break;

        case delayMsIndex:
            c.delayTimeMs = value;
            setDelayTargetFromTime();
            break;

        case delayWarpIndex:
            c.warpTarget = formulas::warpRatio (value);
            break;

        default:
            break;
    }
}

void ReverbEngine::updateLoopGains (float feedbackPercent) noexcept
{
    auto& c = coefficients;

    // Never exactly zero, so the loops always carry a trace of signal
    // and never fall into denormals; 100 % rounds to exactly 1.
    c.feedbackLinear = feedbackPercent * 0.01f * 0.99999988f + 1e-7f;
    // A host value below 0 has no meaning here; its square root would
    // be not a number and would never leave the loop.
    c.feedbackSqrt = std::sqrt (std::max (feedbackPercent * 0.01f, 0.0f)) * 0.99999988f + 1e-7f;
    c.feedbackAllpass = feedbackPercent * 0.0091f + 1e-7f;
}

void ReverbEngine::updateFilters (int index, float value) noexcept
{
    auto& c = coefficients;
    const float fs = c.sampleRate;

    if (index == highCutIndex)
    {
        c.highCut = formulas::highCutCoefficient (value, fs);
        return;
    }

    // y[n] = x[n] - x[n-1] - k y[n-1]: a = k, b = 1, c = -1.
    const float k = formulas::lowCutCoefficient (value, fs);
    c.lowCut = k;
    c.lowCutA = k;
    c.lowCutB = 1.0f;
    c.lowCutC = -1.0f;
}

void ReverbEngine::updateModulation (int index, float value) noexcept
{
    auto& c = coefficients;
    if (index == modRateIndex)
    {
        c.modRate = value;
        updateLfoIncrement();
        return;
    }

    c.depthTarget = formulas::modulationDepth (value, c.sampleRate);
}

void ReverbEngine::updateClearSwitch (float value) noexcept
{
    // Every crossing of the middle, either way, clears the engine once.
    auto& c = coefficients;
    const float previous = c.previousClear;
    if (value < 0.5f && previous >= 0.5f)
        requestClear();
    if (value >= 0.5f && previous < 0.5f)
        requestClear();
    c.previousClear = value;
}

void ReverbEngine::switchMode (float value) noexcept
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
}

void ReverbEngine::updateSyncedDelay() noexcept
{
    auto& c = coefficients;
    const float wholeNotes = noteValueAt (c.noteIndex).wholeNotes;
    const auto& kind = syncKindAt (c.syncMode);
    if (! kind.followsTempo())
        return;

    // A beat lasts 60 / tempo seconds; the note lasts its share of a whole
    // note of this kind (4 beats straight, 6 dotted, 8/3 as a triplet).
    const float beat = 60.0f / c.hostTempo.get();
    const float ms = beat * wholeNotes * 1000.0f * kind.wholeNoteBeats / kind.wholeNoteDivisor;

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
    coefficients.lfoIncrement = truncateSaturating (formulas::lfoIncrement (coefficients.modRate.get(), coefficients.sampleRate.get()));
}
} // namespace kestrune
