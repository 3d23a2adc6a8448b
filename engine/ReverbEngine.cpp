#include "engine/ReverbEngine.h"

#include "engine/modes/ModeTable.h"

#include <algorithm>

namespace kestrune
{
namespace
{
// Rates outside this range cannot come from a working host; taking one would
// size the lines from nonsense (or divide by zero), so it is ignored.
constexpr int lowestSampleRate = 1;
constexpr int highestSampleRate = 1536000;
} // namespace

ReverbEngine::ReverbEngine() : controlStep (engineControls.getSampleRate())
{
    network.kernels = &kernelsFor (widestSupportedVectorUnit());
    network.lines.resize (48000);
    constructed = true;
}

bool ReverbEngine::useVectorUnit (VectorUnit unit) noexcept
{
    if (! isSupported (unit))
        return false;

    network.kernels = &kernelsFor (unit);
    return true;
}

//==============================================================================
void ReverbEngine::setSampleRate (int newSampleRate)
{
    if (newSampleRate < lowestSampleRate || newSampleRate > highestSampleRate)
        return;

    rateReady = false;

    const auto rate = static_cast<float> (newSampleRate);
    if (engineControls.getSampleRate() == rate)
    {
        rateReady = true;
        return;
    }

    engineControls.followSampleRate (rate);

    network.resetBlocks();
    network.lines.clear();
    network.lines.resize (newSampleRate);

    controlStep.setSampleRate (rate);

    // The lines were just silenced, so there is nothing for the delay to
    // glide through: it starts at the new rate's length of the same time
    // instead of sweeping (and pitching) from the old rate's sample count.
    // Warp is a ratio and the depth glides in anyway.
    controlStep.snapDelay (engineControls.coefficients().delayTarget);

    rateReady = true;
}

int ReverbEngine::beginCallback() noexcept
{
    const auto requests = engineControls.pending();

    if (requests.clears != clearsDone)
    {
        clearAll();
        clearsDone = requests.clears;
    }

    // A snap takes the targets as they are now, not as they were when it
    // was asked for: a sample-rate change in between (a state restored
    // before the host prepares) has rescaled the delay target since.
    if (requests.snaps != snapsDone)
    {
        snapSmoothedToTargets();
        snapsDone = requests.snaps;
    }

    return requests.modeIndex;
}

void ReverbEngine::process (int modeIndex, const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    if (n < 1)
        return;

    // The per-sample step, a run of samples at a time up to the end of the
    // block being gathered.  Each run's input is gathered first; once it
    // completes the block, the block step runs (and with it the output stage
    // of the block before, whose wet signal these samples play); a run that
    // leaves the block incomplete needs that output stage before it plays.
    // The mix gains hold for the whole host call.
    const auto& mode = modeForIndex (modeIndex);
    const auto& k = *network.kernels;
    const auto mix = engineControls.mixGains();

    for (int done = 0; done < n;)
    {
        const int pos = blockPosition;
        const int run = std::min (n - done, blockLength - pos);
        k.captureInput (network, pos, inL + done, inR + done, run);
        blockPosition += run;

        if (blockPosition >= blockLength)
        {
            blockPosition = 0;
            runBlockStep (mode);
        }
        else
        {
            k.runOutputStage (network);
        }

        k.mixOutput (network, pos, outL + done, outR + done, run, mix.wetGain, mix.dryGain);
        done += run;
    }
}

// The control step is compiled in here, scalar (KESTRUNE_SCALAR_STEP,
// engine/ControlStep.h).
KESTRUNE_SCALAR_STEP void ReverbEngine::runBlockStep (const ModeDefinition& mode) noexcept
{
    // The block's one read of the controls: a setter on another thread
    // changes the next block, never half of this one.
    ControlTargets targets;
    engineControls.readBlockCoefficients (targets, network.loop, network.output.next());

    controlStep.run (targets, mode.numTaps, network);

    mode.blockStep (network);

    // The block before's output stage ran with the reads; should a mode not
    // read, it runs now.  This block's waits, with this block's coefficients.
    network.kernels->runOutputStage (network);
    network.output.hold (network.channelBlocks[0], network.channelBlocks[1]);

    network.lines.advance (mode.numLines);
}

//==============================================================================
void ReverbEngine::clearAll() noexcept
{
    network.resetBlocks();
    network.lines.clear();
}

void ReverbEngine::snapSmoothedToTargets() noexcept
{
    const auto& targets = engineControls.coefficients();
    controlStep.snapDelayAndWarp (targets.delayTarget, targets.warpTarget);
}
} // namespace kestrune
