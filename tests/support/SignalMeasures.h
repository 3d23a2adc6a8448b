#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrune::testing
{
/** Sum of squares of v[from, to). */
inline double energyOf (const std::vector<float>& v, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    double sum = 0;
    for (std::size_t i = from; i < std::min (to, v.size()); ++i)
        sum += (double) v[i] * v[i];
    return sum;
}

/** A fixed-seed generator of uniform numbers: the framework's own 48-bit
    linear congruential one, so that a test signal made without the
    framework is the very signal a test made with it. */
class FixedSeedRandom
{
public:
    explicit FixedSeedRandom (std::int64_t seedValue) : seed (seedValue) {}

    int nextInt() noexcept
    {
        seed = (std::int64_t) ((((std::uint64_t) seed) * 0x5deece66dull + 11u) & 0xffffffffffffull);
        return (int) (seed >> 16);
    }

    /** In [0, 1). */
    float nextFloat() noexcept
    {
        const auto result = static_cast<float> (static_cast<std::uint32_t> (nextInt())) / (4294967295.0f + 1.0f);
        return result == 1.0f ? 1.0f - 1.1920929e-7f : result;
    }

private:
    std::int64_t seed;
};

/** Uniform white noise in [-amplitude, amplitude). */
inline std::vector<float> whiteNoise (std::size_t length, std::int64_t seed, float amplitude = 0.5f)
{
    FixedSeedRandom random (seed);
    std::vector<float> noise (length);
    for (auto& x : noise)
        x = (random.nextFloat() * 2.0f - 1.0f) * amplitude;
    return noise;
}

/** Index of the first sample whose magnitude exceeds the threshold, or v.size(). */
inline std::size_t firstIndexAbove (const std::vector<float>& v, float threshold)
{
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i] > threshold || v[i] < -threshold)
            return i;
    return v.size();
}
} // namespace kestrune::testing
