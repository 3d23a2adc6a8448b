// The arithmetic of the networks that every vector unit shares.
//
// Each Kernels<Unit>.cpp includes this file and then its own line read
// (LineReadPlain.inl, LineReadAvx2.inl or LineReadAvx512.inl), with its own
// compiler flags and namespace.  Everything here has internal linkage and
// calls nothing defined elsewhere, so no instruction of a wider unit can
// leak into the code another unit runs.  Nothing here needs a processor's
// own header: the vectors are GCC's, whose arithmetic is the scalar
// arithmetic lane by lane, so the plain unit builds for any processor.
//
// Every loop does, per sample, exactly the single-precision operations of
// the plain formula in the same order; only the number of samples done at a
// time differs.  That is what keeps all units bit-identical.

#include "engine/AllpassCoefficient.h"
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
    return lines.samples.get() + static_cast<std::size_t> (n) * static_cast<std::size_t> (lines.stride);
}

// The vector width of this unit, in floats, as a GCC vector type: the
// arithmetic on it is the scalar arithmetic lane by lane.
#if defined(__AVX512F__)
constexpr int vectorWidth = 16;
#elif defined(__AVX2__)
constexpr int vectorWidth = 8;
#else
constexpr int vectorWidth = 4;
#endif
typedef float Vector __attribute__ ((vector_size (vectorWidth * sizeof (float))));

inline Vector loadVector (const float* p) noexcept
{
    Vector v;
    __builtin_memcpy (&v, p, sizeof (v));
    return v;
}

inline void storeVector (float* p, Vector v) noexcept
{
    __builtin_memcpy (p, &v, sizeof (v));
}

// A butterfly of plane rotations by the Density angle t:
// x' = cos(t) x - sin(t) y, y' = sin(t) x + cos(t) y, for every pair (i, i + 2^s)
// of stage s.  At one angle the butterfly is orthogonal, so it mixes the
// lines without changing the energy that circulates: the identity at t = 0
// (every line feeds only itself, echoes stay discrete) and a Hadamard-type
// full mix at t = pi/4 (every echo spreads over every line and fuses into
// reverb).  Each sample goes through the stages on its own, so all stages
// run on one stretch of samples held in registers before the next.
template <int count>
inline void butterflyOf (Network& net, const int* blocks) noexcept
{
    const float sine = net.loop.rotationSine, cosine = net.loop.rotationCosine, negativeSine = net.loop.rotationNegativeSine;

    for (int chunk = 0; chunk < blockLength; chunk += vectorWidth)
    {
        Vector r[count];
#pragma GCC unroll 16
        for (int i = 0; i < count; ++i)
            r[i] = loadVector (net.lineBlocks[blocks[i]].samples + chunk);

#pragma GCC unroll 4
        for (int span = 1; span < count; span <<= 1)
        {
#pragma GCC unroll 16
            for (int i = 0; i < count; ++i)
            {
                if ((i & span) == 0)
                {
                    const Vector x = r[i], y = r[i + span];
                    r[i] = negativeSine * y + cosine * x;
                    r[i + span] = cosine * y + sine * x;
                }
            }
        }

#pragma GCC unroll 16
        for (int i = 0; i < count; ++i)
            storeVector (net.lineBlocks[blocks[i]].samples + chunk, r[i]);
    }
}

inline void butterfly (Network& net, const int* blocks, int count) noexcept
{
    switch (count)
    {
        case 16: butterflyOf<16> (net, blocks); break;
        case 8: butterflyOf<8> (net, blocks); break;
        case 4: butterflyOf<4> (net, blocks); break;
        case 2: butterflyOf<2> (net, blocks); break;
        default: break;
    }
}

