// Lyra: single echoes, low density.
//
// The Gemini network with four lines and a two-stage butterfly: even at full
// Density there are only four echo paths, so the repeats stay sparse.  The
// four taps are spread by the fourth power of the warp ratio, so the last tap
// lands where the sixteenth of Gemini would.  The lines see the LFO at four
// phases a quarter cycle apart.

#include "engine/NetworkShapes.h"
#include "engine/modes/ModeTable.h"

namespace kestrune
{
namespace
{
void lyraBlockStep (Network& net) noexcept
{
    const float d = net.depth, a = net.lfoA, b = net.lfoB;
    net.modulation[0] = d * a;
    net.modulation[1] = d * b;
    net.modulation[2] = -(d * a);
    net.modulation[3] = -(d * b);

    shapes::runEchoNetwork (net, 4, 0.70710677f);
}
} // namespace

constexpr ModeDefinition lyraMode {
    "Lyra",
    "Lyra: single echoes, low density",
    "lyra.txt",
    7,                                                // Mode choice 7, host value 7/24, for ever
    4,                                                // taps
    4,                                                // lines
    { 1, 1, 2 * 0.70710677f * wholeSampleReads (1) }, // first echo: L + 1, the two even lines in phase
    lyraBlockStep,
};
} // namespace kestrune
