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
#include <emmintrin.h>

#if defined(__AVX2__) || defined(__AVX512F__)
 #include <immintrin.h>
#endif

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
    const float sine = net.rotationSine, cosine = net.rotationCosine, negativeSine = net.rotationNegativeSine;

    for (int chunk = 0; chunk < blockLength; chunk += vectorWidth)
    {
        Vector r[count];
#pragma GCC unroll 16
        for (int i = 0; i < count; ++i)
            r[i] = loadVector (net.p[blocks[i]].s + chunk);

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
            storeVector (net.p[blocks[i]].s + chunk, r[i]);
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
            end[-k] = x.s[k];
    }
    else
    {
        for (int k = 0; k < blockLength; ++k)
            data[(w - k) & mask] = x.s[k];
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
        net.q[0].s[k] = net.input[0].s[k] + left;
        net.q[1].s[k] = net.input[1].s[k] + right;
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

// Two floats side by side, left and right, in a 128-bit register (every
// x86-64 unit has one); the upper two lanes only follow along.
typedef float Pair __attribute__ ((vector_size (4 * sizeof (float))));

inline Pair bothSides (float value) noexcept
{
    return Pair { value, value, value, value };
}

/** The output stage's recursions, per sample: low cut y = b x + s,
    s = c x - a y, then high cut y = (1 - g) y + g x, left and right in the
    lanes of one register.  They wait on themselves only, not on the line
    reads, so they can run interleaved with those.  The caller keeps this
    as a local: coefficients and states then live in registers through the
    whole block. */
struct OutputFilters
{
    Pair lowCutA, lowCutB, lowCutC, highCutG, keep;
    Pair low, high;

    static OutputFilters start (const Network& net) noexcept
    {
        const auto& job = net.output;
        return { bothSides (job.lowCutA), bothSides (job.lowCutB), bothSides (job.lowCutC),
                 bothSides (job.highCutG), bothSides (1.0f - job.highCutG),
                 Pair { net.lowCutState[0], net.lowCutState[1], 0.0f, 0.0f },
                 Pair { net.highCutState[0], net.highCutState[1], 0.0f, 0.0f } };
    }

    /** Sample k of the waiting signals; its filtered left and right go to
        filtered[k][0] and filtered[k][1]. */
    void step (const Network::PendingOutput& job, int k, float (*filtered)[4]) noexcept
    {
        const Pair in = (Pair) _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (job.frames[k])));
        const Pair cut = lowCutB * in + low;
        low = lowCutC * in - lowCutA * cut;
        high = keep * high + highCutG * cut;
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
        for (int k = 0; k < blockLength; ++k)
        {
            const float left = filtered[k][0], right = filtered[k][1];
            const float scaledLeft = left * job.widthA;
            const float scaledRight = right * job.widthA;
            net.wet[0].s[k] = right * job.widthB + scaledLeft;
            net.wet[1].s[k] = left * job.widthB + scaledRight;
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
    // Per line the first and the last cache line of the 34 samples read
    // (asking for the one between, where there is one, measured slower:
    // it mostly comes along with its neighbours), and the two of the 32
    // written (they start on a 128-byte boundary).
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
    write reaches back one sample at least; one before it must pass the 32
    samples about to be written, and the absolute value keeps a tap that the
    modulation swings below zero on the right side of the write position. */
inline float readTarget (const Network& net, int n, std::uint32_t readAfterWrite) noexcept
{
    const float sum = net.tap[n] + net.modulation[n];
    return ((readAfterWrite >> n) & 1u) != 0 ? sum + 1.0f : static_cast<float> (__builtin_fabs (static_cast<double> (sum)) + 33.0);
}

// The interpolating read.  Per line and sample k of the block:
//   delay = delay + step              (a linear ramp from the last target)
//   D = (int) delay, f = delay - D,  c = table[(int) (f * 256) & 255]
//   i = (D + writeIndex - k) & mask
//   y = (x[i] - y) c + x[i + 1]       (first-order allpass interpolation)
// The recursion in y is serial along the block, so the vector versions run
// the lines side by side, one per lane, and turn the result the right way
// round (sample-major to line-major) at the end.
//
// The vector versions compute the table entry rather than load it:
// (1 - i/256) / (1 + i/256), at most 0.99, is exactly (256 - i) / (256 + i),
// both sides being exact.  And they take the entry from the delay itself,
// (int) (delay * 256) & 255: delay - D and the scaling by 256 are exact, and
// D moves delay * 256 by a multiple of 256.  That holds up to |delay| = 2^23;
// beyond, the delay is a whole number and both entries are 0, the
// conversion's out-of-range value being 0x80000000, as it is for NaN.

#if defined(__AVX512F__)

/** Transposes a 16 x 16 tile: rows[r] lane c becomes column c lane r. */
inline void transpose16 (__m512 rows[16]) noexcept
{
    __m512 t[16];
    for (int i = 0; i < 16; i += 2)
    {
        t[i] = _mm512_unpacklo_ps (rows[i], rows[i + 1]);
        t[i + 1] = _mm512_unpackhi_ps (rows[i], rows[i + 1]);
    }
    for (int i = 0; i < 16; i += 4)
    {
        rows[i] = _mm512_shuffle_ps (t[i], t[i + 2], 0x44);
        rows[i + 1] = _mm512_shuffle_ps (t[i], t[i + 2], 0xee);
        rows[i + 2] = _mm512_shuffle_ps (t[i + 1], t[i + 3], 0x44);
        rows[i + 3] = _mm512_shuffle_ps (t[i + 1], t[i + 3], 0xee);
    }
    for (int i = 0; i < 16; i += 8)
    {
        for (int j = 0; j < 4; ++j)
        {
            t[i + j] = _mm512_shuffle_f32x4 (rows[i + j], rows[i + j + 4], 0x88);
            t[i + j + 4] = _mm512_shuffle_f32x4 (rows[i + j], rows[i + j + 4], 0xdd);
        }
    }
    for (int j = 0; j < 8; ++j)
    {
        rows[j] = _mm512_shuffle_f32x4 (t[j], t[j + 8], 0x88);
        rows[j + 8] = _mm512_shuffle_f32x4 (t[j], t[j + 8], 0xdd);
    }
}

inline __mmask16 usedLanes (int count) noexcept
{
    return static_cast<__mmask16> ((1u << count) - 1u);
}

/** One block step's delay ramp, sample by sample: per line (lane) the
    delay moves on by a fixed step, and its whole and fractional parts give
    the read position and the allpass coefficient. */
class DelayRamp
{
public:
    DelayRamp (__m512 start, __m512 stepPerSample) noexcept : delay (start), step (stepPerSample) {}

    /** Moves on to the next sample's delay and returns it. */
    __m512 next() noexcept
    {
        delay = _mm512_add_ps (delay, step);
        return delay;
    }

    /** The allpass coefficient of a delay d, its table entry worked out
        from d alone (see the interpolating read above). */
    static __m512 coefficient (__m512 d) noexcept
    {
        const __m512 scale256 = _mm512_set1_ps (256.0f);
        const __m512i entry = _mm512_and_si512 (_mm512_cvttps_epi32 (_mm512_mul_ps (d, scale256)), _mm512_set1_epi32 (255));
        const __m512 i = _mm512_cvtepi32_ps (entry);
        return _mm512_min_ps (_mm512_div_ps (_mm512_sub_ps (scale256, i), _mm512_add_ps (scale256, i)), _mm512_set1_ps (0.99f));
    }

    /** The lanes whose whole parts over the block are all `base` or
        base + 1, found before the ramp runs.  Adding a step of one sign
        never turns the delay back, so the whole parts move one way from
        that of the first sample; over the 31 steps after it the delay
        moves by less than 31 |step| plus half a unit in the last place per
        addition.  Where that is below one sample the whole parts lie within
        one of the first's, below it when the delay falls.  The unit in the
        last place is that of the largest magnitude the ramp can reach.
        A bound that is not a number leaves its lane out. */
    static __mmask16 withinOneSample (__m512 start, __m512 stepPerSample, __m512 target, __m512i& base) noexcept
    {
        const __m512i firstWhole = _mm512_cvttps_epi32 (_mm512_add_ps (start, stepPerSample));
        const __mmask16 falling = _mm512_cmp_ps_mask (stepPerSample, _mm512_setzero_ps(), _CMP_LT_OQ);
        base = _mm512_mask_sub_epi32 (firstWhole, falling, firstWhole, _mm512_set1_epi32 (1));

        const __m512 one = _mm512_set1_ps (1.0f);
        const __m512 largest = _mm512_add_ps (_mm512_max_ps (_mm512_abs_ps (start), _mm512_abs_ps (target)), one);
        const __m512 unitInLastPlace = _mm512_scalef_ps (one, _mm512_sub_ps (_mm512_getexp_ps (largest), _mm512_set1_ps (23.0f)));
        const __m512 drift = _mm512_add_ps (_mm512_mul_ps (_mm512_abs_ps (stepPerSample), _mm512_set1_ps (32.0f)),
                                            _mm512_mul_ps (unitInLastPlace, _mm512_set1_ps (16.0f)));
        return _mm512_cmp_ps_mask (drift, _mm512_set1_ps (0.999f), _CMP_LT_OQ);
    }

private:
    __m512 delay;
    const __m512 step;
};

/** Each sample x[index] and the one after it, fetched together as one
    64-bit element (lanes 0..7, then 8..15), then split into x0 and x1. */
inline void gatherPairs (const float* data, __m512i index, __m512& x0, __m512& x1) noexcept
{
    const __m512i evenFloats = _mm512_setr_epi32 (0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i oddFloats = _mm512_setr_epi32 (1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    const __m512 pairsLow = _mm512_castpd_ps (_mm512_i32gather_pd (_mm512_castsi512_si256 (index), data, 4));
    const __m512 pairsHigh = _mm512_castpd_ps (_mm512_i32gather_pd (_mm512_extracti64x4_epi64 (index, 1), data, 4));
    x0 = _mm512_permutex2var_ps (pairsLow, evenFloats, pairsHigh);
    x1 = _mm512_permutex2var_ps (pairsLow, oddFloats, pairsHigh);
}

/** Where each line's read of the block step starts: lane n holds the
    line's write index and its offset n * stride in the shared array.
    Lanes beyond the lines in use read line 0 at write index 0. */
struct ReadOrigins
{
    __m512i writeIndex, lineStart;
};

/** The general read: every sample pair fetched on its own, wherever the
    delay ramp takes it and however it wraps round the line. */
class GatheredReads
{
public:
    GatheredReads (const LineSet& lines, const ReadOrigins& origins) noexcept
        : data (lines.samples.get()), mask (_mm512_set1_epi32 (lines.mask)), lineStart (origins.lineStart),
          position (origins.writeIndex)
    {
    }

    void next (int, __m512 delay, __m512& x0, __m512& x1) noexcept
    {
        const __m512i whole = _mm512_cvttps_epi32 (delay);
        gatherPairs (data, _mm512_add_epi32 (_mm512_and_si512 (_mm512_add_epi32 (whole, position), mask), lineStart), x0, x1);
        position = _mm512_sub_epi32 (position, _mm512_set1_epi32 (1));
    }

private:
    const float* data;
    const __m512i mask, lineStart;
    __m512i position;
};

/** The read when no delay moves by more than one whole sample over the
    block, which is the common case: a steady delay, or one under the slow
    modulation.  Sample k of a line then reads x[i] and x[i + 1] with
    i = base + writeIndex - k + (0 or 1), base being a whole part that every
    delay of the block has or exceeds by one (DelayRamp::withinOneSample),
    so the block step of a line reads only from the 34 consecutive samples
    starting at base + writeIndex - 31.  Those windows are loaded whole and
    turned sample-major, row j holding window sample j of every line;
    sample k then takes rows 31 - k and 32 - k, or the two above them in
    the lanes whose whole part is the greater one.  Three plain loads and
    two blends per sample, where the general read needs two gathers.  The
    samples are the very same ones, so the output is too.

    Only for windows that lie inside their line, the last sample's pair
    being the copy of the first just past it (see LineSet); a window that
    would wrap round the end is read by GatheredReads. */
class WindowedReads
{
public:
    static constexpr int windowLength = blockLength + 2;

    /** Whether every line in use can be read this way in this block step,
        given the lanes whose delays stay within one sample of `base`. */
    static bool apply (const LineSet& lines, const ReadOrigins& origins, __m512i base, __mmask16 steady, int count) noexcept
    {
        const __mmask16 used = usedLanes (count);
        // Delays are never negative in use; with a whole part of 0 or more,
        // next can tell the greater whole part from the delay alone.
        const __mmask16 positive = _mm512_cmpge_epi32_mask (base, _mm512_setzero_si512());
        // The window's last pair starts at most at the line's last sample.
        const __mmask16 inside = _mm512_cmple_epi32_mask (windowOffsets (lines, origins, base),
                                                          _mm512_set1_epi32 (lines.size - windowLength + 1));
        return (steady & inside & positive & used) == used;
    }

    /** Rows is where the windows, turned sample-major, are kept: it lives
        outside, so that what changes from sample to sample (the object
        itself) can stay in registers. */
    WindowedReads (const LineSet& lines, const ReadOrigins& origins, __m512i base, int count, float (&windowRows)[windowLength][16]) noexcept
        : higherFrom (_mm512_cvtepi32_ps (_mm512_add_epi32 (base, _mm512_set1_epi32 (1)))), rows (windowRows)
    {
        alignas (64) int start[16];
        _mm512_store_si512 (start, _mm512_add_epi32 (windowOffsets (lines, origins, base), origins.lineStart));

        const float* data = lines.samples.get();
        for (int half = 0; half < 2; ++half)
        {
            __m512 tile[16];
            for (int n = 0; n < 16; ++n)
                tile[n] = n < count ? _mm512_loadu_ps (data + start[n] + 16 * half) : _mm512_setzero_ps();
            transpose16 (tile);
            for (int j = 0; j < 16; ++j)
                _mm512_store_ps (windowRows[16 * half + j], tile[j]);
        }

        // The last two rows are read by samples 0 and 1 only: one gather of
        // pairs is cheaper than a third tile.  Lanes not in use fetch the
        // first pair of line 0.
        const __m512i lastPairs = _mm512_add_epi32 (_mm512_load_si512 (start), _mm512_set1_epi32 (blockLength));
        __m512 row32, row33;
        gatherPairs (data, _mm512_maskz_mov_epi32 (usedLanes (count), lastPairs), row32, row33);
        _mm512_store_ps (windowRows[blockLength], row32);
        _mm512_store_ps (windowRows[blockLength + 1], row33);
    }

    /** Sample k's pair at `delay`.  Its whole part is base + 1 exactly when
        the delay is base + 1 or more: base + 1 is a float (a delay whose
        bound allows the window is far below 2^24). */
    void next (int k, __m512 delay, __m512& x0, __m512& x1) const noexcept
    {
        const __m512 middle = _mm512_load_ps (rows[blockLength - k]);
        const __mmask16 higher = _mm512_cmp_ps_mask (delay, higherFrom, _CMP_GE_OQ);
        x0 = _mm512_mask_blend_ps (higher, _mm512_load_ps (rows[blockLength - 1 - k]), middle);
        x1 = _mm512_mask_blend_ps (higher, middle, _mm512_load_ps (rows[blockLength + 1 - k]));
    }

private:
    /** Per lane, where in its line the window starts. */
    static __m512i windowOffsets (const LineSet& lines, const ReadOrigins& origins, __m512i base) noexcept
    {
        const __m512i first = _mm512_add_epi32 (base, _mm512_sub_epi32 (origins.writeIndex, _mm512_set1_epi32 (blockLength - 1)));
        return _mm512_and_si512 (first, _mm512_set1_epi32 (lines.mask));
    }

    const __m512 higherFrom;
    const float (&rows)[windowLength][16];
};

/** The allpass recursion along the block, with the reads of `reads`, the
    waiting output stage's filters and the requests for the lines ahead
    running alongside.  Returns the final state. */
template <bool withOutput, typename Reads>
inline __m512 interpolate (Reads& reads, DelayRamp ramp, __m512 y, Network& net, const LinesAhead& ahead,
                           float (&results)[blockLength][16]) noexcept
{
    OutputFilters filters;
    alignas (16) float filtered[blockLength][4];
    if constexpr (withOutput)
        filters = OutputFilters::start (net);

    for (int k = 0; k < blockLength; ++k)
    {
        const __m512 delay = ramp.next();
        __m512 x0, x1;
        reads.next (k, delay, x0, x1);
        y = _mm512_add_ps (_mm512_mul_ps (_mm512_sub_ps (x0, y), DelayRamp::coefficient (delay)), x1);
        _mm512_store_ps (results[k], y);

        if constexpr (withOutput)
            filters.step (net.output, k, filtered);
        ahead.requestFor (k);
    }

    if constexpr (withOutput)
        filters.finish (net, filtered);
    return y;
}

/** The read targets of readTarget, sixteen lines at a time; 0 in the lanes
    beyond those in use.  The absolute value plus 33, formed in single
    precision here and in double precision there, is the same float:
    rounding the exact double sum of two floats to float rounds it once. */
inline __m512 readTargets (const Network& net, __mmask16 used, std::uint32_t readAfterWrite) noexcept
{
    const __m512 sum = _mm512_add_ps (_mm512_loadu_ps (net.tap), _mm512_loadu_ps (net.modulation));
    const __m512 before = _mm512_add_ps (_mm512_abs_ps (sum), _mm512_set1_ps (33.0f));
    const __m512 after = _mm512_add_ps (sum, _mm512_set1_ps (1.0f));
    return _mm512_maskz_mov_ps (used, _mm512_mask_blend_ps (static_cast<__mmask16> (readAfterWrite), before, after));
}

template <bool withOutput>
void readLinesInterleaved (Network& net, int count, std::uint32_t readAfterWrite) noexcept
{
    LineSet& lines = net.lines;

    // Lanes beyond the lines in use read line 0 at delay 0 and are dropped.
    const __mmask16 used = usedLanes (count);
    const __m512 to = readTargets (net, used, readAfterWrite);
    const __m512 from = _mm512_maskz_loadu_ps (used, lines.previousDelay);
    const __m512i lineNumbers = _mm512_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const ReadOrigins origins { _mm512_maskz_loadu_epi32 (used, lines.writeIndex),
                                _mm512_maskz_mullo_epi32 (used, lineNumbers, _mm512_set1_epi32 (lines.stride)) };
    __m512 y = _mm512_maskz_loadu_ps (used, lines.allpassState);

    alignas (64) float target[16];
    _mm512_store_ps (target, to);
    const LinesAhead ahead (lines, target, count);
    const __m512 step = _mm512_mul_ps (_mm512_sub_ps (to, from), _mm512_set1_ps (0.03125f));
    const DelayRamp ramp (from, step);

    alignas (64) float results[blockLength][16];

    __m512i base;
    const __mmask16 steady = DelayRamp::withinOneSample (from, step, to, base);
    if (WindowedReads::apply (lines, origins, base, steady, count))
    {
        alignas (64) float rows[WindowedReads::windowLength][16];
        WindowedReads reads (lines, origins, base, count, rows);
        y = interpolate<withOutput> (reads, ramp, y, net, ahead, results);
    }
    else
    {
        GatheredReads reads (lines, origins);
        y = interpolate<withOutput> (reads, ramp, y, net, ahead, results);
    }

    // Sample-major to line-major, in two 16 x 16 tiles.
    for (int half = 0; half < 2; ++half)
    {
        __m512 tile[16];
        for (int k = 0; k < 16; ++k)
            tile[k] = _mm512_load_ps (results[16 * half + k]);
        transpose16 (tile);
        for (int n = 0; n < count; ++n)
            _mm512_store_ps (net.p[n].s + 16 * half, tile[n]);
    }

    _mm512_mask_storeu_ps (lines.allpassState, used, y);
    _mm512_mask_storeu_ps (lines.previousDelay, used, to);
}

/** The reads, with the waiting output stage's filters running alongside. */
void readLines (Network& net, int count, std::uint32_t readAfterWrite) noexcept
{
    if (net.output.pending)
        readLinesInterleaved<true> (net, count, readAfterWrite);
    else
        readLinesInterleaved<false> (net, count, readAfterWrite);
}

#elif defined(__AVX2__)

/** Transposes an 8 x 8 tile: rows[r] lane c becomes column c lane r. */
inline void transpose8 (__m256 rows[8]) noexcept
{
    __m256 t[8];
    for (int i = 0; i < 8; i += 2)
    {
        t[i] = _mm256_unpacklo_ps (rows[i], rows[i + 1]);
        t[i + 1] = _mm256_unpackhi_ps (rows[i], rows[i + 1]);
    }
    __m256 u[8];
    for (int i = 0; i < 8; i += 4)
    {
        u[i] = _mm256_shuffle_ps (t[i], t[i + 2], 0x44);
        u[i + 1] = _mm256_shuffle_ps (t[i], t[i + 2], 0xee);
        u[i + 2] = _mm256_shuffle_ps (t[i + 1], t[i + 3], 0x44);
        u[i + 3] = _mm256_shuffle_ps (t[i + 1], t[i + 3], 0xee);
    }
    for (int j = 0; j < 4; ++j)
    {
        rows[j] = _mm256_permute2f128_ps (u[j], u[j + 4], 0x20);
        rows[j + 4] = _mm256_permute2f128_ps (u[j], u[j + 4], 0x31);
    }
}

template <bool withOutput>
void readLinesInterleaved (Network& net, int count, std::uint32_t readAfterWrite) noexcept
{
    LineSet& lines = net.lines;
    alignas (32) float target[16], previous[16], state[16];
    alignas (32) int start[16], writeIndex[16];

    for (int n = 0; n < 16; ++n)
    {
        // Lanes beyond the lines in use read line 0 at delay 0 and are dropped.
        const bool used = n < count;
        target[n] = used ? readTarget (net, n, readAfterWrite) : 0.0f;
        previous[n] = used ? lines.previousDelay[n] : 0.0f;
        state[n] = used ? lines.allpassState[n] : 0.0f;
        start[n] = used ? n * lines.stride : 0;
        writeIndex[n] = used ? lines.writeIndex[n] : 0;
    }

    const float* data = lines.samples.get();
    const int groups = count > 8 ? 2 : 1;
    const __m256i mask = _mm256_set1_epi32 (lines.mask);
    const __m256 scale256 = _mm256_set1_ps (256.0f), limit = _mm256_set1_ps (0.99f);

    __m256 step[2], delay[2], y[2];
    __m256i lineStart[2], position[2];
    for (int g = 0; g < 2; ++g)
    {
        delay[g] = _mm256_load_ps (previous + 8 * g);
        step[g] = _mm256_mul_ps (_mm256_sub_ps (_mm256_load_ps (target + 8 * g), delay[g]), _mm256_set1_ps (0.03125f));
        y[g] = _mm256_load_ps (state + 8 * g);
        lineStart[g] = _mm256_load_si256 (reinterpret_cast<const __m256i*> (start + 8 * g));
        position[g] = _mm256_load_si256 (reinterpret_cast<const __m256i*> (writeIndex + 8 * g));
    }

    const LinesAhead ahead (lines, target, count);
    OutputFilters filters;
    alignas (16) float filtered[blockLength][4];
    if constexpr (withOutput)
        filters = OutputFilters::start (net);

    alignas (32) float results[2][blockLength][8];

    for (int k = 0; k < blockLength; ++k)
    {
        for (int g = 0; g < groups; ++g)
        {
            delay[g] = _mm256_add_ps (delay[g], step[g]);
            const __m256i whole = _mm256_cvttps_epi32 (delay[g]);

            // The table entry, worked out from the delay (see above).
            const __m256i entry = _mm256_and_si256 (_mm256_cvttps_epi32 (_mm256_mul_ps (delay[g], scale256)), _mm256_set1_epi32 (255));
            const __m256 i = _mm256_cvtepi32_ps (entry);
            const __m256 c = _mm256_min_ps (_mm256_div_ps (_mm256_sub_ps (scale256, i), _mm256_add_ps (scale256, i)), limit);

            // Each sample and the one after it, fetched together as one
            // 64-bit element (lanes 0..3, then 4..7), then split.
            const __m256i index = _mm256_add_epi32 (_mm256_and_si256 (_mm256_add_epi32 (whole, position[g]), mask), lineStart[g]);
            const __m256 pairsLow = _mm256_castpd_ps (_mm256_i32gather_pd (reinterpret_cast<const double*> (data),
                                                                           _mm256_castsi256_si128 (index), 4));
            const __m256 pairsHigh = _mm256_castpd_ps (_mm256_i32gather_pd (reinterpret_cast<const double*> (data),
                                                                            _mm256_extracti128_si256 (index, 1), 4));
            // shuffle gives x0 of lanes 0 1 4 5 | 2 3 6 7; the permute puts them in order.
            const __m256 x0 = _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (_mm256_shuffle_ps (pairsLow, pairsHigh, 0x88)), 0xd8));
            const __m256 x1 = _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (_mm256_shuffle_ps (pairsLow, pairsHigh, 0xdd)), 0xd8));

            y[g] = _mm256_add_ps (_mm256_mul_ps (_mm256_sub_ps (x0, y[g]), c), x1);
            _mm256_store_ps (results[g][k], y[g]);
            position[g] = _mm256_sub_epi32 (position[g], _mm256_set1_epi32 (1));
        }

        if constexpr (withOutput)
            filters.step (net.output, k, filtered);
        ahead.requestFor (k);
    }

    if constexpr (withOutput)
        filters.finish (net, filtered);

    alignas (32) float finalState[16];
    _mm256_store_ps (finalState, y[0]);
    _mm256_store_ps (finalState + 8, y[1]);

    // Sample-major to line-major, in 8 x 8 tiles.
    for (int g = 0; g < groups; ++g)
    {
        for (int quarter = 0; quarter < 4; ++quarter)
        {
            __m256 tile[8];
            for (int k = 0; k < 8; ++k)
                tile[k] = _mm256_load_ps (results[g][8 * quarter + k]);
            transpose8 (tile);
            for (int n = 0; n < 8 && 8 * g + n < count; ++n)
                _mm256_store_ps (net.p[8 * g + n].s + 8 * quarter, tile[n]);
        }
    }

    for (int n = 0; n < count; ++n)
    {
        lines.allpassState[n] = finalState[n];
        lines.previousDelay[n] = target[n];
    }
}

