#pragma once

#include "engine/Network.h"
#include "engine/ParameterSlot.h"
#include "engine/RelaxedAtomic.h"
#include "engine/kernels/NetworkKernels.h"

#include <atomic>
#include <cstdint>

namespace kestrune
{
/** The reverb: sixteen modulated delay lines wired by one of eight modes.

    Audio is gathered into blocks of 32 samples.  Once per block a control step
    advances the LFO and the smoothed delay, warp and depth, the mode's network
    reads, mixes and writes its delay lines as 32-sample vectors, and a shared
    output stage filters and widens the result.  The wet result of one block is
    played while the next is gathered, so the wet path is exactly 32 samples
    behind the dry path.

    Threads: the audio thread runs setSampleRate, applyHostTempo, beginCallback
    and process.  setParameter may run on any other thread at the same time;
    it only writes coefficients (atomics read once per block) and never
    touches an audio buffer.  Clearing (a Mode change, a Clear crossing, a host
    reset) and snapping the smoothed values are requested from the setter's
    thread and carried out by the audio thread in beginCallback, before its
    next block, so a network is never cleared while it runs.  A Mode change
    and its clear are published as one atomic word: the audio thread never
    sees the new mode without its clear.
*/
class ReverbEngine
{
public:
    /** Lines sized for 48 kHz, every parameter loaded with its range and left
        unset (normalized -1), the widest vector unit this processor has. */
    ReverbEngine();

    ReverbEngine (const ReverbEngine&) = delete;
    ReverbEngine& operator= (const ReverbEngine&) = delete;

    //==========================================================================
    // Parameters, from any thread.

    /** Stores a host value (0..1) for parameter `index`, maps it to its real
        value and, for 0..13, derives the coefficients it drives. */
    void setParameter (int index, float normalizedValue) noexcept;

    float getNormalizedValue (int index) const noexcept { return slots[index].normalized; }
    float getRealValue (int index) const noexcept { return slots[index].value; }

    /** A parameter's range and mapping (normalized <-> real). */
    const ParameterSlot& getSlot (int index) const noexcept { return slots[index]; }

    /** The delay time in use, in ms: Delay_Ms, or the synced time. */
    float getDelayTimeMs() const noexcept { return coefficients.delayTimeMs; }

    /** The delay time that last became the smoother's target, in ms: what
        the Delay_Ms text shows. */
    float getDisplayedDelayTimeMs() const noexcept { return coefficients.delayTimeCopy; }

    /** The mode index the Mode parameter selected (may lie outside 0..7). */
    int getModeIndex() const noexcept;

    /** Asks the audio thread to run clearAll before its next block. */
    void requestClear() noexcept;

    /** Asks the audio thread to snap delay and warp to their targets. */
    void requestSnapToTargets() noexcept;

    /** How many clears have been requested since construction. */
    std::uint32_t getClearRequestCount() const noexcept
    {
        return static_cast<std::uint32_t> (modeAndClears.load (std::memory_order_acquire));
    }

    bool isReady() const noexcept { return constructed && modeReady && rateReady; }

    //==========================================================================
    // Audio thread.

    /** Applies a new sample rate: resizes and silences the lines and
        recomputes every rate-dependent coefficient; the smoothed delay starts
        at the new rate's length.  Returns at once when unchanged; rates below
        1 Hz or above 1.536 MHz are ignored. */
    void setSampleRate (int newSampleRate);

    /** The tempo step of a callback: follow a new host tempo in synced modes
        and hand the delay in use to the smoother. */
    void applyHostTempo (float beatsPerMinute) noexcept;

    /** Carries out the clears and snaps requested since the last callback and
        returns the mode index to run for this callback. */
    int beginCallback() noexcept;

