#pragma once

#include "engine/ControlStep.h"
#include "engine/EngineControls.h"
#include "engine/Network.h"
#include "engine/RelaxedAtomic.h"
#include "engine/kernels/NetworkKernels.h"

#include <cstdint>

namespace kestrune
{
struct ModeDefinition;

/** The reverb: sixteen modulated delay lines wired by one of the modes.

    Audio is gathered into blocks of 32 samples.  Once per block the frame
    reads one snapshot of its controls' coefficients, a control step
    advances the LFO and the smoothed delay, warp and depth, the mode's
    network reads, mixes and writes its delay lines as 32-sample vectors,
    and a shared output stage filters and widens the result.  The wet result
    of one block is played while the next is gathered, so the wet path is
    exactly 32 samples behind the dry path.

    Threads: the engine itself is the audio thread's: setSampleRate,
    applyHostTempo, beginCallback, process and the rest below.  Its controls
    (controls(), engine/EngineControls.h) are what any other thread may call
    at the same time: setting a parameter only writes coefficients (atomics,
    read once per block) and never touches an audio buffer.  Clearing (a
    Mode change, a Clear crossing, a host reset) and snapping the smoothed
    values are requested through the controls and carried out here, in
    beginCallback, before the next block, so a network is never cleared
    while it runs.  A Mode change and its clear are published as one atomic
    word: the audio thread never sees the new mode without its clear.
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
    /** What any thread may call: the parameters, the coefficients they
        drive, the requests to the audio thread. */
    EngineControls& controls() noexcept { return engineControls; }
    const EngineControls& controls() const noexcept { return engineControls; }

    /** The controls' setParameter, for callers that hold the engine. */
    void setParameter (int index, float normalizedValue) noexcept { engineControls.setParameter (index, normalizedValue); }

    /** The controls' delay time in use, in ms. */
    float getDelayTimeMs() const noexcept { return engineControls.getDelayTimeMs(); }

    /** Whether a network may run now: false while a Mode change or a
        sample-rate change is being applied, and before the first Mode. */
    bool isReady() const noexcept { return constructed && engineControls.isModeReady() && rateReady; }

    //==========================================================================
    // Audio thread.

    /** Applies a new sample rate: resizes and silences the lines and
        recomputes every rate-dependent coefficient; the smoothed delay starts
        at the new rate's length.  Returns at once when unchanged; rates below
        1 Hz or above 1.536 MHz are ignored. */
    void setSampleRate (int newSampleRate);

    /** The tempo step of a callback: follow a new host tempo in synced modes
        and hand the delay in use to the smoother. */
    void applyHostTempo (float beatsPerMinute) noexcept { engineControls.applyHostTempo (beatsPerMinute); }

    /** Carries out the clears and snaps requested since the last callback and
        returns the mode index to run for this callback. */
    int beginCallback() noexcept;

    /** Runs the network of a mode over n samples (in place allowed); any
        index outside the mode table runs its fallback. */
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
    /** A read-only view inside, for tests and diagnostics. */
    struct Inspection
    {
        const EngineControls::Coefficients& coefficients;
        const ControlState& control;
        const Network& network;
        int blockPosition;
    };

    Inspection inspect() const noexcept
    {
        return { engineControls.coefficients(), controlStep.getState(), network, blockPosition };
    }

private:
    void runBlockStep (const ModeDefinition&) noexcept;

    //==========================================================================
    EngineControls engineControls;

    RelaxedAtomic<bool> constructed { false }, rateReady { true };

    // How many of the controls' clears and snaps this thread has carried out.
    std::uint32_t clearsDone = 0, snapsDone = 0;

    ControlStep controlStep;
    int blockPosition = 0;

    Network network;
};
} // namespace kestrune
