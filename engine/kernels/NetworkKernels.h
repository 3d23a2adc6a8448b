#pragma once

#include <cstdint>

namespace kestrune
{
struct AudioBlock;
struct Network;

/** The vector units the engine's inner loops are compiled for.  Every one
    gives the same samples, bit for bit: the loops do the same single-
    precision operations in the same order whatever the vector width, and
    nothing is ever fused into a multiply-add. */
enum class VectorUnit
{
    sse2,  // every x86-64 processor; the plain kernels on other processors
    avx2,  // eight floats at a time
    avx512 // sixteen floats at a time
};

/** The block-step building blocks that do the arithmetic, compiled once per
    vector unit (engine/kernels/Kernels<Unit>.cpp).  The modes wire them together;
    only these loops touch samples. */
struct NetworkKernels
{
    VectorUnit unit;
    const char* name;

    /** channelBlocks[0] = input left + offset, channelBlocks[1] = input
        right + offset; the offsets change sign. */
    void (*injectInput) (Network&) noexcept;

    /** For channel k of count: lineBlocks[lines[k]] = lineBlocks[lines[k]]
        * gain + channelBlocks[k & 1], then written into line lines[k]. */
    void (*feedLoopIntoLines) (Network&, const int* lines, int count, float gain) noexcept;

    /** Reads lines 0..numLines-1 into lineBlocks[0..numLines-1] with
        first-order allpass interpolation, each delay ramping over the block
        from the line's last one.  Lines whose bit is set in readAfterWrite were
        written in this block step and are read at tap + modulation + 1;
        the others at |tap + modulation| + blockLength + 1, behind the block
        about to be written.  Runs the output stage that waits, if one does, as well. */
    void (*readLines) (Network&, int numLines, std::uint32_t readAfterWrite) noexcept;

    /** Rotates lineBlocks[blocks[0..count-1]] (2, 4, 8 or 16) by a
        butterfly: stage s pairs entry i (bit s clear) with entry i + 2^s. */
    void (*mixButterfly) (Network&, const int* blocks, int count) noexcept;

    /** One multichannel allpass stage over channelBlocks[0..count-1], whose
        lines have been read into lineBlocks[lines[k]]: mix those by the
        butterfly, then y = v - c x goes on in channelBlocks[k] and x + c y
        into line lines[k]. */
    void (*runAllpassStage) (Network&, const int* lines, int count, float c) noexcept;

    /** channelBlocks[0] = sum over k of lineBlocks[2k] * tapGain,
        channelBlocks[1] likewise over the odd lines, each added in order to
        the zeroed accumulator. */
    void (*sumEchoTaps) (Network&, int numLines, float tapGain) noexcept;

    /** out = a * gain + b. */
    void (*scaledAdd) (AudioBlock& out, const AudioBlock& a, float gain, const AudioBlock& b) noexcept;

    /** x = x * gain. */
    void (*scale) (AudioBlock& x, float gain) noexcept;

    /** Writes one block into line `line`, newest sample first. */
    void (*writeLine) (Network&, int line, const AudioBlock&) noexcept;

    /** The output stage that waits, if one does: low cut, high cut and
        width on its signals, into the wet blocks. */
    void (*runOutputStage) (Network&) noexcept;

    /** The per-sample step over n samples from block position pos, in two
        halves: the input is gathered into the input blocks, and each output
        is the wet block's sample times wetGain plus the gathered input
        times dryGain.  Gathering comes first, so the host's buffers may be one. */
    void (*captureInput) (Network&, int pos, const float* inL, const float* inR, int n) noexcept;
    void (*mixOutput) (Network&, int pos, float* outL, float* outR, int n, float wetGain, float dryGain) noexcept;
};

/** Whether this processor can run a vector unit. */
bool isSupported (VectorUnit) noexcept;

/** The widest vector unit this processor supports. */
VectorUnit widestSupportedVectorUnit() noexcept;

/** The kernels compiled for a vector unit (supported or not). */
const NetworkKernels& kernelsFor (VectorUnit) noexcept;
} // namespace kestrune
