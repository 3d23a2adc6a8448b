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

#include "reference/ReverbEngine.h"

namespace kestrune::reference
{
namespace
{
struct Sagittarius;
}

template <>
void ReverbEngine::networkStep<Sagittarius>() noexcept
{
    runControlStep (16);

    setOpposedPairModulation();

    const float c = coefficients.feedbackAllpass;

    injectInput();
    readLines (16, 0);

    for (int stage = 0; stage < 8; ++stage)
    {
        const int stageLines[2] = { 2 * stage, 2 * stage + 1 };
        runAllpassStage (stageLines, 2, c);
    }

    removeFeedThrough (c, 8);
    runOutputStage();
    advanceLines (16);
}

namespace
{
[[maybe_unused]] const bool added = ReverbEngine::addNetwork<Sagittarius> ("Sagittarius");
}
} // namespace kestrune::reference
