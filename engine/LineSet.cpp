#include "engine/LineSet.h"

#include "engine/AllpassCoefficient.h"

#include <cmath>

namespace kestrune
{
namespace
{
struct AllpassCoefficients
{
    float c[256];

    AllpassCoefficients() noexcept
    {
        for (int i = 0; i < 256; ++i)
            c[i] = allpassCoefficient (static_cast<float> (i) * 0.00390625f);
    }
};

const AllpassCoefficients allpassCoefficients;

constexpr int constructionSize = 32768;
} // namespace

const float* LineSet::coefficientTable() noexcept
{
    return allpassCoefficients.c;
}

LineSet::LineSet()
{
    if (! samples.allocate (static_cast<std::size_t> (numLines) * (constructionSize + guard)))
        throw std::bad_alloc();

    size = constructionSize;
    mask = constructionSize - 1;
    stride = constructionSize + guard;
    for (auto& index : writeIndex)
        index = firstWriteIndex;
    for (auto& delay : previousDelay)
        delay = 100.0f;
}

void LineSet::resize (int sampleRate)
{
    const int twoSeconds = static_cast<int> (2 * sampleRate);
    const int newSize = 1 << static_cast<int> (std::ceil (std::log2 (static_cast<float> (twoSeconds))));

    if (newSize == size)
        return;

    if (! samples.allocate (static_cast<std::size_t> (numLines) * static_cast<std::size_t> (newSize + guard)))
        return; // keep the old lines rather than none at all

    size = newSize;
    mask = newSize - 1;
    stride = newSize + guard;
    for (int n = 0; n < numLines; ++n)
    {
        writeIndex[n] = firstWriteIndex & mask; // a line shorter than a block wraps within it
        allpassState[n] = 0.0f;
    }
}

void LineSet::clear() noexcept
{
    samples.clear();
    for (auto& state : allpassState)
        state = 0.0f;
}

float LineSet::peakMagnitude (int n) const noexcept
{
    float peak = 0.0f;
    const float* data = line (n);
    for (int i = 0; i < size; ++i)
        peak = std::fmax (peak, std::fabs (data[i]));
    return peak;
}
} // namespace kestrune
