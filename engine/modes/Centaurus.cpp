// Centaurus: repeating echoes that can become a longer reverb.
//
// Four cascaded four-channel allpass stages, no loop around them.  Stage j
// uses lines j, j+4, j+8, j+12; its four delayed signals are mixed by four
// Density rotations (R(theta) (x) R(theta)) before the allpass feedback.  Each
// stage rings with gain c per pass through a line, so Feedback sets how long
// the repeats last without colouring the long-term spectrum; Density smears
// the repeats of neighbouring lines into a tail.  Channels 2 and 3 carry
// copies of the input and reach the output only through the mixing.  The
// cascade lets (-c)^4 of the input through undelayed; that part is removed
// at the end, so the wet output holds only delayed sound.

#include "engine/NetworkShapes.h"
#include "engine/modes/ModeTable.h"

namespace kestrune
{
namespace
{
void centaurusBlockStep (Network& net) noexcept
{
    shapes::setQuarterPhaseModulation (net);
    const auto& k = *net.kernels;
    const float c = net.loop.feedbackAllpass;

    k.injectInput (net);
    net.channelBlocks[2] = net.channelBlocks[0];
    net.channelBlocks[3] = net.channelBlocks[1];

    // Every line is read behind its write, before any stage writes.
    k.readLines (net, 16, 0);

    for (int stage = 0; stage < 4; ++stage)
    {
        const int stageLines[4] = { stage, stage + 4, stage + 8, stage + 12 };
        k.runAllpassStage (net, stageLines, 4, c);
    }

    shapes::removeFeedThrough (net, c, 4);
}
} // namespace

constexpr ModeDefinition centaurusMode {
    "Centaurus",
    "Centaurus: repeating echoes that can become a longer reverb",
    "centaurus.txt",
    3,                                   // Mode choice 3, host value 3/24, for ever
    16,                                  // taps
    16,                                  // lines
    { 4, 4 * 33, wholeSampleReads (4) }, // first echo: four stages, each read behind its write
    centaurusBlockStep,
};
} // namespace kestrune
