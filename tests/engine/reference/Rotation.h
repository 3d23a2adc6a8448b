#pragma once

#include "reference/AudioBlock.h"
#include "reference/RelaxedAtomic.h"

namespace kestrune::reference
{
/** A plane rotation of two channel blocks by the Density angle.

    x' = cos(t) x - sin(t) y,  y' = sin(t) x + cos(t) y.  A butterfly of such
    rotations at one angle is orthogonal, so it mixes the delay lines without
    changing the energy that circulates: the identity at t = 0 (every line
    feeds only itself, echoes stay discrete) and a Hadamard-type full mix at
    t = pi/4 (every echo spreads over every line and fuses into reverb).
*/
struct Rotation
{
    RelaxedAtomic<float> sine { 0.0f }, cosine { 1.0f }, negativeSine { -0.0f };

    void setAngle (float sinValue, float cosValue) noexcept
    {
        sine = sinValue;
        cosine = cosValue;
        negativeSine = -sinValue;
    }

    void apply (AudioBlock& x, AudioBlock& y) const noexcept
    {
        const float s = sine, c = cosine, n = negativeSine;
        for (int k = 0; k < blockLength; ++k)
        {
            const float rotatedX = n * y[k] + c * x[k];
            const float rotatedY = c * y[k] + s * x[k];
            x[k] = rotatedX;
            y[k] = rotatedY;
        }
    }
};
} // namespace kestrune::reference
