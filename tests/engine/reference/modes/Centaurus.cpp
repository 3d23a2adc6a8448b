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

#include "reference/ReverbEngine.h"

namespace kestrune::reference
{
namespace
{
struct Centaurus;
}

template <>
void ReverbEngine::networkStep<Centaurus>() noexcept
{
    runControlStep (16);
    setQuarterPhaseModulation();

    const float c = coefficients.feedbackAllpass;

    injectInput();
    q[2] = q[0];
    q[3] = q[1];

    readLines (16, 0);

    for (int stage = 0; stage < 4; ++stage)
    {
        const int stageLines[4] = { stage, stage + 4, stage + 8, stage + 12 };
        runAllpassStage (stageLines, 4, c);
    }

    removeFeedThrough (c, 4);
    runOutputStage();
    advanceLines (16);
}

namespace
{
[[maybe_unused]] const bool added = ReverbEngine::addNetwork<Centaurus> ("Centaurus");
}
} // namespace kestrune::reference
