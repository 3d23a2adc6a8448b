#pragma once

#include "reference/AudioBlock.h"
#include "reference/Coefficients.h"
#include "reference/ControlStep.h"
#include "reference/DelayLine.h"
#include "reference/OutputFilters.h"
#include "reference/Parameters.h"
#include "reference/Rotation.h"

#include <cstdint>

namespace kestrune::reference
{
/** The plain engine: one block operation after another, every loop written
    as the behaviour reads, nothing fast about it.  The tests hold every
    sample of the engine, on every vector unit, to this one, bit for bit, so
    it must never be optimised, and no sample it produces may change.

    It takes nothing from the engine but the parameter rows and the names
    of the modes (SharedWithTheEngine.h): the host values' curves, the
    coefficients, the control step, the lines, the networks, the filters and
    the frame are its own, so that a fault in any of the engine's shows.

    Sound: the input is gathered 32 samples at a time; once per block the
    control step moves the LFO and the smoothed delay, warp and depth on,
    the mode's network reads, mixes and writes its lines, and the output
    stage filters and widens the result, which plays while the next block
    is gathered: the wet path is 32 samples behind the dry one.

    One thread.  A Mode change or a Clear crossing asks for a clear, and a
    snap of the smoothing may be asked for; both are carried out in
    beginCallback, before the next block, as the engine carries them out. */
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
    void applyHostTempo (float beatsPerMinute) noexcept { coefficients.takeHostTempo (beatsPerMinute); }

    /** Sets the smoothed delay and warp to their targets (no glide). */
    void snapSmoothedToTargets() noexcept;

    //==========================================================================
    /** Stores a host value (0..1) for parameter `index`, maps it to its real
        value and, for 0..13, takes it into the coefficients. */
    void setParameter (int index, float hostValue) noexcept;

    float getNormalizedValue (int index) const noexcept { return parameters.hostValue (index); }
    float getRealValue (int index) const noexcept { return parameters.realValue (index); }

    /** A parameter's default as a host value, and a real value as the host
        value that stands for it (limited to the range). */
    float defaultNormalized (int index) const noexcept { return parameters.defaultHostValue (index); }
    float toNormalized (int index, float realValue) const noexcept { return parameters.toHost (index, realValue); }

    /** The delay time in use, in ms: Delay_Ms, or the synced time. */
    float getDelayTimeMs() const noexcept { return coefficients.delayMs; }

    /** Asks for clearAll before the next block. */
    void requestClear() noexcept { ++coefficients.clearsAskedFor; }

    /** Asks for the smoothing to snap to the current targets before the next block. */
    void requestSnapToTargets() noexcept { ++snapRequests; }

    /** Whether the mode a mode index runs has a network here. */
    static bool hasNetworkFor (int mode) noexcept { return blockStepFor (mode) != nullptr; }

    using BlockStep = void (ReverbEngine::*)();

    /** Adds the network of the mode the mode table names `modeName`: each
        file of modes/ adds its own as the program starts, so a new mode's
        network is a new file there and nothing else. */
    template <typename Network>
    static bool addNetwork (const char* modeName) noexcept
    {
        return addBlockStep (modeName, &ReverbEngine::networkStep<Network>);
    }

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

        const float wet = coefficients.wet, dry = coefficients.dry;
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

    /** The block step of the mode the table runs for this index, found by
        the mode's name; null for a mode this engine has no network for. */
    static BlockStep blockStepFor (int mode) noexcept;

    /** The block step of a mode's network: each file of modes/ defines
        one, for a type of its own, and adds it under its mode's name. */
    template <typename Network>
    void networkStep() noexcept;

    /** Keeps a mode's block step under its name; refuses (and stops the
        program, as it starts) a name given twice. */
    static bool addBlockStep (const char* modeName, BlockStep step) noexcept;

    // Shapes that several modes share.
    void runControlStep (int numTaps) noexcept { control.run (coefficients, numTaps); }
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
    Parameters parameters;
    Coefficients coefficients;
    ControlStep control;

    std::uint32_t clearsDone = 0;
    std::uint32_t snapRequests = 0, snapsDone = 0;

    float sinEven[8] {}, sinOdd[8] {}, cosEven[8] {}, cosOdd[8] {};

    int blockPosition = 0;
    LowCutFilter lowCutFilters[2];
    HighCutFilter highCutFilters[2];
    float antiDenormalLeft = 1e-15f, antiDenormalRight = 1e-15f;

    AudioBlock q[16] {}; // channel blocks; q0/q1 are the wet accumulators
    AudioBlock io[2] {}; // input blocks while gathering, wet blocks once processed
    AudioBlock p[16] {}; // line blocks, carrying the loop from block to block

    DelayLine lines[16];
};
} // namespace kestrune::reference
