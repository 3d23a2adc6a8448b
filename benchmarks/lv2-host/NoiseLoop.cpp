#include "NoiseLoop.h"

NoiseLoop::NoiseLoop (uint32_t seed, uint32_t blockLength_, uint32_t blockCount_)
    : blockLength (blockLength_),
      blockCount (blockCount_ > 0 ? blockCount_ : 1),
      leftSamples (static_cast<std::size_t> (blockLength) * blockCount),
      rightSamples (leftSamples.size())
{
    // Marsaglia's xorshift32: any non-zero seed gives the full period of
    // 2^32 - 1, far longer than the loop, and the same numbers everywhere.
    uint32_t state = seed != 0 ? seed : 1;

    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return peak * static_cast<float> (static_cast<double> (state) / 2147483648.0 - 1.0);
    };

    for (auto& sample : leftSamples)
        sample = next();

    for (auto& sample : rightSamples)
        sample = next();
}
