#pragma once

#include "engine/RelaxedAtomic.h"

/** The coefficients a block step runs with, declared once and held in two
    forms.

    The mapping (engine/EngineControls.h) works them out from the parameters
    on whatever thread sets one, and keeps them as atomics
    (BlockCoefficientsOf<RelaxedAtomic>).  Once per block the frame reads them
    all into plain floats (readBlockCoefficients below), and the
    control step, the network and the output stage run on that one snapshot:
    no value changes in the middle of a block.  (Each value is read on its
    own, so a block may take one coefficient of a change made during the
    read and not yet its neighbour; the next block has both.)  Either way a
    value has the one name it is given here, from the mapping that writes it
    to the kernel that reads it.
*/
namespace kestrune
{
template <typename T>
using Plain = T;

/** The loops' gains: Feedback's three, and the rotation Density sets for
    every butterfly. */
template <template <typename> class Field>
struct LoopCoefficientsOf
{
    Field<float> feedbackLinear { 0.5f }, feedbackSqrt { 0.70710678f }, feedbackAllpass { 0.5f };
    Field<float> rotationSine { 0.0f }, rotationCosine { 1.0f }, rotationNegativeSine { -0.0f };
};

/** The output stage's: the low cut y = b x + s, s = c x - a y, the high cut
    y = (1 - g) y + g x with g = highCut, and the width gains. */
template <template <typename> class Field>
struct OutputStageCoefficientsOf
{
    // The low cut starts as a pass-through (a = 0, b = 1, c = 0) until
    // LowCut is first set.
    Field<float> lowCutA { 0.0f }, lowCutB { 1.0f }, lowCutC { 0.0f };
    Field<float> highCut { 1.0f };
    Field<float> widthA { 1.0f }, widthB { 0.0f };
};

/** The control step's: the targets its smoothers glide towards (samples,
    a ratio, samples) and the LFO's phase step per block. */
template <template <typename> class Field>
struct ControlTargetsOf
{
    Field<float> depthTarget { 50.0f }, warpTarget { 1.0f }, delayTarget { 14400.0f };
    Field<int> lfoIncrement { 0 };
};

template <template <typename> class Field>
struct BlockCoefficientsOf : LoopCoefficientsOf<Field>, OutputStageCoefficientsOf<Field>, ControlTargetsOf<Field>
{
};

using LoopCoefficients = LoopCoefficientsOf<Plain>;
using OutputStageCoefficients = OutputStageCoefficientsOf<Plain>;
using ControlTargets = ControlTargetsOf<Plain>;
using BlockCoefficients = BlockCoefficientsOf<Plain>;

static_assert (sizeof (BlockCoefficients) == 16 * sizeof (float), "readBlockCoefficients copies every value: one added above goes there too");

/** Every value as it is now, each read once and written straight to where
    the block step uses it: the control step's targets, the loops' gains in
    the network, the output stage's set for this block. */
inline void readBlockCoefficients (const BlockCoefficientsOf<RelaxedAtomic>& shared, ControlTargets& targets,
                                   LoopCoefficients& loop, OutputStageCoefficients& stage) noexcept
{
    loop.feedbackLinear = shared.feedbackLinear;
    loop.feedbackSqrt = shared.feedbackSqrt;
    loop.feedbackAllpass = shared.feedbackAllpass;
    loop.rotationSine = shared.rotationSine;
    loop.rotationCosine = shared.rotationCosine;
    loop.rotationNegativeSine = shared.rotationNegativeSine;
    stage.lowCutA = shared.lowCutA;
    stage.lowCutB = shared.lowCutB;
    stage.lowCutC = shared.lowCutC;
    stage.highCut = shared.highCut;
    stage.widthA = shared.widthA;
    stage.widthB = shared.widthB;
    targets.depthTarget = shared.depthTarget;
    targets.warpTarget = shared.warpTarget;
    targets.delayTarget = shared.delayTarget;
    targets.lfoIncrement = shared.lfoIncrement;
}
} // namespace kestrune
