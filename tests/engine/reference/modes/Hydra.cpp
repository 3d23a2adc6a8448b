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

#include "reference/ReverbEngine.h"

namespace kestrune::reference
{
namespace
{
struct Hydra;
}

template <>
void ReverbEngine::networkStep<Hydra>() noexcept
{
    runControlStep (16);

    const float d = control.depth, a = control.lfoA, b = control.lfoB;
    const float pattern[8] = { d * a, d * b, d * b, d * a, -(d * a), -(d * b), -(d * b), -(d * a) };
    for (int channel = 0; channel < 8; ++channel)
    {
        control.modulation[2 * channel] = pattern[channel];
        control.modulation[2 * channel + 1] = -pattern[channel];
    }

    const float feedback = coefficients.feedbackSqrt;
    const float c = coefficients.feedbackAllpass;

    injectInput();

    static constexpr int delayLines[8] = { 0, 2, 4, 6, 8, 10, 12, 14 };
    static constexpr int allpassLines[8] = { 1, 3, 5, 7, 9, 11, 13, 15 };

    // Channel l's block p[2l] holds its allpass output of the previous block:
    // the loop's return.
    feedLoopIntoLines (delayLines, 8, feedback);

    // Even lines were just written (one sample at least); the odd lines are
    // read before their write.
    readLines (16, 0x5555u);

    mixButterfly (delayLines, 8);

    for (int channel = 0; channel < 8; ++channel)
        q[channel] = p[delayLines[channel]];

    runAllpassStage (allpassLines, 8, c);

    for (int channel = 0; channel < 8; ++channel)
        p[delayLines[channel]] = q[channel];

    runOutputStage();
    advanceLines (16);
}

namespace
{
[[maybe_unused]] const bool added = ReverbEngine::addNetwork<Hydra> ("Hydra");
}
} // namespace kestrune::reference
