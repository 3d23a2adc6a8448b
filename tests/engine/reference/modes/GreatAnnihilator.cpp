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

#include "reference/ReverbEngine.h"

namespace kestrune::reference
{
namespace
{
struct GreatAnnihilator;
}

template <>
void ReverbEngine::networkStep<GreatAnnihilator>() noexcept
{
    runControlStep (16);
    setQuarterPhaseModulation();

    const float g = coefficients.feedbackLinear;
    const float c = coefficients.feedbackAllpass;

    injectInput();

    static constexpr int delayLines[4] = { 0, 4, 8, 12 };

    // Channel k's block p[4k] holds its loop output of the previous block.
    feedLoopIntoLines (delayLines, 4, g);

    // Read after the write, with at least 33 samples of delay: only a delay
    // longer than the line could reach the block just written.
    readLines (16, 0);

    mixButterfly (delayLines, 4);

    for (int channel = 0; channel < 4; ++channel)
        q[channel] = p[delayLines[channel]];

    for (int stage = 1; stage < 4; ++stage)
    {
        const int stageLines[4] = { stage, stage + 4, stage + 8, stage + 12 };
        runAllpassStage (stageLines, 4, c);
    }

    for (int channel = 0; channel < 4; ++channel)
        p[delayLines[channel]] = q[channel];

    runOutputStage();
    advanceLines (16);
}

namespace
{
[[maybe_unused]] const bool added = ReverbEngine::addNetwork<GreatAnnihilator> ("Great Annihilator");
}
} // namespace kestrune::reference
