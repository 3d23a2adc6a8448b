// The interpolating read for AVX-512: sixteen lines side by side, one per
// lane.  It must give, bit for bit, what the plain read of LineReadPlain.inl
// gives; the formula is written out there.  Included by KernelsAvx512.cpp
// after SharedKernels.inl.

#if ! defined(__AVX512F__)
 #error "the AVX-512 read is compiled for AVX-512 only (engine/CMakeLists.txt)"
#endif

#include <immintrin.h>

namespace kestrune::KESTRUNE_VECTOR_NAMESPACE
{
namespace
{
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

    /** The lanes whose whole parts over the block are all `base` or
        base + 1, found before the ramp runs.  Adding a step of one sign
        never turns the delay back, so the whole parts move one way from
        that of the first sample; over the blockLength - 1 steps after it
        the delay moves by less than blockLength |step| plus half a unit in
        the last place per addition.  Where that is below one sample the whole parts lie within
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
        const __m512 drift = _mm512_add_ps (_mm512_mul_ps (_mm512_abs_ps (stepPerSample), _mm512_set1_ps (static_cast<float> (blockLength))),
                                            _mm512_mul_ps (unitInLastPlace, _mm512_set1_ps (0.5f * static_cast<float> (blockLength))));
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
    so the block step of a line reads only from the blockLength + 2
    consecutive samples starting at base + writeIndex - (blockLength - 1).
    Those windows are loaded whole and turned sample-major, row j holding
    window sample j of every line; sample k then takes rows
    blockLength - 1 - k and blockLength - k, or the two above them in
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
        for (int half = 0; half < blockLength / 16; ++half)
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
        y = _mm512_add_ps (_mm512_mul_ps (_mm512_sub_ps (x0, y), allpassCoefficient (delay)), x1);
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
    beyond those in use.  The absolute value plus blockLength + 1, formed in single
    precision here and in double precision there, is the same float:
    rounding the exact double sum of two floats to float rounds it once. */
inline __m512 readTargets (const Network& net, __mmask16 used, std::uint32_t readAfterWrite) noexcept
{
    const __m512 sum = _mm512_add_ps (_mm512_loadu_ps (net.tap), _mm512_loadu_ps (net.modulation));
    const __m512 before = _mm512_add_ps (_mm512_abs_ps (sum), _mm512_set1_ps (static_cast<float> (blockLength + 1)));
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
    const __m512 step = _mm512_mul_ps (_mm512_sub_ps (to, from), _mm512_set1_ps (perSampleOfBlock));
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
    for (int half = 0; half < blockLength / 16; ++half)
    {
        __m512 tile[16];
        for (int k = 0; k < 16; ++k)
            tile[k] = _mm512_load_ps (results[16 * half + k]);
        transpose16 (tile);
        for (int n = 0; n < count; ++n)
            _mm512_store_ps (net.lineBlocks[n].samples + 16 * half, tile[n]);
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
} // namespace
} // namespace kestrune::KESTRUNE_VECTOR_NAMESPACE