    /** Runs the network of a mode over n samples (in place allowed); any
        index outside 0..7 runs Sagittarius. */
    void process (int modeIndex, const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;

    /** Zeroes the blocks and filter states, then silences every line. */
    void clearAll() noexcept;

    /** Sets the smoothed delay and warp to their targets (no glide). */
    void snapSmoothedToTargets() noexcept;

    //==========================================================================
    /** Runs the networks on a vector unit this processor supports; false (and
        no change) if it does not.  Every unit plays the same samples. */
    bool useVectorUnit (VectorUnit) noexcept;
    VectorUnit getVectorUnit() const noexcept { return network.kernels->unit; }

    //==========================================================================
    /** Values derived from the parameters, written by any thread. */
    struct Coefficients
    {
        RelaxedAtomic<float> sampleRate { 48000.0f };
        RelaxedAtomic<int> syncMode { 0 }, noteIndex { 0 };
        RelaxedAtomic<float> hostTempo { 120.0f };
        RelaxedAtomic<float> delayTimeMs { 300.0f }, delayTimeCopy { 300.0f };
        RelaxedAtomic<float> wetGain { 0.7071f }, dryGain { 0.7071f };
        RelaxedAtomic<float> feedbackLinear { 0.5f }, feedbackSqrt { 0.70710678f }, feedbackAllpass { 0.5f };
        RelaxedAtomic<float> densityAngle { 0.0f };
        RelaxedAtomic<float> rotationSine { 0.0f }, rotationCosine { 1.0f }, rotationNegativeSine { -0.0f };
        RelaxedAtomic<float> widthA { 1.0f }, widthB { 0.0f };
        RelaxedAtomic<float> highCut { 1.0f };
        RelaxedAtomic<float> lowCut { 0.0f };
        // The low cut starts as a pass-through (a = 0, b = 1, c = 0) until
        // LowCut is first set.
        RelaxedAtomic<float> lowCutA { 0.0f }, lowCutB { 1.0f }, lowCutC { 0.0f };
        RelaxedAtomic<float> depthTarget { 50.0f }, warpTarget { 1.0f }, delayTarget { 14400.0f };
        RelaxedAtomic<float> modRate { 0.5f };
        RelaxedAtomic<int> lfoIncrement { 0 };
        RelaxedAtomic<float> previousClear { 0.0f };
    };

    /** The audio thread's control state, carried from block to block. */
    struct ControlState
    {
        float paramSmooth = 0.0f, lfoSmooth = 0.001f;
        std::uint32_t lfoPhase = 0;
        float delay = 0.0f, warp = 0.0f, depth = 0.0f, lfoA = 0.0f, lfoB = 0.0f;
    };

    /** A read-only view inside, for tests and diagnostics. */
    struct Inspection
    {
        const Coefficients& coefficients;
        const ControlState& control;
        const Network& network;
        int blockPosition;
    };

    Inspection inspect() const noexcept { return { coefficients, control, network, blockPosition }; }

private:
    void runBlockStep (int modeIndex) noexcept;
    void runControlStep (int numTaps) noexcept;
    void updateParameter (int index) noexcept;
    // The parameter groups updateParameter hands each value to.
    void updateStereoImage (int index, float value) noexcept;
    void updateDelayTime (int index, float value) noexcept;
    void updateLoopGains (float feedbackPercent) noexcept;
    void updateFilters (int index, float value) noexcept;
    void updateModulation (int index, float value) noexcept;
    void updateClearSwitch (float value) noexcept;
    void switchMode (float value) noexcept;
    void updateSyncedDelay() noexcept;
    void setRotationAngle (float angle) noexcept;
    void updateLfoIncrement() noexcept;
    void setDelayTargetFromTime() noexcept;

    //==========================================================================
    ParameterSlot slots[numParameters];
    Coefficients coefficients;

    RelaxedAtomic<bool> constructed { false }, modeReady { false }, rateReady { true };

    // Mode index in the high 32 bits, count of clear requests in the low 32.
    std::atomic<std::uint64_t> modeAndClears { 0 };
    std::uint32_t clearsDone = 0;

    std::atomic<std::uint32_t> snapRequests { 0 };
    std::uint32_t snapsDone = 0;

    float sineTable[257] {};
    ControlState control;

    /** What the last taps were worked out from. */
    struct TapChainStart
    {
        float delay, ratio, depth;
        int numTaps;
    };
    TapChainStart tapsWorkedOutFrom {};
    bool tapsWorkedOut = false;
    int blockPosition = 0;

    Network network;
};
} // namespace kestrune
