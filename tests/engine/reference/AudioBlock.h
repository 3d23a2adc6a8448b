#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kestrune::reference
{
/** The engine's unit of work: 32 consecutive samples, 16-byte aligned so that
    every elementwise loop over it vectorises four floats at a time. */
constexpr int blockLength = 32;

struct alignas (16) AudioBlock
{
    float s[blockLength];

    float& operator[] (int i) noexcept { return s[i]; }
    float operator[] (int i) const noexcept { return s[i]; }
    void clear() noexcept { std::memset (s, 0, sizeof (s)); }
};

/** A zeroed, 16-byte aligned float array of a fixed size.  Not copyable, so a
    delay line can never be duplicated by accident; resized only on purpose. */
class AlignedSamples
{
public:
    AlignedSamples() = default;
    explicit AlignedSamples (int numSamples)
    {
        if (! allocate (numSamples))
            throw std::bad_alloc();
    }
    ~AlignedSamples() { std::free (data); }

    AlignedSamples (const AlignedSamples&) = delete;
    AlignedSamples& operator= (const AlignedSamples&) = delete;

    /** Replaces the memory with numSamples zeroed samples.  If the system
        cannot provide them, the old memory stays as it was and false is
        returned, so a failed resize on the audio thread never leaves a line
        without a buffer. */
    bool allocate (int numSamples) noexcept
    {
        const auto bytes = ((static_cast<std::size_t> (numSamples) * sizeof (float) + 15) / 16) * 16;
        auto* fresh = static_cast<float*> (std::aligned_alloc (16, bytes));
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
            std::memset (data, 0, static_cast<std::size_t> (size) * sizeof (float));
    }

    float* get() noexcept { return data; }
    const float* get() const noexcept { return data; }
    int getSize() const noexcept { return size; }

private:
    float* data = nullptr;
    int size = 0;
};
} // namespace kestrune::reference
