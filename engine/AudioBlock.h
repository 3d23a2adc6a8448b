#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__linux__)
 #include <sys/mman.h>
#elif defined(_WIN32)
 #include <malloc.h>
#endif

namespace kestrune
{
/** The engine's unit of work: 32 consecutive samples.  Aligned to a cache
    line, so that every elementwise loop over it runs in whole vectors of any
    width (4, 8 or 16 floats) and never straddles two lines. */
constexpr int blockLength = 32;
constexpr std::size_t blockAlignment = 64;

struct alignas (blockAlignment) AudioBlock
{
    float samples[blockLength];

    void clear() noexcept { std::memset (samples, 0, sizeof (samples)); }
};

/** A zeroed, cache-line aligned float array of a fixed size.  Not copyable,
    so the delay lines can never be duplicated by accident; resized only on
    purpose. */
class AlignedSamples
{
public:
    AlignedSamples() = default;
    ~AlignedSamples() { release (data); }

    AlignedSamples (const AlignedSamples&) = delete;
    AlignedSamples& operator= (const AlignedSamples&) = delete;

    /** Replaces the memory with numSamples zeroed samples.  If the system
        cannot provide them, the old memory stays as it was and false is
        returned, so a failed resize on the audio thread never leaves the
        lines without a buffer. */
    bool allocate (std::size_t numSamples) noexcept
    {
        const auto bytes = ((numSamples * sizeof (float) + blockAlignment - 1) / blockAlignment) * blockAlignment;
        // aligned_alloc wants a whole number of alignments; the rounding
        // past the array is address space only, never touched.
        const bool large = bytes >= hugePageSize;
        const auto alignment = large ? hugePageSize : blockAlignment;
        const auto reserved = (bytes + alignment - 1) / alignment * alignment;
        auto* fresh = static_cast<float*> (allocateAligned (alignment, reserved));
        if (fresh == nullptr)
            return false;
        if (large)
            adviseHugePages (fresh, bytes);
        std::memset (fresh, 0, bytes);
        release (data);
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
    // Megabytes of delay lines, read and written a few cache lines at a time
    // all over: a block step touches some forty pages of 4 kB, and several
    // instances together far more than the processor's address translation
    // caches hold, each miss costing a walk of the page tables (two nested
    // walks in a virtual machine).  Pages of 2 MB cover the lines with a
    // handful.  The whole huge pages inside the array are asked for, so the
    // memory used stays what the array needs; where the system has none to
    // give, the advice changes nothing.
    static constexpr std::size_t hugePageSize = std::size_t { 2 } << 20;

    static void adviseHugePages (float* start, std::size_t bytes) noexcept
    {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        ::madvise (start, bytes / hugePageSize * hugePageSize, MADV_HUGEPAGE);
#else
        (void) start;
        (void) bytes;
#endif
    }

    // Windows' C library has no aligned_alloc: its aligned blocks come from
    // _aligned_malloc and must go back through _aligned_free.
    static void* allocateAligned (std::size_t alignment, std::size_t bytes) noexcept
    {
#if defined(_WIN32)
        return ::_aligned_malloc (bytes, alignment);
#else
        return std::aligned_alloc (alignment, bytes);
#endif
    }

    static void release (void* block) noexcept
    {
#if defined(_WIN32)
        ::_aligned_free (block);
#else
        std::free (block);
#endif
    }

    float* data = nullptr;
    std::size_t size = 0;
};
} // namespace kestrune
