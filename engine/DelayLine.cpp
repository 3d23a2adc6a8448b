#include "engine/DelayLine.h"

#include <algorithm>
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
        // A first-order allpass delays by about (1 - c)/(1 + c) samples at low
        // frequencies, so c = (1 - f)/(1 + f) gives the fraction f.  At f = 0
        // the allpass would become a pole on the unit circle; 0.99 keeps it
        // stable at the cost of a short ringing tail on integer delays.
        for (int i = 0; i < 256; ++i)
        {
            const float fraction = static_cast<float> (i) * 0.00390625f;
            const float coefficient = (1.0f - fraction) / (1.0f + fraction);
            c[i] = coefficient > 0.99f ? 0.99f : coefficient;
        }
    }
};

const AllpassCoefficients allpassCoefficients;
} // namespace

const float* DelayLine::coefficientTable() noexcept
{
    return allpassCoefficients.c;
}

DelayLine::DelayLine() : buffer (32768), mask (32768 - 1), size (32768)
{
    rampedDelay.clear();
    coefficients.clear();
}

void DelayLine::writeBlock (const AudioBlock& x) noexcept
{
    float* data = buffer.get();
    for (int k = 0; k < blockLength; ++k)
        data[(writeIndex - k) & mask] = x[k];
}

void DelayLine::readBlock (AudioBlock& out, float targetDelay, float gain, float rampFactor) noexcept
{
    const float step = (targetDelay - previousDelay) * rampFactor;
    const float* table = coefficientTable();

    float delay = previousDelay;
    for (int k = 0; k < blockLength; ++k)
    {
        delay = delay + step;
        rampedDelay[k] = delay;
    }

    for (int k = 0; k < blockLength; ++k)
    {
        const int whole = static_cast<int> (rampedDelay[k]);
        const float fraction = rampedDelay[k] - static_cast<float> (whole);
        integerDelay[k] = whole;
        // The mask only matters for a delay that is not a number, which must
        // not index outside the table.
        coefficients[k] = table[static_cast<int> (fraction * 256.0f) & 255];
    }

    const float* data = buffer.get();
    float y = allpassState;
    for (int k = 0; k < blockLength; ++k)
    {
        // Unsigned, so that even an absurd delay wraps through the mask.
        const int index = static_cast<int> ((static_cast<unsigned> (integerDelay[k])
                                             + static_cast<unsigned> (writeIndex - k))
                                            & static_cast<unsigned> (mask));
        y = (data[index] - y) * coefficients[k] + data[(index + 1) & mask];
        out[k] = y;
    }

    for (int k = 0; k < blockLength; ++k)
        out[k] = out[k] * gain;

    allpassState = y;
    previousDelay = targetDelay;
}

float DelayLine::peakMagnitude() const noexcept
{
    float peak = 0.0f;
    const float* data = buffer.get();
    for (int i = 0; i < size; ++i)
        peak = std::max (peak, std::abs (data[i]));
    return peak;
}

void DelayLine::clear() noexcept
{
    buffer.clear();
    allpassState = 0.0f;
}

void DelayLine::resize (int sampleRate)
{
    const int twoSeconds = static_cast<int> (2 * sampleRate);
    const int newSize = 1 << static_cast<int> (std::ceil (std::log2 (static_cast<float> (twoSeconds))));

    if (newSize == size)
        return;

    if (! buffer.allocate (newSize))
        return; // keep the old line rather than none at all

    size = newSize;
    writeIndex = 0;
    mask = newSize - 1;
    allpassState = 0.0f;
}
} // namespace kestrune
