#include "core/NonFiniteSamples.h"
#include "core/WidestVectors.h"

#include <cstdint>
#include <cstring>

namespace
{
// A float is NaN or infinite exactly when its eight exponent bits are all
// set.  Testing the bits keeps the scan an integer loop that the compiler
// vectorises, and works whatever the floating-point flags say.
constexpr std::uint32_t exponentBits = 0x7f800000u;

bool isNonFinite (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return (bits & exponentBits) == exponentBits;
}
} // namespace

namespace nonFinite
{
KESTRUNE_WIDEST_VECTORS bool anyIn (const float* samples, int n) noexcept
{
    std::uint32_t found = 0;
    for (int i = 0; i < n; ++i)
        found |= isNonFinite (samples[i]) ? 1u : 0u;
    return found != 0;
}

void replaceWithSilence (float* samples, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        if (isNonFinite (samples[i]))
            samples[i] = 0.0f;
}
} // namespace nonFinite
