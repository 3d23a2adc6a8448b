// The arithmetic of the networks, compiled once per vector unit.
//
// KernelsSse2.cpp, KernelsAvx2.cpp and KernelsAvx512.cpp each include this
// file with their own compiler flags and namespace.  Everything here has
// internal linkage and calls nothing defined elsewhere, so no instruction of
// a wider unit can leak into the code another unit runs.
//
// Every loop does, per sample, exactly the single-precision operations of
// the plain formula in the same order; only the number of samples done at a
// time differs.  That is what keeps all units bit-identical.

#include "engine/Network.h"
#include "engine/kernels/NetworkKernels.h"

#include <cstdint>

#if ! defined(KESTRUNE_VECTOR_NAMESPACE) || ! defined(KESTRUNE_VECTOR_UNIT) || ! defined(KESTRUNE_VECTOR_NAME)
 #error "include this file from a Kernels<Unit>.cpp that names its vector unit"
#endif

namespace kestrune::KESTRUNE_VECTOR_NAMESPACE
{
namespace
{

inline float* lineData (LineSet& lines, int n) noexcept
{
    return lines.samples.get() + static_cast<std::size_t> (n) * static_cast<std::size_t> (lines.size);
}

// A plane rotation of two blocks by the Density angle t:
// x' = cos(t) x - sin(t) y, y' = sin(t) x + cos(t) y.  A butterfly of such
// rotations at one angle is orthogonal, so it mixes the lines without
// changing the energy that circulates: the identity at t = 0 (every line
// feeds only itself, echoes stay discrete) and a Hadamard-type full mix at
// t = pi/4 (every echo spreads over every line and fuses into reverb).
inline void rotate (float* x, float* y, float s, float c, float n) noexcept
{
    for (int k = 0; k < blockLength; ++k)
    {
        const float rotatedX = n * y[k] + c * x[k];
        const float rotatedY = c * y[k] + s * x[k];
        x[k] = rotatedX;
        y[k] = rotatedY;
    }
}

inline void butterfly (Network& net, const int* blocks, int count) noexcept
{
    const float s = net.rotationSine, c = net.rotationCosine, n = net.rotationNegativeSine;
    for (int span = 1; span < count; span <<= 1)
        for (int i = 0; i < count; ++i)
            if ((i & span) == 0)
                rotate (net.p[blocks[i]].s, net.p[blocks[i + span]].s, s, c, n);
}

void writeLine (Network& net, int line, const AudioBlock& x) noexcept
{
    float* data = lineData (net.lines, line);
    const int w = net.lines.writeIndex[line], mask = net.lines.mask;
    for (int k = 0; k < blockLength; ++k)
        data[(w - k) & mask] = x.s[k];
}

void injectInput (Network& net) noexcept
{
    const float left = net.antiDenormal[0], right = net.antiDenormal[1];
    for (int k = 0; k < blockLength; ++k)
    {
        net.q[0].s[k] = net.io[0].s[k] + left;
        net.q[1].s[k] = net.io[1].s[k] + right;
    }
    net.antiDenormal[0] = -left;
    net.antiDenormal[1] = -right;
}

void feedLoopIntoLines (Network& net, const int* lines, int count, float gain) noexcept
{
    for (int channel = 0; channel < count; ++channel)
    {
        const float* input = net.q[channel & 1].s;
        float* loop = net.p[lines[channel]].s;
        for (int k = 0; k < blockLength; ++k)
            loop[k] = loop[k] * gain + input[k];
        writeLine (net, lines[channel], net.p[lines[channel]]);
    }
}

void readLines (Network& net, int count, std::uint32_t readAfterWrite) noexcept
{
    LineSet& lines = net.lines;
    const float* table = LineSet::coefficientTable();
    const unsigned mask = static_cast<unsigned> (lines.mask);

    for (int n = 0; n < count; ++n)
    {
        // A read after this block's write reaches back one sample at least;
        // one before it must pass the 32 samples about to be written.  The
        // absolute value keeps a tap that the modulation swings below zero
        // on the right side of the write position.
        const float sum = net.tap[n] + net.modulation[n];
        const float target = ((readAfterWrite >> n) & 1u) != 0 ? sum + 1.0f
                                                                  : static_cast<float> (__builtin_fabs (static_cast<double> (sum)) + 33.0);

        // The delay ramps linearly from the last block's target to this one,
        // accumulated by repeated addition so that sample 31 lands on it.
        const float step = (target - lines.previousDelay[n]) * 0.03125f;
        float delay = lines.previousDelay[n];
        float y = lines.allpassState[n];
        const float* data = lineData (lines, n);
        const unsigned w = static_cast<unsigned> (lines.writeIndex[n]);
        float* out = net.p[n].s;

        // First-order allpass interpolation between the two neighbouring
        // samples: y = (x[D] - y) c + x[D + 1].
        for (int k = 0; k < blockLength; ++k)
        {
            delay = delay + step;
            const int whole = static_cast<int> (delay);
            const float fraction = delay - static_cast<float> (whole);
            const float c = table[static_cast<int> (fraction * 256.0f) & 255];
            const unsigned index = (static_cast<unsigned> (whole) + (w - static_cast<unsigned> (k))) & mask;
            y = (data[index] - y) * c + data[(index + 1u) & mask];
            out[k] = y;
        }

        lines.allpassState[n] = y;
        lines.previousDelay[n] = target;
    }
}

void mixButterfly (Network& net, const int* blocks, int count) noexcept
{
    butterfly (net, blocks, count);
}

void runAllpassStage (Network& net, const int* lines, int count, float c) noexcept
{
    butterfly (net, lines, count);

    for (int channel = 0; channel < count; ++channel)
    {
        float* x = net.q[channel].s;
        float* v = net.p[lines[channel]].s;
        for (int k = 0; k < blockLength; ++k)
        {
            const float y = v[k] - c * x[k];
            const float w = x[k] + c * y;
            x[k] = y; // the stage output goes on to the next stage
            v[k] = w; // the line input
        }
        writeLine (net, lines[channel], net.p[lines[channel]]);
    }
}

void sumEchoTaps (Network& net, int numLines, float tapGain) noexcept
{
    float* left = net.q[0].s;
    float* right = net.q[1].s;
    for (int k = 0; k < blockLength; ++k)
        left[k] = right[k] = 0.0f;

    for (int pair = 0; pair < numLines / 2; ++pair)
    {
        const float* even = net.p[2 * pair].s;
        const float* odd = net.p[2 * pair + 1].s;
        for (int k = 0; k < blockLength; ++k)
        {
            left[k] = even[k] * tapGain + left[k];
            right[k] = odd[k] * tapGain + right[k];
        }
    }
}

void scaledAdd (AudioBlock& out, const AudioBlock& a, float gain, const AudioBlock& b) noexcept
{
    for (int k = 0; k < blockLength; ++k)
        out.s[k] = a.s[k] * gain + b.s[k];
}

void scale (AudioBlock& x, float gain) noexcept
{
    for (int k = 0; k < blockLength; ++k)
        x.s[k] = x.s[k] * gain;
}

void runOutputStage (Network& net, float lowCutA, float lowCutB, float lowCutC, float highCutG, float widthA,
                     float widthB) noexcept
{
    for (int channel = 0; channel < 2; ++channel)
    {
        float* x = net.q[channel].s;

        // Low cut: y = b x + s, s = c x - a y.
        float state = net.lowCutState[channel];
        for (int k = 0; k < blockLength; ++k)
        {
            const float input = x[k];
            const float y = lowCutB * input + state;
            state = lowCutC * input - lowCutA * y;
            x[k] = y;
        }
        net.lowCutState[channel] = state;

        // High cut: y = (1 - g) y + g x, with g x formed for the whole block first.
        float scaled[blockLength];
        for (int k = 0; k < blockLength; ++k)
            scaled[k] = highCutG * x[k];
        const float keep = 1.0f - highCutG;
        float y = net.highCutState[channel];
        for (int k = 0; k < blockLength; ++k)
        {
            y = keep * y + scaled[k];
            x[k] = y;
        }
        net.highCutState[channel] = y;
    }

    // Width: +100 % keeps the channels, 0 % sums them, -100 % swaps them.
    for (int k = 0; k < blockLength; ++k)
    {
        net.q[2].s[k] = net.q[0].s[k] * widthA;
        net.q[3].s[k] = net.q[1].s[k] * widthA;
    }
    for (int k = 0; k < blockLength; ++k)
    {
        net.io[0].s[k] = net.q[1].s[k] * widthB + net.q[2].s[k];
        net.io[1].s[k] = net.q[0].s[k] * widthB + net.q[3].s[k];
    }
}

void mixAndCapture (Network& net, int pos, const float* inL, const float* inR, float* outL, float* outR, int n,
                    float wet, float dry) noexcept
{
    float* wetL = net.io[0].s + pos;
    float* wetR = net.io[1].s + pos;
    for (int i = 0; i < n; ++i)
    {
        // Both inputs are read before either output is written: the host's
        // buffers may be the same.
        const float left = inL[i];
        const float right = inR[i];
        outL[i] = wetL[i] * wet + left * dry;
        outR[i] = wetR[i] * wet + right * dry;
        wetL[i] = left;
        wetR[i] = right;
    }
}
} // namespace

extern const NetworkKernels kernels;
const NetworkKernels kernels {
    KESTRUNE_VECTOR_UNIT, KESTRUNE_VECTOR_NAME, injectInput, feedLoopIntoLines, readLines, mixButterfly,
    runAllpassStage, sumEchoTaps, scaledAdd, scale, writeLine, runOutputStage, mixAndCapture,
};
} // namespace kestrune::KESTRUNE_VECTOR_NAMESPACE
