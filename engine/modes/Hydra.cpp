// Hydra: double echoes, long decay.
//
// An eight-channel loop in two halves.  The even lines form a plain delay
// (written, then read one sample or more later) whose outputs are mixed by a
// three-stage butterfly; the odd lines form an eight-channel allpass that
// follows inside the loop.  An echo x of the first half leaves the allpass as
// -c x at once and as (1 - c^2) x one odd-line delay later, followed by
// repeats at that spacing, each scaled by c: every echo is answered by a
// second one.  The allpass output is both the wet signal and, scaled by
// sqrt(Feedback), the loop's return into the first half.  No output gain is
// applied: unlike Gemini, the wet level is not lowered as Feedback rises.
// Each channel's two lines are modulated in opposite directions.

#include "engine/NetworkShapes.h"
#include "engine/modes/ModeTable.h"

namespace kestrune
{
namespace
{
void hydraBlockStep (Network& net) noexcept
{
    const float d = net.depth, a = net.lfoA, b = net.lfoB;
    const float pattern[8] = { d * a, d * b, d * b, d * a, -(d * a), -(d * b), -(d * b), -(d * a) };
    for (int channel = 0; channel < 8; ++channel)
    {
        net.modulation[2 * channel] = pattern[channel];
        net.modulation[2 * channel + 1] = -pattern[channel];
    }

    static constexpr int delayLines[8] = { 0, 2, 4, 6, 8, 10, 12, 14 };
    static constexpr int allpassLines[8] = { 1, 3, 5, 7, 9, 11, 13, 15 };
    const auto& k = *net.kernels;

    k.injectInput (net);

    // Channel l's line block 2l holds its allpass output of the previous block:
    // the loop's return.
    k.feedLoopIntoLines (net, delayLines, 8, net.loop.feedbackSqrt);

    // Even lines were just written (one sample at least); the odd lines are
    // read before their write.
    k.readLines (net, 16, 0x5555u);

    k.mixButterfly (net, delayLines, 8);
    for (int channel = 0; channel < 8; ++channel)
        net.channelBlocks[channel] = net.lineBlocks[delayLines[channel]];

    k.runAllpassStage (net, allpassLines, 8, net.loop.feedbackAllpass);

    for (int channel = 0; channel < 8; ++channel)
        net.lineBlocks[delayLines[channel]] = net.channelBlocks[channel];
}
} // namespace

constexpr ModeDefinition hydraMode {
    "Hydra",
    "Hydra: double echoes/long decay",
    "hydra.txt",
    2,                               // Mode choice 2, host value 2/24, for ever
    16,                              // taps
    16,                              // lines
    { 2, 34, wholeSampleReads (2) }, // first echo: an even line, then an odd one read behind its write
    hydraBlockStep,
};
} // namespace kestrune
