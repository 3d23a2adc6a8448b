#pragma once

#include "reference/AudioBlock.h"

namespace kestrune::reference
{
/** First-order high-pass on the wet signal: y[n] = x[n] - x[n-1] - k y[n-1],
    written as y = b x + s, s' = c x - a y.  With a = 0, b = 1, c = 0 (before
    LowCut is first set) it passes the signal unchanged. */
struct LowCutFilter
{
    float state = 0.0f;

    void process (AudioBlock& x, float a, float b, float c) noexcept
    {
        float s = state;
        for (int i = 0; i < blockLength; ++i)
        {
            const float input = x[i];
            const float y = b * input + s;
            s = c * input - a * y;
            x[i] = y;
        }
        state = s;
    }
};

/** One-pole low-pass on the wet signal: y = (1 - g) y + g x. */
struct HighCutFilter
{
    float state = 0.0f;
    AudioBlock scaledInput {};

    void process (AudioBlock& x, float g) noexcept
    {
        for (int i = 0; i < blockLength; ++i)
            scaledInput[i] = g * x[i];

        const float keep = 1.0f - g;
        float y = state;
        for (int i = 0; i < blockLength; ++i)
        {
            y = keep * y + scaledInput[i];
            x[i] = y;
        }
        state = y;
    }
};
} // namespace kestrune::reference
