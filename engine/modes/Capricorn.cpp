// Capricorn: single echoes, medium density.
//
// The Gemini network with eight lines and a three-stage butterfly, between
// Lyra's four lines and Gemini's sixteen.  The taps are spread by the square
// of the warp ratio, so the eight lines span the range of Gemini's sixteen.
// The lines see the LFO at eight phases an eighth of a cycle apart; with
// A ~ sin and B ~ cos, (A + B) / sqrt(2) is the LFO shifted by 45 degrees.

#include "engine/NetworkShapes.h"
#include "engine/modes/ModeTable.h"

namespace kestrune
{
namespace
{
void capricornBlockStep (Network& net) noexcept
{
    const float d = net.depth, a = net.lfoA, b = net.lfoB;
    const float r = 0.70710677f;
    net.modulation[0] = d * a;
    net.modulation[1] = (a + b) * r * d;
    net.modulation[2] = d * b;
    net.modulation[3] = (a - b) * r * d;
    net.modulation[4] = -(d * a);
    net.modulation[5] = -((a + b) * r * d);
    net.modulation[6] = -(d * b);
    net.modulation[7] = -((a - b) * r * d);

    shapes::runEchoNetwork (net, 8, 0.5f);
}
} // namespace

constexpr ModeDefinition capricornMode {
    "Capricorn",
    "Capricorn: single echoes, medium density",
    "capricorn.txt",
    8,                                         // Mode choice 8, host value 8/24, for ever
    8,                                         // taps
    8,                                         // lines
    { 1, 1, 4 * 0.5f * wholeSampleReads (1) }, // first echo: L + 1, the four even lines in phase
    capricornBlockStep,
};
} // namespace kestrune
