#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kestrune
{
/** The engine's unit of work: 32 consecutive samples.  Aligned to a cache
    line, so that every elementwise loop over it runs in whole vectors of any
    width (4, 8 or 16 floats) and never straddles two lines. */
constexpr int blockLength = 32;
constexpr std::size_t blockAlignment = 64;

struct alignas (blockAlignment) AudioBlock
{
    float s[blockLength];

    void clear() noexcept { std::memset (s, 0, sizeof (s)); }
};

/** A zeroed, cache-line aligned float array of a fixed size.  Not copyable,
    so the delay lines can never be duplicated by accident; resized only on
    purpose. */
class AlignedSamples
{
public:
    AlignedSamples() = default;
    ~AlignedSamples() { std::free (data); }

    AlignedSamples (const AlignedSamples&) = delete;
    AlignedSamples& operator= (const AlignedSamples&) = delete;

    /** Replaces the memory with numSamples zeroed samples.  If the system
        cannot provide them, the old memory stays as it was and false is
        returned, so a failed resize on the audio thread never leaves the
        lines without a buffer. */
    bool allocate (std::size_t numSamples) noexcept
    {
        const auto bytes = ((numSamples * sizeof (float) + blockAlignment - 1) / blockAlignment) * blockAlignment;
        auto* fresh = static_cast<float*> (std::aligned_alloc (blockAlignment, bytes));
        if (fresh == nullptr)
            return false;
        std::memset (fresh, 0, bytes);
        std::free (data);
        data = fresh;
        size = numSamples;
        return true;
    }

    void clear() noexcept
    {
        if (data != nullptr)
            std::memset (data, 0, size * sizeof (float));
    }

    float* get() noexcept { return data; }
    const float* get() const noexcept { return data; }
    std::size_t getSize() const noexcept { return size; }

private:
    float* data = nullptr;
    std::size_t size = 0;
};
} // namespace kestrune
