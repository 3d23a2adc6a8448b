#pragma once

#include "reference/AudioBlock.h"

namespace kestrune::reference
{
/** A plane rotation of two channel blocks by the Density angle.

    x' = cos(t) x - sin(t) y,  y' = sin(t) x + cos(t) y.  A butterfly of such
    rotations at one angle is orthogonal, so it mixes the delay lines without
    changing the energy that circulates: the identity at t = 0 (every line
    feeds only itself, echoes stay discrete) and a Hadamard-type full mix at
    t = pi/4 (every echo spreads over every line and fuses into reverb).
    The sine is negated once, where the angle is set, not in every product.
*/
struct Rotation
{
    float sine, cosine, negativeSine;

    void apply (AudioBlock& x, AudioBlock& y) const noexcept
    {
        for (int k = 0; k < blockLength; ++k)
        {
            const float rotatedX = negativeSine * y[k] + cosine * x[k];
            const float rotatedY = cosine * y[k] + sine * x[k];
            x[k] = rotatedX;
            y[k] = rotatedY;
        }
    }
};
} // namespace kestrune::reference
