// Sagittarius: long reverb, repeating echoes, slow attack.
//
// Eight cascaded two-channel allpass stages, one pair of lines each, no loop
// around them.  The input passes eight line delays in series before it is
// heard, which gives the slow attack, and every stage adds its own train of
// repeats.  One Density rotation per stage exchanges energy between left and
// right.  The stages see the LFO at eight phases 45 degrees apart, the two
// lines of a stage in opposite directions.  The (-c)^8 that the cascade lets
// through undelayed is removed at the end.  This is also the network for any
// mode index the dispatch does not know.

#include "engine/NetworkShapes.h"
#include "engine/modes/ModeTable.h"

namespace kestrune
{
namespace
{
void sagittariusBlockStep (Network& net) noexcept
{
    shapes::setOpposedPairModulation (net);
    const auto& k = *net.kernels;
    const float c = net.loop.feedbackAllpass;

    k.injectInput (net);
    k.readLines (net, 16, 0);

    for (int stage = 0; stage < 8; ++stage)
    {
        const int stageLines[2] = { 2 * stage, 2 * stage + 1 };
        k.runAllpassStage (net, stageLines, 2, c);
    }

    shapes::removeFeedThrough (net, c, 8);
}
} // namespace

constexpr ModeDefinition sagittariusMode {
    "Sagittarius", "Sagittarius: long reverb/repeating echoes/slow attack", "sagittarius.txt",
    4,                                   // Mode choice 4, host value 4/24, for ever
    16,                                  // taps
    16,                                  // lines
    { 8, 8 * 33, wholeSampleReads (8) }, // first echo: eight stages, each read behind its write
    sagittariusBlockStep,
    "Sagittarius: long reverb/repeating echoes", // the fallback
};
} // namespace kestrune
