#pragma once

#include "engine/ReverbEngine.h"
#include "reference/AudioBlock.h"
#include "reference/DelayLine.h"
#include "reference/OutputFilters.h"
#include "reference/Rotation.h"

#include <cstdint>

namespace kestrune::reference
{
// The plain engine, kept exactly as it was before the vectorised engine
// replaced it: one block operation after another, every loop written as the
// formulas read.  The tests hold every sample of the engine to this one, bit
// for bit.  Never optimise it, and never change a sample it produces.
//
// What it re-derives is what the fast engine does differently: the lines and
// their reads, the networks, the filters, the frame and the control step.
// What both must share it takes from the engine itself, so that it is never
// a copy that could drift: the parameter slots, the mapping from a setting to
// its coefficients, the coefficient formulas and the table of modes.

/** The reverb: sixteen modulated delay lines wired by one of eight modes.

    Audio is gathered into blocks of 32 samples.  Once per block a control step
    advances the LFO and the smoothed delay, warp and depth, the mode's network
    reads, mixes and writes its delay lines as 32-sample vectors, and a shared
    output stage filters and widens the result.  The wet result of one block is
    played while the next is gathered, so the wet path is exactly 32 samples
    behind the dry path.

    Threads: one.  Unlike the engine it is held to, it reads the mode and the
    count of clear requests one after the other, so a Mode change from
    another thread could fall between them.  Clearing (a Mode change, a Clear
    crossing) and snapping the smoothed values are still requested and
    carried out in beginCallback, before the next block, exactly when the
    engine carries them out.
*/
class ReverbEngine
{
public:
    ReverbEngine();

    ReverbEngine (const ReverbEngine&) = delete;
    ReverbEngine& operator= (const ReverbEngine&) = delete;

    //==========================================================================
    // Audio thread.

    /** Applies a new sample rate: resizes and silences the lines and recomputes
        every rate-dependent coefficient.  Returns at once when unchanged. */
    void setSampleRate (int newSampleRate);

    /** Carries out the clears and snaps requested since the last callback and
        returns the mode index to run for this callback. */
    int beginCallback() noexcept;

    /** Runs the network of the given mode over n samples (in place allowed).
        The mode table says which mode an index runs, its fallback included;
        a mode without a network here plays nothing (see hasNetworkFor). */
    void process (int mode, const float* inL, const float* inR, float* outL, float* outR, int n) noexcept;

    /** Zeroes block buffers and filter states (not the lines, LFO or smoothing). */
    void resetBuffers() noexcept;

    /** resetBuffers, then silences every delay line. */
    void clearAll() noexcept;

    /** The tempo step of a callback: follow a new host tempo in synced modes
        and hand the delay in use to the smoother. */
    void applyHostTempo (float beatsPerMinute) noexcept { settings.applyHostTempo (beatsPerMinute); }

    /** Sets the smoothed delay and warp to their targets (no glide). */
    void snapSmoothedToTargets() noexcept;

    //==========================================================================
    /** Stores a host value (0..1) for parameter `index` and derives the
        coefficients it drives, through the engine's own slots and mapping. */
    void setParameter (int index, float normalizedValue) noexcept { settings.setParameter (index, normalizedValue); }

    float getNormalizedValue (int index) const noexcept { return settings.getNormalizedValue (index); }
    const ParameterSlot& getSlot (int index) const noexcept { return settings.getSlot (index); }

    /** Asks for clearAll before the next block. */
    void requestClear() noexcept { settings.requestClear(); }

    /** Asks for the smoothing to snap to the current targets before the next block. */
    void requestSnapToTargets() noexcept { ++snapRequests; }

    /** Whether the mode a mode index runs has a network here. */
    static bool hasNetworkFor (int mode) noexcept { return blockStepFor (mode) != nullptr; }

    /** Audio-thread state of the control step, readable for inspection. */
    struct ControlState
    {
        float paramSmooth = 0.0f, lfoSmooth = 0.001f;
        std::uint32_t lfoPhase = 0;
        float delay = 0.0f, warp = 0.0f, depth = 0.0f, lfoA = 0.0f, lfoB = 0.0f;
        float tapDelay[16] {};   // per line, in samples
        float modulation[16] {}; // per line, the LFO offset added to the tap
    } control;

    int getBlockPosition() const noexcept { return blockPosition; }
    const DelayLine& line (int index) const noexcept { return lines[index]; }

    /** sin and cos of k pi / 8 for k = 0..15, used to spread the LFO over the lines. */
    float phaseSin (int k) const noexcept { return (k & 1) ? sinOdd[k >> 1] : sinEven[k >> 1]; }
    float phaseCos (int k) const noexcept { return (k & 1) ? cosOdd[k >> 1] : cosEven[k >> 1]; }

private:
    //==========================================================================
    template <typename Step>
    void runFrame (const float* inL, const float* inR, float* outL, float* outR, int n, Step&& blockStep) noexcept
    {
        if (n < 1)
            return;

        const float wet = coefficients.wetGain, dry = coefficients.dryGain;
        float* wetL = io[0].s;
        float* wetR = io[1].s;

        for (int i = 0; i < n; ++i)
        {
            const float left = inL[i];
            const float right = inR[i];
            outL[i] = wetL[blockPosition] * wet + left * dry;
            outR[i] = wetR[blockPosition] * wet + right * dry;
            wetL[blockPosition] = left;
            wetR[blockPosition] = right;

            if (++blockPosition >= blockLength)
            {
                blockPosition = 0;
                blockStep();
            }
        }
    }