/** The reads, with the waiting output stage's filters running alongside. */
void readLines (Network& net, int count, std::uint32_t readAfterWrite) noexcept
{
    if (net.output.pending)
        readLinesInterleaved<true> (net, count, readAfterWrite);
    else
        readLinesInterleaved<false> (net, count, readAfterWrite);
}

#else

void runOutputStage (Network& net) noexcept;

void readLines (Network& net, int count, std::uint32_t readAfterWrite) noexcept
{
    runOutputStage (net); // one after the other: no vector reads to hide it behind
    LineSet& lines = net.lines;
    const float* table = LineSet::coefficientTable();
    const unsigned mask = static_cast<unsigned> (lines.mask);

    for (int n = 0; n < count; ++n)
    {
        const float target = readTarget (net, n, readAfterWrite);
        LinesAhead::requestLine (lines, n, target);
        const float step = (target - lines.previousDelay[n]) * 0.03125f;
        float delay = lines.previousDelay[n];
        float y = lines.allpassState[n];
        const float* data = lineData (lines, n);
        const unsigned w = static_cast<unsigned> (lines.writeIndex[n]);
        float* out = net.p[n].s;

        for (int k = 0; k < blockLength; ++k)
        {
            delay = delay + step;
            const int whole = static_cast<int> (delay);
            const float fraction = delay - static_cast<float> (whole);
            const float c = table[static_cast<int> (fraction * 256.0f) & 255];
            const unsigned index = (static_cast<unsigned> (whole) + (w - static_cast<unsigned> (k))) & mask;
            y = (data[index] - y) * c + data[index + 1u];
            out[k] = y;
        }

        lines.allpassState[n] = y;
        lines.previousDelay[n] = target;
    }
}

