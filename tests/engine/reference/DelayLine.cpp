#include "reference/DelayLine.h"

#include <algorithm>
#include <cmath>

namespace kestrune::reference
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
    const BlockRead read { this, &out, targetDelay };
    readBlocks (&read, 1, gain, rampFactor);
}

void DelayLine::readBlocks (const BlockRead* reads, int count, float gain, float rampFactor) noexcept
{
    constexpr int maxReads = 16;
    float step[maxReads], delay[maxReads], y[maxReads];
    const float* table = coefficientTable();

    // The delay ramps linearly from the last block's target to this one,
    // accumulated by repeated addition so that sample 31 lands on the target.
    for (int n = 0; n < count; ++n)
    {
        step[n] = (reads[n].targetDelay - reads[n].line->previousDelay) * rampFactor;
        delay[n] = reads[n].line->previousDelay;
        y[n] = reads[n].line->allpassState;
    }

    for (int k = 0; k < blockLength; ++k)
    {
        for (int n = 0; n < count; ++n)
        {
            delay[n] = delay[n] + step[n];
            reads[n].line->rampedDelay[k] = delay[n];
        }
    }

    for (int n = 0; n < count; ++n)
    {
        DelayLine& line = *reads[n].line;
        for (int k = 0; k < blockLength; ++k)
        {
            const int whole = static_cast<int> (line.rampedDelay[k]);
            const float fraction = line.rampedDelay[k] - static_cast<float> (whole);
            // Unsigned, so that even an absurd delay wraps through the mask;
            // the table mask only matters for a delay that is not a number.
            line.readIndex[k] = static_cast<int> ((static_cast<unsigned> (whole)
                                                   + static_cast<unsigned> (line.writeIndex - k))
                                                  & static_cast<unsigned> (line.mask));
            line.coefficients[k] = table[static_cast<int> (fraction * 256.0f) & 255];
        }
    }

    // First-order allpass interpolation between the two neighbouring samples:
    // y = (x[D] - y) c + x[D + 1].
    for (int k = 0; k < blockLength; ++k)
    {
        for (int n = 0; n < count; ++n)
        {
            const DelayLine& line = *reads[n].line;
            const float* data = line.buffer.get();
            const int index = line.readIndex[k];
            y[n] = (data[index] - y[n]) * line.coefficients[k] + data[(index + 1) & line.mask];
            reads[n].out->s[k] = y[n];
        }
    }

    for (int n = 0; n < count; ++n)
    {
        AudioBlock& out = *reads[n].out;
        for (int k = 0; k < blockLength; ++k)
            out[k] = out[k] * gain;

        reads[n].line->allpassState = y[n];
        reads[n].line->previousDelay = reads[n].targetDelay;
    }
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
} // namespace kestrune::reference
