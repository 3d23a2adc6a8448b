// Great Annihilator: repeating echoes, with a huge reverb.
//
// A loop around a four-line delay stage and three four-channel allpass stages
// of the Centaurus kind.  Echoes repeat at the delay-stage times while every
// repeat is smeared further by the allpass stages.  The loop gain is the
// linear Feedback, exactly 1.0 at the top of the range: the rotations are
// orthogonal and the stages allpass, so there the reverb never decays.  The
// loop output re-enters the lines one block later, so there is no undelayed
// path and nothing to remove.  Left input enters channels 0 and 2, right
// input channels 1 and 3.

#include "engine/NetworkShapes.h"
#include "engine/modes/ModeTable.h"

namespace kestrune
{
namespace
{
void greatAnnihilatorBlockStep (Network& net) noexcept
{
    shapes::setQuarterPhaseModulation (net);
    const auto& k = *net.kernels;
    const float c = net.loop.feedbackAllpass;

    static constexpr int delayLines[4] = { 0, 4, 8, 12 };

    k.injectInput (net);

    // Channel k's line block 4k holds its loop output of the previous block.
    k.feedLoopIntoLines (net, delayLines, 4, net.loop.feedbackLinear);

    // Read after the write, with at least 33 samples of delay: only a delay
    // longer than the line could reach the block just written.
    k.readLines (net, 16, 0);

    k.mixButterfly (net, delayLines, 4);
    for (int channel = 0; channel < 4; ++channel)
        net.channelBlocks[channel] = net.lineBlocks[delayLines[channel]];

    for (int stage = 1; stage < 4; ++stage)
    {
        const int stageLines[4] = { stage, stage + 4, stage + 8, stage + 12 };
        k.runAllpassStage (net, stageLines, 4, c);
    }

    for (int channel = 0; channel < 4; ++channel)
        net.lineBlocks[delayLines[channel]] = net.channelBlocks[channel];
}
} // namespace

constexpr ModeDefinition greatAnnihilatorMode {
    "Great Annihilator",
    "Great Annihilator: repeating echoes, with HUGE reverb",
    "great-annihilator.txt",
    5,                                   // Mode choice 5, host value 5/24, for ever
    16,                                  // taps
    16,                                  // lines
    { 4, 4 * 33, wholeSampleReads (4) }, // first echo: the delay stage and three allpass stages
    greatAnnihilatorBlockStep,
};
} // namespace kestrune
