// The interpolating read for AVX2: eight lines side by side, one per lane,
// in one or two groups.  It must give, bit for bit, what the plain read of
// LineReadPlain.inl gives; the formula is written out there.  Included by
// KernelsAvx2.cpp after SharedKernels.inl.

#if ! defined(__AVX2__)
 #error "the AVX2 read is compiled for AVX2 only (engine/CMakeLists.txt)"
#endif

#include <immintrin.h>

namespace kestrune::KESTRUNE_VECTOR_NAMESPACE
{
namespace
{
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

/** Each sample x[index] and the one after it, fetched together as one
    64-bit element (lanes 0..3, then 4..7), then split into x0 and x1. */
inline void gatherPairs (const float* data, __m256i index, __m256& x0, __m256& x1) noexcept
{
    const __m256 pairsLow = _mm256_castpd_ps (_mm256_i32gather_pd (reinterpret_cast<const double*> (data),
                                                                   _mm256_castsi256_si128 (index), 4));
    const __m256 pairsHigh = _mm256_castpd_ps (_mm256_i32gather_pd (reinterpret_cast<const double*> (data),
                                                                    _mm256_extracti128_si256 (index, 1), 4));
    // shuffle gives x0 of lanes 0 1 4 5 | 2 3 6 7; the permute puts them in order.
    x0 = _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (_mm256_shuffle_ps (pairsLow, pairsHigh, 0x88)), 0xd8));
    x1 = _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (_mm256_shuffle_ps (pairsLow, pairsHigh, 0xdd)), 0xd8));
}

/** The block's results, sample-major in groups of eight lines, turned
    line-major into the line blocks of the lines in use, in 8 x 8 tiles. */
inline void storeLineMajor (Network& net, const float (&results)[2][blockLength][8], int groups, int count) noexcept
{
    for (int g = 0; g < groups; ++g)
    {
        for (int quarter = 0; quarter < blockLength / 8; ++quarter)
        {
            __m256 tile[8];
            for (int k = 0; k < 8; ++k)
                tile[k] = _mm256_load_ps (results[g][8 * quarter + k]);
            transpose8 (tile);
            for (int n = 0; n < 8 && 8 * g + n < count; ++n)
                _mm256_store_ps (net.lineBlocks[8 * g + n].samples + 8 * quarter, tile[n]);
        }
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

    __m256 step[2], delay[2], y[2];
    __m256i lineStart[2], position[2];
    for (int g = 0; g < 2; ++g)
    {
        delay[g] = _mm256_load_ps (previous + 8 * g);
        step[g] = _mm256_mul_ps (_mm256_sub_ps (_mm256_load_ps (target + 8 * g), delay[g]), _mm256_set1_ps (perSampleOfBlock));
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

            // The coefficient worked out from the delay itself (see LineReadPlain.inl).
            const __m256 c = allpassCoefficient (delay[g]);

            __m256 x0, x1;
            gatherPairs (data, _mm256_add_epi32 (_mm256_and_si256 (_mm256_add_epi32 (whole, position[g]), mask), lineStart[g]), x0, x1);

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

    storeLineMajor (net, results, groups, count);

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
} // namespace
} // namespace kestrune::KESTRUNE_VECTOR_NAMESPACE
