// Lyra: single echoes, low density.
//
// The Gemini network with four lines and a two-stage butterfly: even at full
// Density there are only four echo paths, so the repeats stay sparse.  The
// four taps are spread by the fourth power of the warp ratio, so the last tap
// lands where the sixteenth of Gemini would.  The lines see the LFO at four
// phases a quarter cycle apart.

#include "reference/ReverbEngine.h"

namespace kestrune::reference
{
namespace
{
struct Lyra;
}

template <>
void ReverbEngine::networkStep<Lyra>() noexcept
{
    runControlStep (4);

    const float d = control.depth, a = control.lfoA, b = control.lfoB;
    control.modulation[0] = d * a;
    control.modulation[1] = d * b;
    control.modulation[2] = -(d * a);
    control.modulation[3] = -(d * b);

    runEchoNetwork (4, 0.70710677f);
}

namespace
{
[[maybe_unused]] const bool added = ReverbEngine::addNetwork<Lyra> ("Lyra");
}
} // namespace kestrune::reference
