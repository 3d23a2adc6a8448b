#pragma once

#include "reference/AudioBlock.h"
#include "reference/RelaxedAtomic.h"

namespace kestrune::reference
{
/** First-order high-pass on the wet signal: y[n] = x[n] - x[n-1] - k y[n-1].
    With a = 0, b = 1, c = 0 it passes the signal unchanged. */
struct LowCutFilter
{
    RelaxedAtomic<float> a { 0.0f }, b { 1.0f }, c { 0.0f };
    float state = 0.0f;

    void setCoefficient (float k) noexcept
    {
        a = k;
        b = 1.0f;
        c = -1.0f;
    }

    void process (AudioBlock& x) noexcept
    {
        const float fa = a, fb = b, fc = c;
        float s = state;
        for (int i = 0; i < blockLength; ++i)
        {
            const float input = x[i];
            const float y = fb * input + s;
            s = fc * input - fa * y;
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