    using BlockStep = void (ReverbEngine::*)();

    /** The block step of the mode the table runs for this index, found by
        the mode's name; null for a mode this engine has no network for. */
    static BlockStep blockStepFor (int mode) noexcept;

    // One block step per mode, each in its own file under modes/.
    void geminiBlockStep() noexcept;
    void hydraBlockStep() noexcept;
    void centaurusBlockStep() noexcept;
    void sagittariusBlockStep() noexcept;
    void greatAnnihilatorBlockStep() noexcept;
    void andromedaBlockStep() noexcept;
    void lyraBlockStep() noexcept;
    void capricornBlockStep() noexcept;

    // Shapes that several modes share.
    void runControlStep (int numTaps) noexcept;
    void injectInput() noexcept;
    void runOutputStage() noexcept;
    void advanceLines (int count) noexcept;

    /** The echo network of the single-echo modes: `numLines` lines written
        then read (at least one sample of delay), their raw outputs tapped to
        left (even lines) and right (odd lines), then mixed and fed back. */
    void runEchoNetwork (int numLines, float tapGain) noexcept;

    /** The entry of a loop: line block p[lineIndices[k]] (the loop's return)
        = p * loopGain + the input of channel k (left for even k, right for
        odd k), then written into its line. */
    void feedLoopIntoLines (const int* lineIndices, int count, float loopGain) noexcept;

    /** Reads lines 0..numLines-1 in one batch, line n into the line block
        p[n]: the lines whose bit is set in readAfterWrite were written in this
        block step (tap + offset + 1), the others are read behind the write
        position (|tap + offset| + 33).  Each line is read exactly as a single
        read at its place in the network would: no read depends on another,
        and no line is written between its read and the batch. */
    void readLines (int numLines, std::uint32_t readAfterWrite) noexcept;

    /** Rotates the line blocks p[blockIndices[0..count-1]] (2, 4, 8 or 16) by a
        butterfly: stage s pairs entry i (bit s clear) with entry i + 2^s. */
    void mixButterfly (const int* blockIndices, int count) noexcept;

    /** The Density rotation, as the mapping last set it: every rotation of
        every butterfly turns by the same angle. */
    Rotation densityRotation() const noexcept;

    /** One multichannel allpass stage on the channel blocks q0..q(count-1),
        whose lines have been read into their line blocks: mix them, then
        y = v - c x goes on in q as the stage output and x + c y into the
        lines.  For one line of delay M this is (z^-M - c)/(1 - c z^-M); the
        orthogonal mix keeps the multichannel stage allpass. */
    void runAllpassStage (const int* lineIndices, int count, float c) noexcept;

    /** LFO offsets of the four-channel allpass modes: line n = stage j +
        4 channel k; the four channels of a stage see the LFO a quarter cycle
        apart (+A, +B, -A, -B for stage 0). */
    void setQuarterPhaseModulation() noexcept;

    /** LFO offsets of the two-channel allpass modes: pair s at phase s 45
        degrees, its two lines moving in opposite directions. */
    void setOpposedPairModulation() noexcept;

    /** Read delay for a line read before its write: |tap + offset| + 33. */
    float delayBehindWrite (int line) const noexcept;

    /** Read delay for a line read after its write: tap + offset + 1. */
    float delayAfterWrite (int line) const noexcept;

    /** q_k = q_k - c^stages x_k for the left and right channel: removes the
        undelayed part that a cascade of allpass stages lets through. */
    void removeFeedThrough (float c, int stages) noexcept;

    //==========================================================================
    /** The engine's parameter side: its slots, its mapping from settings to
        coefficients, its Mode and Clear requests.  Its own network never
        runs here; only what it derives is read. */
    kestrune::ReverbEngine settings;
    const kestrune::ReverbEngine::Coefficients& coefficients;

    std::uint32_t clearsDone = 0;
    std::uint32_t snapRequests = 0, snapsDone = 0;

    float sinEven[8] {}, sinOdd[8] {}, cosEven[8] {}, cosOdd[8] {};
    float sineTable[257] {};

    int blockPosition = 0;
    LowCutFilter lowCutFilters[2];
    HighCutFilter highCutFilters[2];
    float antiDenormalLeft = 1e-15f, antiDenormalRight = 1e-15f;

    AudioBlock q[16] {};  // channel blocks; q0/q1 are the wet accumulators
    AudioBlock io[2] {};  // input blocks while gathering, wet blocks once processed
    AudioBlock p[16] {};  // line blocks, carrying the loop from block to block

    DelayLine lines[16];
};
} // namespace kestrune::reference