void writeLine (Network& net, int line, const AudioBlock& x) noexcept
{
    float* data = lineData (net.lines, line);
    const int w = net.lines.writeIndex[line], mask = net.lines.mask;

    if (w >= blockLength - 1)
    {
        // The usual case: one run down from the write index, no wrap.
        float* end = data + w;
        for (int k = 0; k < blockLength; ++k)
            end[-k] = x.samples[k];
    }
    else
    {
        for (int k = 0; k < blockLength; ++k)
            data[(w - k) & mask] = x.samples[k];
    }

    // The copy of the first sample just past the last (see LineSet), when
    // this block wrote the first.
    if (w < blockLength)
        data[net.lines.size] = data[0];
}

void injectInput (Network& net) noexcept
{
    const float left = net.antiDenormal[0], right = net.antiDenormal[1];
    for (int k = 0; k < blockLength; ++k)
    {
        net.channelBlocks[0].samples[k] = net.input[0].samples[k] + left;
        net.channelBlocks[1].samples[k] = net.input[1].samples[k] + right;
    }
    net.antiDenormal[0] = -left;
    net.antiDenormal[1] = -right;
}

void feedLoopIntoLines (Network& net, const int* lines, int count, float gain) noexcept
{
    for (int channel = 0; channel < count; ++channel)
    {
        const float* input = net.channelBlocks[channel & 1].samples;
        float* loop = net.lineBlocks[lines[channel]].samples;
        for (int k = 0; k < blockLength; ++k)
            loop[k] = loop[k] * gain + input[k];
        writeLine (net, lines[channel], net.lineBlocks[lines[channel]]);
    }
}

// Two floats side by side, left and right, in a 128-bit register (every
// unit has one); the upper two lanes hold zeros and only follow along.
typedef float Pair __attribute__ ((vector_size (4 * sizeof (float))));

inline Pair bothSides (float value) noexcept
{
    return Pair { value, value, value, value };
}

// One sample's left and right, as they wait for the output stage: loaded
// whole, then widened with zeros to a Pair in the same register.
typedef float Frame __attribute__ ((vector_size (2 * sizeof (float))));

inline Frame loadFrame (const float* leftAndRight) noexcept
{
    Frame frame;
    __builtin_memcpy (&frame, leftAndRight, sizeof (frame));
    return frame;
}

/** The output stage's recursions, per sample: low cut y = b x + s,
    s = c x - a y, then high cut y = (1 - g) y + g x, left and right in the
    lanes of one register.  They wait on themselves only, not on the line
    reads, so they can run interleaved with those.  The caller keeps this
    as a local: coefficients and states then live in registers through the
    whole block. */
struct OutputFilters
{
    Pair lowCutA, lowCutB, lowCutC, highCut, keep;
    Pair low, high;

    static OutputFilters start (const Network& net) noexcept
    {
        const auto& c = net.output.coefficients();
        return { bothSides (c.lowCutA), bothSides (c.lowCutB), bothSides (c.lowCutC),
                 bothSides (c.highCut), bothSides (1.0f - c.highCut),
                 Pair { net.lowCutState[0], net.lowCutState[1], 0.0f, 0.0f },
                 Pair { net.highCutState[0], net.highCutState[1], 0.0f, 0.0f } };
    }

    /** Sample k of the waiting signals; its filtered left and right go to
        filtered[k][0] and filtered[k][1]. */
    void step (const Network::PendingOutput& job, int k, float (*filtered)[4]) noexcept
    {
        const Pair in = __builtin_shufflevector (loadFrame (job.frames[k]), Frame {}, 0, 1, 2, 3);
        const Pair cut = lowCutB * in + low;
        low = lowCutC * in - lowCutA * cut;
        high = keep * high + highCut * cut;
        __builtin_memcpy (filtered[k], &high, sizeof (high));
    }

    /** Stores the filter states and writes the wet blocks. */
    void finish (Network& net, const float (*filtered)[4]) const noexcept
    {
        net.lowCutState[0] = low[0];
        net.lowCutState[1] = low[1];
        net.highCutState[0] = high[0];
        net.highCutState[1] = high[1];

        // Width: +100 % keeps the channels, 0 % sums them, -100 % swaps them.
        auto& job = net.output;
        const auto& stage = job.coefficients();
        const float widthA = stage.widthA, widthB = stage.widthB;
        for (int k = 0; k < blockLength; ++k)
        {
            const float left = filtered[k][0], right = filtered[k][1];
            const float scaledLeft = left * widthA;
            const float scaledRight = right * widthA;
            net.wet[0].samples[k] = right * widthB + scaledLeft;
            net.wet[1].samples[k] = left * widthB + scaledRight;
        }
        job.pending = false;
    }
};

