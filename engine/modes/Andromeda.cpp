// Andromeda: long reverb, repeating echoes, long decay, slow attack.
//
// The two-channel counterpart of Great Annihilator: a stereo delay stage
// (lines 0 and 1, one Density rotation) followed by seven two-channel allpass
// stages of the Sagittarius kind, with the last stage's output fed back into
// the delay stage.  The loop gain is the allpass gain c itself, so Feedback
// sets the repeat level and the ringing of every stage together, and the tail
// always decays (c stays below about 0.91).

#include "engine/NetworkShapes.h"
#include "engine/modes/ModeTable.h"

namespace kestrune
{
namespace
{
void andromedaBlockStep (Network& net) noexcept
{
    shapes::setOpposedPairModulation (net);
    const auto& k = *net.kernels;
    const float c = net.loop.feedbackAllpass;

    k.injectInput (net);

    // Line blocks 0 and 1 hold the previous block's loop output.
    k.scaledAdd (net.channelBlocks[0], net.lineBlocks[0], c, net.channelBlocks[0]);
    k.scaledAdd (net.channelBlocks[1], net.lineBlocks[1], c, net.channelBlocks[1]);
    k.writeLine (net, 0, net.channelBlocks[0]);
    k.writeLine (net, 1, net.channelBlocks[1]);

    // Read after the write, with at least 33 samples of delay: only a delay
    // longer than the line could reach the block just written.
    k.readLines (net, 16, 0);

    static constexpr int delayStage[2] = { 0, 1 };
    k.mixButterfly (net, delayStage, 2);
    net.channelBlocks[0] = net.lineBlocks[0];
    net.channelBlocks[1] = net.lineBlocks[1];

    for (int stage = 0; stage < 7; ++stage)
    {
        const int stageLines[2] = { 2 + 2 * stage, 3 + 2 * stage };
        k.runAllpassStage (net, stageLines, 2, c);
    }

    net.lineBlocks[0] = net.channelBlocks[0];
    net.lineBlocks[1] = net.channelBlocks[1];
}
} // namespace

constexpr ModeDefinition andromedaMode {
    "Andromeda",
    "Andromeda: long reverb/repeating echoes/long decay/slow attack",
    "andromeda.txt",
    6,                                   // Mode choice 6, host value 6/24, for ever
    16,                                  // taps
    16,                                  // lines
    { 8, 8 * 33, wholeSampleReads (8) }, // first echo: the delay stage and seven allpass stages
    andromedaBlockStep,
};
} // namespace kestrune
