#pragma once

#include "engine/BlockCoefficients.h"
#include "engine/ControlRequests.h"
#include "engine/ParameterSlot.h"
#include "engine/RelaxedAtomic.h"

#include <cstdint>

namespace kestrune
{
/** The engine's controls: everything about it that any thread may touch.

    It holds the eighteen parameter slots and works out, from each value a
    host or the editor sets, the coefficients that value drives (the row of
    the parameter says which), in single precision and in the order written,
    so that a setting gives the same coefficients bit for bit everywhere.
    What needs the audio thread (a clear, a snap of the smoothing, another
    mode) it only asks for (ControlRequests); the audio frame
    (engine/ReverbEngine.h) carries it out before its next block and reads
    the coefficients there, one snapshot per block.

    Threads: every function may run on any thread, at the same time as the
    audio thread runs the frame; none allocates, locks or waits.  Several
    setters at once leave each coefficient with one of their values.  The
    audio thread alone calls followSampleRate and applyHostTempo, as part of
    its callback, and readBlockCoefficients and pending.
*/
class EngineControls
{
public:
    /** Every slot loaded from its row and left unset (normalized -1), the
        coefficients at their starting values, the rate 48 kHz. */
    EngineControls() noexcept;

    EngineControls (const EngineControls&) = delete;
    EngineControls& operator= (const EngineControls&) = delete;

    //==========================================================================
    /** Stores a host value (0..1) for parameter `index`, maps it to its real
        value and works out what it drives. */
    void setParameter (int index, float normalizedValue) noexcept;

    float getNormalizedValue (int index) const noexcept { return slots[index].normalized; }
    float getRealValue (int index) const noexcept { return slots[index].value; }

    /** A parameter's range and mapping (normalized <-> real). */
    const ParameterSlot& getSlot (int index) const noexcept { return slots[index]; }

    /** The delay time in use, in ms: Delay_Ms, or the synced time. */
    float getDelayTimeMs() const noexcept { return shared.delayTimeMs; }

    /** The delay time that last became the smoother's target, in ms: what
        the Delay_Ms text shows. */
    float getDisplayedDelayTimeMs() const noexcept { return shared.delayTimeCopy; }

    /** The mode index the Mode parameter selected (may lie outside the
        table). */
    int getModeIndex() const noexcept { return requests.modeIndex(); }

    /** Asks the audio thread to run clearAll before its next block. */
    void requestClear() noexcept { requests.requestClear(); }

    /** Asks the audio thread to snap delay and warp to their targets. */
    void requestSnapToTargets() noexcept { requests.requestSnap(); }

    /** How many clears have been requested since construction. */
    std::uint32_t getClearRequestCount() const noexcept { return requests.clearCount(); }

    /** False while a Mode change is being applied (and before the first). */
    bool isModeReady() const noexcept { return modeReady; }

    //==========================================================================
    /** Values derived from the parameters, written by any thread.  Those a
        block step runs with come first; the rest the per-sample step reads
        once per host call, or the mapping keeps for itself. */
    struct Coefficients : BlockCoefficientsOf<RelaxedAtomic>
    {
        RelaxedAtomic<float> wetGain { 0.7071f }, dryGain { 0.7071f };

        RelaxedAtomic<float> sampleRate { 48000.0f };
        RelaxedAtomic<int> syncMode { 0 }, noteIndex { 0 };
        RelaxedAtomic<float> hostTempo { 120.0f };
        RelaxedAtomic<float> delayTimeMs { 300.0f }, delayTimeCopy { 300.0f };
        RelaxedAtomic<float> densityAngle { 0.0f };
        RelaxedAtomic<float> modRate { 0.5f };
        RelaxedAtomic<float> previousClear { 0.0f };
    };

    const Coefficients& coefficients() const noexcept { return shared; }

    //==========================================================================
    // The audio thread's side.

    /** Takes a new sample rate and works out again every parameter whose row
        follows it. */
    void followSampleRate (float rate) noexcept;

    float getSampleRate() const noexcept { return shared.sampleRate; }

    /** The tempo step of a callback: follow a new host tempo in synced modes
        and hand the delay in use to the smoother. */
    void applyHostTempo (float beatsPerMinute) noexcept;

    /** One snapshot of everything a block step runs with, read into where
        it runs with them. */
    void readBlockCoefficients (ControlTargets& targets, LoopCoefficients& loop, OutputStageCoefficients& stage) const noexcept
    {
        kestrune::readBlockCoefficients (shared, targets, loop, stage);
    }

    /** The wet and dry gains, for one host call's per-sample step. */
    struct MixGains
    {
        float wetGain, dryGain;
    };

    MixGains mixGains() const noexcept { return { shared.wetGain, shared.dryGain }; }

    /** The requests made so far (their counts) and the mode asked for. */
    ControlRequests::Pending pending() const noexcept { return requests.pending(); }

private:
    /** Works out what parameter `index` drives from its real value. */
    void updateParameter (int index) noexcept;

    // What a value drives, one function per kind of row.
    void setMixGains (float mixPercent) noexcept;
    void setWidthGains (float widthPercent) noexcept;
    void setDelayTime (float ms) noexcept;
    void setLoopGains (float feedbackPercent) noexcept;
    void setDensityRotation (float densityPercent) noexcept;
    void setLowCut (float hz) noexcept;
    void setHighCut (float hz) noexcept;
    void setLfoRate (float hz) noexcept;
    void setModulationDepth (float depthPercent) noexcept;
    void updateClearSwitch (float value) noexcept;
    void switchMode (float value) noexcept;

    /** The delay time a synced kind and note give at the host's tempo. */
    void updateSyncedDelay() noexcept;
    void updateLfoIncrement() noexcept;
    void setDelayTargetFromTime() noexcept;

    //==========================================================================
    ParameterSlot slots[numParameters];
    Coefficients shared;
    ControlRequests requests;
    RelaxedAtomic<bool> modeReady { false };
};
} // namespace kestrune