/** What the line reads and writes of two block steps from now will touch,
    asked of the memory system a little at a time while this step's reads
    run.  A line's read region was written a whole delay ago and its write
    region a whole line ago: sixteen lines make two sets of sixteen streams
    through several megabytes, more than the processor's own prefetchers
    follow, so without this every block step would wait on memory.  Asked
    for all at once, the requests would queue up behind each other and
    stall the reads; spread over the samples of the recursion they are
    hidden in it.  The read region assumes this step's target delay (the
    delay moves by a fraction of a sample per block). */
class LinesAhead
{
public:
    // Per line the first and the last cache line of the blockLength + 2
    // samples read (asking for the one between, where there is one,
    // measured slower: it mostly comes along with its neighbours), and the
    // two of the blockLength written (they start on a 128-byte boundary).
    static constexpr int perLine = 4;
    static constexpr int perSample = 2;
    static constexpr int slots = perSample * blockLength;
    static_assert (slots >= perLine * LineSet::numLines, "every address gets its turn within one block");

    LinesAhead (const LineSet& lines, const float* targetDelay, int count) noexcept
    {
        int used = 0;
        for (int n = 0; n < count; ++n, used += perLine)
            addressesOf (lines, n, targetDelay[n], address + used);

        // The unused turns repeat the last address: asking again for what
        // is on its way costs next to nothing, and the loop needs no test.
        for (const float* last = used > 0 ? address[used - 1] : lines.line (0); used < slots; ++used)
            address[used] = last;
    }

    void requestFor (int k) const noexcept
    {
        for (int i = 0; i < perSample; ++i)
            __builtin_prefetch (address[perSample * k + i], 0, 3);
    }

    /** All of line n's at once, for a loop that reads one line at a time. */
    static void requestLine (const LineSet& lines, int n, float targetDelay) noexcept
    {
        const float* lineAddress[perLine];
        addressesOf (lines, n, targetDelay, lineAddress);
        for (const float* a : lineAddress)
            __builtin_prefetch (a, 0, 3);
    }

private:
    static void addressesOf (const LineSet& lines, int n, float targetDelay, const float** out) noexcept
    {
        constexpr int ahead = 2 * blockLength;
        constexpr int floatsPerCacheLine = 16;
        const float* data = lines.line (n);
        const int writeStart = lines.writeIndex[n] - ahead - (blockLength - 1);
        const int readStart = writeStart + static_cast<int> (targetDelay);
        for (int i = 0; i < 2; ++i)
            *out++ = data + ((readStart + i * 2 * floatsPerCacheLine) & lines.mask);
        for (int i = 0; i < 2; ++i)
            *out++ = data + ((writeStart + i * floatsPerCacheLine) & lines.mask);
    }

    const float* address[slots];
};

/** A line's read target for this block step.  A read after this block's
    write reaches back one sample at least; one before it must pass the
    blockLength samples about to be written, and the absolute value keeps a tap that the
    modulation swings below zero on the right side of the write position:
    the read starts blockLength + 1 behind it. */
inline float readTarget (const Network& net, int n, std::uint32_t readAfterWrite) noexcept
{
    const float sum = net.tap[n] + net.modulation[n];
    return ((readAfterWrite >> n) & 1u) != 0 ? sum + 1.0f
                                              : static_cast<float> (__builtin_fabs (static_cast<double> (sum)) + static_cast<double> (blockLength + 1));
}

/** The delay ramp's step per sample: a block step moves a line's delay
    from its last target to its new one in blockLength equal steps. */
