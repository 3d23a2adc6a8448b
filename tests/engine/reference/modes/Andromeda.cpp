// Andromeda: long reverb, repeating echoes, long decay, slow attack.
//
// The two-channel counterpart of Great Annihilator: a stereo delay stage
// (lines 0 and 1, one Density rotation) followed by seven two-channel allpass
// stages of the Sagittarius kind, with the last stage's output fed back into
// the delay stage.  The loop gain is the allpass gain c itself, so Feedback
// sets the repeat level and the ringing of every stage together, and the tail
// always decays (c stays below about 0.91).

#include "reference/ReverbEngine.h"

namespace kestrune::reference
{
namespace
{
struct Andromeda;
}

template <>
void ReverbEngine::networkStep<Andromeda>() noexcept
{
    runControlStep (16);

    setOpposedPairModulation();

    const float c = coefficients.feedbackAllpass;

    injectInput();

    // p0 and p1 hold the previous block's loop output.
    for (int channel = 0; channel < 2; ++channel)
        for (int k = 0; k < blockLength; ++k)
            q[channel][k] = p[channel][k] * c + q[channel][k];

    lines[0].writeBlock (q[0]);
    lines[1].writeBlock (q[1]);

    // Read after the write, with at least 33 samples of delay: only a delay
    // longer than the line could reach the block just written.
    readLines (16, 0);

    q[0] = p[0];
    q[1] = p[1];
    densityRotation().apply (q[0], q[1]);

    for (int stage = 0; stage < 7; ++stage)
    {
        const int stageLines[2] = { 2 + 2 * stage, 3 + 2 * stage };
        runAllpassStage (stageLines, 2, c);
    }

    p[0] = q[0];
    p[1] = q[1];

    runOutputStage();
    advanceLines (16);
}

namespace
{
[[maybe_unused]] const bool added = ReverbEngine::addNetwork<Andromeda> ("Andromeda");
}
} // namespace kestrune::reference
