#include "engine/NetworkShapes.h"

#include "engine/CoefficientFormulas.h"

namespace kestrune::shapes
{
PhaseTables::PhaseTables() noexcept
{
    constexpr float pi = 3.14159265f;
    for (int k = 0; k < 16; ++k)
    {
        const float angle = static_cast<float> (k) * pi * 0.125f;
        sine[k] = formulas::sine (angle);
        cosine[k] = formulas::cosine (angle);
    }
}

const PhaseTables phaseTables;

void runEchoNetwork (Network& net, int numLines, float tapGain) noexcept
{
    static constexpr int allLines[16] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };
    const auto& k = *net.kernels;
    const float outputGain = formulas::echoOutputGain (net.loop.feedbackSqrt);

    k.injectInput (net);
    k.feedLoopIntoLines (net, allLines, numLines, net.loop.feedbackSqrt);

    // Written before read, so one sample is the shortest delay.
    k.readLines (net, numLines, 0xffffu);

    // The taps are taken before the mixing.
    k.sumEchoTaps (net, numLines, tapGain);
    k.mixButterfly (net, allLines, numLines);

    k.scale (net.channelBlocks[0], outputGain);
    k.scale (net.channelBlocks[1], outputGain);
}

void setQuarterPhaseModulation (Network& net) noexcept
{
    const float da = net.depth * net.lfoA;
    const float db = net.depth * net.lfoB;
    const float offsets[16] = { da, -da, db, -db, db, -db, da, -da, -da, da, -db, db, -db, db, -da, da };
    for (int line = 0; line < 16; ++line)
        net.modulation[line] = offsets[line];
}

void setOpposedPairModulation (Network& net) noexcept
{
    for (int pair = 0; pair < 8; ++pair)
    {
        const float m = net.depth * (net.lfoA * phaseCosine (2 * pair) + net.lfoB * phaseSine (2 * pair));
        net.modulation[2 * pair] = m;
        net.modulation[2 * pair + 1] = -m;
    }
}

void removeFeedThrough (Network& net, float c, int stages) noexcept
{
    // The product of the stages' -c factors, formed in order.
    float product = -c;
    for (int i = 1; i < stages; ++i)
        product = product * -c;
    const float minusProduct = -product;

    net.kernels->scaledAdd (net.channelBlocks[0], net.input[0], minusProduct, net.channelBlocks[0]);
    net.kernels->scaledAdd (net.channelBlocks[1], net.input[1], minusProduct, net.channelBlocks[1]);
}
} // namespace kestrune::shapes