#endif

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
    // A stretch of samples at a time, its sums kept in registers over all
    // the lines.
    for (int chunk = 0; chunk < blockLength; chunk += vectorWidth)
    {
        Vector left {}, right {};
        for (int pair = 0; pair < numLines / 2; ++pair)
        {
            left = loadVector (net.p[2 * pair].s + chunk) * tapGain + left;
            right = loadVector (net.p[2 * pair + 1].s + chunk) * tapGain + right;
        }
        storeVector (net.q[0].s + chunk, left);
        storeVector (net.q[1].s + chunk, right);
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
    float* left = net.input[0].s + pos;
    float* right = net.input[1].s + pos;
    for (int i = 0; i < n; ++i)
    {
        left[i] = inL[i];
        right[i] = inR[i];
    }
}

void mixOutput (Network& net, int pos, float* outL, float* outR, int n, float wet, float dry) noexcept
{
    // From the gathered input, not the host's buffer: that may be the output
    // too, and mono in and out may share one channel.  With one output
    // channel the right side is written last, as the host expects.
    const float* wetL = net.wet[0].s + pos;
    const float* wetR = net.wet[1].s + pos;
    const float* inL = net.input[0].s + pos;
    const float* inR = net.input[1].s + pos;
    for (int i = 0; i < n; ++i)
        outL[i] = wetL[i] * wet + inL[i] * dry;
    for (int i = 0; i < n; ++i)
        outR[i] = wetR[i] * wet + inR[i] * dry;
}
} // namespace

extern const NetworkKernels kernels;
const NetworkKernels kernels {
    KESTRUNE_VECTOR_UNIT, KESTRUNE_VECTOR_NAME, injectInput, feedLoopIntoLines, readLines, mixButterfly,
    runAllpassStage, sumEchoTaps, scaledAdd, scale, writeLine, runOutputStage, captureInput, mixOutput,
};
} // namespace kestrune::KESTRUNE_VECTOR_NAMESPACE