constexpr float perSampleOfBlock = 1.0f / static_cast<float> (blockLength);

// Each unit's line read (LineReadPlain.inl, LineReadAvx2.inl or
// LineReadAvx512.inl), included after this file.
void readLines (Network& net, int count, std::uint32_t readAfterWrite) noexcept;

void mixButterfly (Network& net, const int* blocks, int count) noexcept
{
    butterfly (net, blocks, count);
}

void runAllpassStage (Network& net, const int* lines, int count, float c) noexcept
{
    butterfly (net, lines, count);

    for (int channel = 0; channel < count; ++channel)
    {
        float* x = net.channelBlocks[channel].samples;
        float* v = net.lineBlocks[lines[channel]].samples;
        for (int k = 0; k < blockLength; ++k)
        {
            const float y = v[k] - c * x[k];
            const float w = x[k] + c * y;
            x[k] = y; // the stage output goes on to the next stage
            v[k] = w; // the line input
        }
        writeLine (net, lines[channel], net.lineBlocks[lines[channel]]);
    }
}

void sumEchoTaps (Network& net, int numLines, float tapGain) noexcept
{
    // A stretch of samples at a time, its sums kept in registers over all
    // the lines.
    for (int chunk = 0; chunk < blockLength; chunk += vectorWidth)
    {
        Vector left {}, right {};
        for (int pair = 0; pair < numLines / 2; ++pair)
        {
            left = loadVector (net.lineBlocks[2 * pair].samples + chunk) * tapGain + left;
            right = loadVector (net.lineBlocks[2 * pair + 1].samples + chunk) * tapGain + right;
        }
        storeVector (net.channelBlocks[0].samples + chunk, left);
        storeVector (net.channelBlocks[1].samples + chunk, right);
    }
}

void scaledAdd (AudioBlock& out, const AudioBlock& a, float gain, const AudioBlock& b) noexcept
{
    for (int k = 0; k < blockLength; ++k)
        out.samples[k] = a.samples[k] * gain + b.samples[k];
}

void scale (AudioBlock& x, float gain) noexcept
{
    for (int k = 0; k < blockLength; ++k)
        x.samples[k] = x.samples[k] * gain;
}

void runOutputStage (Network& net) noexcept
{
    if (! net.output.pending)
        return;

    auto filters = OutputFilters::start (net);
    alignas (16) float filtered[blockLength][4];
    for (int k = 0; k < blockLength; ++k)
        filters.step (net.output, k, filtered);
    filters.finish (net, filtered);
}

void captureInput (Network& net, int pos, const float* inL, const float* inR, int n) noexcept
{
    float* left = net.input[0].samples + pos;
    float* right = net.input[1].samples + pos;
    for (int i = 0; i < n; ++i)
    {
        left[i] = inL[i];
        right[i] = inR[i];
    }
}

void mixOutput (Network& net, int pos, float* outL, float* outR, int n, float wetGain, float dryGain) noexcept
{
    // From the gathered input, not the host's buffer: that may be the output
    // too, and mono in and out may share one channel.  With one output
    // channel the right side is written last, as the host expects.
    const float* wetL = net.wet[0].samples + pos;
    const float* wetR = net.wet[1].samples + pos;
    const float* inL = net.input[0].samples + pos;
    const float* inR = net.input[1].samples + pos;
    for (int i = 0; i < n; ++i)
        outL[i] = wetL[i] * wetGain + inL[i] * dryGain;
    for (int i = 0; i < n; ++i)
        outR[i] = wetR[i] * wetGain + inR[i] * dryGain;
}
} // namespace

extern const NetworkKernels kernels;
const NetworkKernels kernels {
    KESTRUNE_VECTOR_UNIT, KESTRUNE_VECTOR_NAME, injectInput, feedLoopIntoLines, readLines, mixButterfly,
    runAllpassStage, sumEchoTaps, scaledAdd, scale, writeLine, runOutputStage, captureInput, mixOutput,
};
} // namespace kestrune::KESTRUNE_VECTOR_NAMESPACE
