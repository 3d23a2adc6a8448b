#pragma once

#include <cstdint>
#include <vector>

/** A second or so of white noise, left and right independent, made from a
    fixed seed and played in a loop: every plug-in in every run hears the
    same samples, so no input is luckier than another. Uniform, with peaks
    at -12 dBFS (about -17 dBFS RMS): loud enough to keep every path of a
    reverb busy, far from clipping. */
class NoiseLoop
{
public:
    NoiseLoop (uint32_t seed, uint32_t blockLength, uint32_t blockCount);

    /** The block at this position in the loop (any count: it wraps). */
    const float* left (uint64_t block) const { return leftSamples.data() + offset (block); }
    const float* right (uint64_t block) const { return rightSamples.data() + offset (block); }

    static constexpr float peak = 0.25f;

private:
    std::size_t offset (uint64_t block) const { return static_cast<std::size_t> (block % blockCount) * blockLength; }

    uint32_t blockLength, blockCount;
    std::vector<float> leftSamples, rightSamples;
};
