// Capricorn: single echoes, medium density.
//
// The Gemini network with eight lines and a three-stage butterfly, between
// Lyra's four lines and Gemini's sixteen.  The taps are spread by the square
// of the warp ratio, so the eight lines span the range of Gemini's sixteen.
// The lines see the LFO at eight phases an eighth of a cycle apart; with
// A ~ sin and B ~ cos, (A + B) / sqrt(2) is the LFO shifted by 45 degrees.

#include "reference/ReverbEngine.h"

namespace kestrune::reference
{
namespace
{
struct Capricorn;
}

template <>
void ReverbEngine::networkStep<Capricorn>() noexcept
{
    runControlStep (8);

    const float d = control.depth, a = control.lfoA, b = control.lfoB;
    const float r = 0.70710677f;
    control.modulation[0] = d * a;
    control.modulation[1] = (a + b) * r * d;
    control.modulation[2] = d * b;
    control.modulation[3] = (a - b) * r * d;
    control.modulation[4] = -(d * a);
    control.modulation[5] = -((a + b) * r * d);
    control.modulation[6] = -(d * b);
    control.modulation[7] = -((a - b) * r * d);

    runEchoNetwork (8, 0.5f);
}

namespace
{
[[maybe_unused]] const bool added = ReverbEngine::addNetwork<Capricorn> ("Capricorn");
}
} // namespace kestrune::reference
