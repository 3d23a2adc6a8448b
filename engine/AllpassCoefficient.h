#pragma once

#include <type_traits>

#if defined(__AVX__)
 #include <immintrin.h>
#endif

/** The coefficient of the first-order allpass that interpolates a delay
    line's read between two samples.

    A first-order allpass delays by about (1 - c)/(1 + c) samples at low
    frequencies, so c = (1 - f)/(1 + f) gives the fraction f.  The fraction
    is taken to 1/256 of a sample: entry i = (int) (f * 256) & 255 stands for
    f = i/256, and its coefficient (1 - i/256)/(1 + i/256) is formed as
    (256 - i)/(256 + i), the same float: numerator and denominator are exact
    either way.  At f = 0 the allpass would become a pole on the unit
    circle; 0.99 keeps it stable at the cost of a short ringing tail on
    integer delays.

    One formula for every read: the plain read looks it up in the table made
    of it (LineSet::coefficientTable), the vector reads work it out lane by
    lane, on GCC vector types whose arithmetic is the scalar arithmetic lane
    by lane.  Internal linkage, so that each vector unit's kernels compile
    their own copy and no other unit's instructions can reach them.
*/
namespace kestrune
{
namespace
{
/** The table entry of x as a float, lane by lane for a vector.  A whole
    part added to x moves x * 256 by a multiple of 256 and leaves the entry
    alone, so x may be the fraction of a delay or, up to 2^23, the delay
    itself; beyond, both entries are 0 on x86, whose conversion gives
    0x80000000 out of range, as it does for NaN. */
template <typename Real>
inline Real allpassTableEntry (Real x) noexcept
{
    if constexpr (std::is_same_v<Real, float>)
        return static_cast<float> (static_cast<int> (x * 256.0f) & 255);
    else
    {
        typedef int Whole __attribute__ ((vector_size (sizeof (Real))));
        return __builtin_convertvector(__builtin_convertvector(x * 256.0f, Whole) & 255, Real);
    }
}

/** a < b ? a : b, lane by lane for a vector: b where they are equal or
    either is NaN.  That is exactly what x86's min instructions do, in one
    instruction where GCC makes the vector form of the choice a compare and
    a blend; so the wider units take their own. */
template <typename Real>
inline Real lesserOf (Real a, Real b) noexcept
{
    return a < b ? a : b;
}

#if defined(__AVX__)
inline __m256 lesserOf (__m256 a, __m256 b) noexcept
{
    return _mm256_min_ps (a, b);
}
#endif
#if defined(__AVX512F__)
inline __m512 lesserOf (__m512 a, __m512 b) noexcept
{
    return _mm512_min_ps (a, b);
}
#endif

/** The allpass coefficient for the fraction of x: one line, or one per lane. */
template <typename Real>
inline Real allpassCoefficient (Real x) noexcept
{
    const Real i = allpassTableEntry (x);
    const Real c = (256.0f - i) / (256.0f + i);
    return lesserOf (c, Real {} + 0.99f);
}
} // namespace
} // namespace kestrune
