// From parameter values to the coefficients the networks read.
//
// Every formula runs in single precision in the order written, with the
// rounding rules of engine/CoefficientFormulas.h, so a given parameter value
// gives the same coefficient bit for bit everywhere.

#include "engine/EngineControls.h"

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

EngineControls::EngineControls() noexcept
{
    for (int i = 0; i < numParameters; ++i)
        slots[i].load (parameterTable[i]);
}

void EngineControls::setParameter (int index, float normalizedValue) noexcept
{
    auto& slot = slots[index];
    slot.normalized = normalizedValue;
    slot.value = slot.toReal (normalizedValue);
    updateParameter (index);
}

void EngineControls::followSampleRate (float rate) noexcept
{
    shared.sampleRate = rate;
    for (int index = 0; index < numParameters; ++index)
        if (parameterTable[index].followsSampleRate)
            updateParameter (index);
}

void EngineControls::updateParameter (int index) noexcept
{
    const float value = slots[index].value;

    switch (parameterTable[index].drives)
    {
        case Drives::mixGains: setMixGains (value); break;
        case Drives::syncKind:
            shared.syncMode = choiceIndexOf (value, 1);
            updateSyncedDelay();
            break;
        case Drives::noteValue:
            shared.noteIndex = choiceIndexOf (value, 0);
            updateSyncedDelay();
            break;
        case Drives::delayTime: setDelayTime (value); break;
        case Drives::warpRatio: shared.warpTarget = formulas::warpRatio (value); break;
        case Drives::clearRequest: updateClearSwitch (value); break;
        case Drives::loopGains: setLoopGains (value); break;
        case Drives::densityRotation: setDensityRotation (value); break;
        case Drives::widthGains: setWidthGains (value); break;
        case Drives::lowCut: setLowCut (value); break;
        case Drives::highCut: setHighCut (value); break;
        case Drives::lfoRate: setLfoRate (value); break;
        case Drives::modulationDepth: setModulationDepth (value); break;
        case Drives::mode: switchMode (value); break;
        case Drives::nothing: break;
    }
}

//==============================================================================
void EngineControls::setMixGains (float mixPercent) noexcept
{
    // Equal-power crossfade between dry and wet.
    const float angle = mixPercent * 0.01f * pi * 0.5f;
    shared.wetGain = formulas::sine (angle);
    shared.dryGain = formulas::cosine (angle);
}

void EngineControls::setWidthGains (float widthPercent) noexcept
{
    // +100 % keeps the channels, 0 % sums them, -100 % swaps them.
    const float w = widthPercent / 100.0f;
    const float angle = (w * 0.5f + 0.5f) * pi * 0.5f;
    shared.widthA = formulas::sine (angle);
    shared.widthB = formulas::cosine (angle);
}

void EngineControls::setDelayTime (float ms) noexcept
{
    shared.delayTimeMs = ms;
    setDelayTargetFromTime();
}

void EngineControls::setLoopGains (float feedbackPercent) noexcept
{
    // Never exactly zero, so the loops always carry a trace of signal
    // and never fall into denormals; 100 % rounds to exactly 1.
    shared.feedbackLinear = feedbackPercent * 0.01f * 0.99999988f + 1e-7f;
    // A host value below 0 has no meaning here; its square root would
    // be not a number and would never leave the loop.
    shared.feedbackSqrt = std::sqrt (std::max (feedbackPercent * 0.01f, 0.0f)) * 0.99999988f + 1e-7f;
    shared.feedbackAllpass = feedbackPercent * 0.0091f + 1e-7f;
}

void EngineControls::setDensityRotation (float densityPercent) noexcept
{
    // Every rotation of every butterfly turns by the same angle, from 0
    // (no mixing) to pi/4 (a full mix).
    const float angle = densityPercent * 0.005f * pi * 0.5f;
    shared.densityAngle = angle;
    const float s = formulas::sine (angle);
    shared.rotationSine = s;
    shared.rotationCosine = formulas::cosine (angle);
    shared.rotationNegativeSine = -s;
}

void EngineControls::setLowCut (float hz) noexcept
{
    // y[n] = x[n] - x[n-1] - k y[n-1]: a = k, b = 1, c = -1.
    shared.lowCutA = formulas::lowCutCoefficient (hz, shared.sampleRate);
    shared.lowCutB = 1.0f;
    shared.lowCutC = -1.0f;
}

void EngineControls::setHighCut (float hz) noexcept
{
    shared.highCut = formulas::highCutCoefficient (hz, shared.sampleRate);
}

void EngineControls::setLfoRate (float hz) noexcept
{
    shared.modRate = hz;
    updateLfoIncrement();
}

void EngineControls::setModulationDepth (float depthPercent) noexcept
{
    shared.depthTarget = formulas::modulationDepth (depthPercent, shared.sampleRate);
}

void EngineControls::updateClearSwitch (float value) noexcept
{
    // Every crossing of the middle, either way, clears the engine once.
    const float previous = shared.previousClear;
    if (value < 0.5f && previous >= 0.5f)
        requests.requestClear();
    if (value >= 0.5f && previous < 0.5f)
        requests.requestClear();
    shared.previousClear = value;
}

void EngineControls::switchMode (float value) noexcept
{
    modeReady = false;

    // The mode goes out together with a clear request, so that the audio
    // thread never runs the new network on old state.
    requests.requestMode (modeIndexForValue (value));

    updateLfoIncrement();
    modeReady = true;
    setDelayTargetFromTime();
}

//==============================================================================
void EngineControls::updateSyncedDelay() noexcept
{
    const float wholeNotes = noteValueAt (shared.noteIndex).wholeNotes;
    const auto& kind = syncKindAt (shared.syncMode);
    if (! kind.followsTempo())
        return;

    // A beat lasts 60 / tempo seconds; the note lasts its share of a whole
    // note of this kind (4 beats straight, 6 dotted, 8/3 as a triplet).
    const float beat = 60.0f / shared.hostTempo.get();
    const float ms = beat * wholeNotes * 1000.0f * kind.wholeNoteBeats / kind.wholeNoteDivisor;

    // Written so that a tempo that is not a number also falls back to the
    // longest delay instead of poisoning the lines.
    shared.delayTimeMs = ms < 2000.0f ? ms : 2000.0f;
}

void EngineControls::applyHostTempo (float beatsPerMinute) noexcept
{
    if (! (beatsPerMinute == shared.hostTempo.get()))
    {
        shared.hostTempo = beatsPerMinute;
        updateSyncedDelay();
    }
    setDelayTargetFromTime();
}

void EngineControls::setDelayTargetFromTime() noexcept
{
    const float ms = shared.delayTimeMs;
    shared.delayTimeCopy = ms;
    shared.delayTarget = ms * shared.sampleRate.get() / 1000.0f;
}

void EngineControls::updateLfoIncrement() noexcept
{
    shared.lfoIncrement = truncateSaturating (formulas::lfoIncrement (shared.modRate.get(), shared.sampleRate.get()));
}
} // namespace kestrune
