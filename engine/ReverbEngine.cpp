#include "engine/ReverbEngine.h"

#include "engine/CoefficientFormulas.h"
#include "engine/modes/ModeTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrune
{
namespace
{
// Rates outside this range cannot come from a working host; taking one would
// size the lines from nonsense (or divide by zero), so it is ignored.
constexpr int lowestSampleRate = 1;
constexpr int highestSampleRate = 1536000;
} // namespace

ReverbEngine::ReverbEngine()
{
    // The LFO's sine table: 256 steps of a cycle and one more for the
    // interpolation.
    for (int k = 0; k <= 256; ++k)
    {
        const float angle = static_cast<float> (k) * 0.00390625f * 6.283185f;
        sineTable[k] = formulas::sine (angle);
    }

    network.kernels = &kernelsFor (widestSupportedVectorUnit());
    network.lines.resize (48000);

    for (int i = 0; i < numParameters; ++i)
        slots[i].load (parameterTable[i]);

    // The LFO smoother starts from a round value and takes its exact corner
    // only when the sample rate first changes.
    control.paramSmooth = formulas::parameterSmoothing (coefficients.sampleRate);
    control.lfoSmooth = 0.001f;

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
void ReverbEngine::setParameter (int index, float normalizedValue) noexcept
{
    auto& slot = slots[index];
    slot.normalized = normalizedValue;
    slot.value = slot.toReal (normalizedValue);

    if (index <= modeIndex)
        updateParameter (index);
}

//==============================================================================
void ReverbEngine::setSampleRate (int newSampleRate)
{
    if (newSampleRate < lowestSampleRate || newSampleRate > highestSampleRate)
        return;

    rateReady = false;

    const auto rate = static_cast<float> (newSampleRate);
    if (coefficients.sampleRate.get() == rate)
    {
        rateReady = true;
        return;
    }

    coefficients.sampleRate = rate;

    network.resetBlocks();
    network.lines.clear();
    network.lines.resize (newSampleRate);

    for (int index : { delayMsIndex, lowCutIndex, highCutIndex, modRateIndex, modDepthIndex })
        updateParameter (index);
    updateLfoIncrement();

    control.paramSmooth = formulas::parameterSmoothing (rate);
    control.lfoSmooth = formulas::lfoSmoothing (rate);

    // The lines were just silenced, so there is nothing for the delay to
    // glide through: it starts at the new rate's length of the same time
    // instead of sweeping (and pitching) from the old rate's sample count.
    // Warp is a ratio and the depth glides in anyway.
    control.delay = coefficients.delayTarget.get();

    rateReady = true;
}

int ReverbEngine::beginCallback() noexcept
{
    const auto word = modeAndClears.load (std::memory_order_acquire);
    const auto clearsRequested = static_cast<std::uint32_t> (word);

    if (clearsRequested != clearsDone)
    {
        clearAll();
        clearsDone = clearsRequested;
    }

    // A snap takes the targets as they are now, not as they were when it
    // was asked for: a sample-rate change in between (a state restored
    // before the host prepares) has rescaled the delay target since.
    const auto snapsRequested = snapRequests.load (std::memory_order_acquire);
    if (snapsRequested != snapsDone)
    {
        snapSmoothedToTargets();
        snapsDone = snapsRequested;
    }

    return static_cast<std::int32_t> (static_cast<std::uint32_t> (word >> 32));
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
    const auto& k = *network.kernels;
    const float wet = coefficients.wetGain, dry = coefficients.dryGain;

    for (int done = 0; done < n;)
    {
        const int pos = blockPosition;
        const int run = std::min (n - done, blockLength - pos);
        k.captureInput (network, pos, inL + done, inR + done, run);
        blockPosition += run;

        if (blockPosition >= blockLength)
        {
            blockPosition = 0;
            runBlockStep (modeIndex);
        }
        else
        {
            k.runOutputStage (network);
        }

        k.mixOutput (network, pos, outL + done, outR + done, run, wet, dry);
        done += run;
    }
}

void ReverbEngine::runBlockStep (int modeIndex) noexcept
{
    const auto& mode = modeForIndex (modeIndex);
    auto& c = coefficients;

    runControlStep (mode.numTaps);

    network.feedbackLinear = c.feedbackLinear;
    network.feedbackSqrt = c.feedbackSqrt;
    network.feedbackAllpass = c.feedbackAllpass;
    network.rotationSine = c.rotationSine;
    network.rotationCosine = c.rotationCosine;
    network.rotationNegativeSine = c.rotationNegativeSine;

    mode.blockStep (network);

    // The block before's output stage ran with the reads; should a mode not
    // read, it runs now.  This block's waits, with today's coefficients.
    network.kernels->runOutputStage (network);
    auto& output = network.output;
    output.hold (network.channelBlocks[0], network.channelBlocks[1]);
    output.lowCutA = c.lowCutA;
    output.lowCutB = c.lowCutB;
    output.lowCutC = c.lowCutC;
    output.highCutG = c.highCut;
    output.widthA = c.widthA;
    output.widthB = c.widthB;
    output.pending = true;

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
    control.delay = coefficients.delayTarget.get();
    control.warp = coefficients.warpTarget.get();
}

void ReverbEngine::requestClear() noexcept
{
    auto word = modeAndClears.load (std::memory_order_relaxed);
    std::uint64_t next;
    do
    {
        next = (word & 0xffffffff00000000ull) | static_cast<std::uint32_t> (static_cast<std::uint32_t> (word) + 1u);
    } while (! modeAndClears.compare_exchange_weak (word, next, std::memory_order_release, std::memory_order_relaxed));
}

void ReverbEngine::requestSnapToTargets() noexcept
{
    snapRequests.fetch_add (1, std::memory_order_release);
}

int ReverbEngine::getModeIndex() const noexcept
{
    return static_cast<std::int32_t> (static_cast<std::uint32_t> (modeAndClears.load (std::memory_order_acquire) >> 32));
}

//==============================================================================
void ReverbEngine::runControlStep (int numTaps) noexcept
{
    auto& c = control;

    // Linear interpolation in a 256-entry sine table; the top 8 bits of the
    // phase pick the entry, the low 24 bits are the fraction.
    const auto entry = static_cast<int> (c.lfoPhase >> 24);
    const float fraction = static_cast<float> (c.lfoPhase & 0xffffffu) * 5.9604645e-8f;
    c.lfoPhase += static_cast<std::uint32_t> (coefficients.lfoIncrement.get());

    const float a = (1.0f - fraction) * sineTable[entry] + fraction * sineTable[entry + 1];
    const int quarterAhead = (entry + 64) & 255;
    const float b = (1.0f - fraction) * sineTable[quarterAhead] + fraction * sineTable[quarterAhead + 1];

    // The LFO is itself low-passed at 0.25 Hz, which softens fast modulation.
    c.lfoA = c.lfoA + (a - c.lfoA) * c.lfoSmooth;
    c.lfoB = c.lfoB + (b - c.lfoB) * c.lfoSmooth;

    c.depth = c.depth + (coefficients.depthTarget.get() - c.depth) * c.paramSmooth;
    c.warp = c.warp + (coefficients.warpTarget.get() - c.warp) * c.paramSmooth;
    c.delay = c.delay + (coefficients.delayTarget.get() - c.delay) * c.paramSmooth;

    // Tap k is shorter than tap k-1 by the warp ratio, spread so that the last
    // of n taps always lands where the sixteenth would; no tap is shorter than
    // the modulation depth, so a tap plus its offset never goes negative.
    float ratio = c.warp;
    if (numTaps == 8)
        ratio = c.warp * c.warp;
    else if (numTaps == 4)
        ratio = c.warp * c.warp * c.warp * c.warp;

    network.lfoA = c.lfoA;
    network.lfoB = c.lfoB;
    network.depth = c.depth;

    // Each tap waits on the one before it: a chain of dependent multiplies
    // that nothing else can run beside.  Once the smoothing has settled the
    // chain gives the same taps every block, so it runs only when what it
    // starts from has changed, bit for bit.
    const TapChainStart start { c.delay, ratio, c.depth, numTaps };
    if (tapsWorkedOut && std::memcmp (&start, &tapsWorkedOutFrom, sizeof (start)) == 0)
        return;

    network.tap[0] = std::max (c.delay, c.depth);
    for (int k = 1; k < numTaps; ++k)
        network.tap[k] = std::max (network.tap[k - 1] * ratio, c.depth);
    tapsWorkedOutFrom = start;
    tapsWorkedOut = true;
}
} // namespace kestrune
