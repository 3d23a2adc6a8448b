// Gemini: single echoes, high density.
//
// Sixteen lines in a feedback delay network.  The left input feeds the even
// lines and the right input the odd ones; the raw line outputs are summed,
// even lines to the left and odd lines to the right, each scaled by 1/sqrt(8).
// A four-stage butterfly of rotations then mixes the line outputs and they are
// fed back, scaled by sqrt(Feedback), with the next block of input.  At
// Density 0 every line only feeds itself and repeats its own discrete echoes;
// towards 100 % every echo spreads over all sixteen lines and the echoes fuse
// into reverb.  The mix is orthogonal, so each pass scales the circulating
// energy by exactly Feedback: at 100 % the network sustains forever.  The
// filters act only on the wet output, so the repeats are not darkened.

#include "engine/NetworkShapes.h"
#include "engine/modes/ModeTable.h"

namespace kestrune
{
namespace
{
void geminiBlockStep (Network& net) noexcept
{
    // One LFO at sixteen evenly spaced phases: line n is offset by
    // depth * sin(phase + n pi/8).
    for (int line = 0; line < 16; ++line)
        net.modulation[line] = (net.lfoA * shapes::phaseCosine (line) + net.lfoB * shapes::phaseSine (line)) * net.depth;

    shapes::runEchoNetwork (net, 16, 0.35355339f);
}
} // namespace

constexpr ModeDefinition geminiMode {
    "Gemini",
    "Gemini: single echoes, high density",
    "gemini.txt",
    1,                                                // Mode choice 1, host value 1/24, for ever
    16,                                               // taps
    16,                                               // lines
    { 1, 1, 8 * 0.35355339f * wholeSampleReads (1) }, // first echo: L + 1, the eight even lines in phase
    geminiBlockStep,
};
} // namespace kestrune
