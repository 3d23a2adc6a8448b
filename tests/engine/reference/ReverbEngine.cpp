#include "reference/ReverbEngine.h"

#include "engine/CoefficientFormulas.h"
#include "engine/modes/ModeTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrune::reference
{
namespace
{
constexpr float pi = 3.14159265f;
} // namespace

ReverbEngine::ReverbEngine() : coefficients (settings.inspect().coefficients)
{
    for (int j = 0; j < 8; ++j)
    {
        const float evenAngle = static_cast<float> (2 * j) * pi * 0.125f;
        const float oddAngle = static_cast<float> (2 * j + 1) * pi * 0.125f;
        sinEven[j] = formulas::sine (evenAngle);
        sinOdd[j] = formulas::sine (oddAngle);
        cosEven[j] = formulas::cosine (evenAngle);
        cosOdd[j] = formulas::cosine (oddAngle);
    }

    for (int k = 0; k <= 256; ++k)
    {
        const float angle = static_cast<float> (k) * 0.00390625f * 6.283185f;
        sineTable[k] = formulas::sine (angle);
    }

    for (auto& line : lines)
        line.resize (48000);

    // The LFO smoother starts from a round value and takes its exact corner
    // only when the sample rate first changes.
    control.paramSmooth = formulas::parameterSmoothing (coefficients.sampleRate);
    control.lfoSmooth = 0.001f;
}

//==============================================================================
void ReverbEngine::setSampleRate (int newSampleRate)
{
    // The engine's parameter side takes the rate (or ignores one no host
    // could run at) and rescales every rate-dependent coefficient.
    const float before = coefficients.sampleRate.get();
    settings.setSampleRate (newSampleRate);
    const float rate = coefficients.sampleRate.get();
    if (rate == before)
        return;

    resetBuffers();
    for (auto& line : lines)
        line.clear();

    for (auto& line : lines)
        line.resize (newSampleRate);

    control.paramSmooth = formulas::parameterSmoothing (rate);
    control.lfoSmooth = formulas::lfoSmoothing (rate);

    // The lines were just silenced, so there is nothing for the delay to
    // glide through: it starts at the new rate's length of the same time
    // instead of sweeping (and pitching) from the old rate's sample count.
    // Warp is a ratio and the depth glides in anyway.
    control.delay = coefficients.delayTarget.get();
}

int ReverbEngine::beginCallback() noexcept
{
    const auto clearsRequested = settings.getClearRequestCount();

    if (clearsRequested != clearsDone)
    {
        clearAll();
        clearsDone = clearsRequested;
    }

    // A snap takes the targets as they are now, not as they were when it
    // was asked for: a sample-rate change in between (a state restored
    // before the host prepares) has rescaled the delay target since.
    const auto snapsRequested = snapRequests;
    if (snapsRequested != snapsDone)
    {
        snapSmoothedToTargets();
        snapsDone = snapsRequested;
    }

    return settings.getModeIndex();
}

ReverbEngine::BlockStep ReverbEngine::blockStepFor (int mode) noexcept
{
    // The networks written out here, each under the name the mode table
    // gives its mode; which mode an index runs (the fallback too) is the
    // table's to say.
    static constexpr struct
    {
        const char* name;
        BlockStep step;
    } networks[] = {
        { "Gemini", &ReverbEngine::geminiBlockStep },
        { "Hydra", &ReverbEngine::hydraBlockStep },
        { "Centaurus", &ReverbEngine::centaurusBlockStep },
        { "Sagittarius", &ReverbEngine::sagittariusBlockStep },
        { "Great Annihilator", &ReverbEngine::greatAnnihilatorBlockStep },
        { "Andromeda", &ReverbEngine::andromedaBlockStep },
        { "Lyra", &ReverbEngine::lyraBlockStep },
        { "Capricorn", &ReverbEngine::capricornBlockStep },
    };

    const char* name = modeForIndex (mode).name;
    for (const auto& network : networks)
        if (std::strcmp (network.name, name) == 0)
            return network.step;
    return nullptr;
}

void ReverbEngine::process (int mode, const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    const auto blockStep = blockStepFor (mode);
    if (blockStep == nullptr)
    {
        // No network to hold the engine to: silence, which no test takes
        // for the engine's sound.
        for (int i = 0; i < n; ++i)
            outL[i] = outR[i] = 0.0f;
        return;
    }
    runFrame (inL, inR, outL, outR, n, [this, blockStep] { (this->*blockStep)(); });
}

//==============================================================================
void ReverbEngine::resetBuffers() noexcept
{
    for (auto& filter : lowCutFilters)
        filter.state = 0.0f;
    for (auto& filter : highCutFilters)
        filter.state = 0.0f;

    for (int i = 0; i < 8; ++i)
        q[i].clear();
    io[0].clear();
    io[1].clear();
    for (auto& block : p)
        block.clear();
}

void ReverbEngine::clearAll() noexcept
{
    resetBuffers();
    for (auto& line : lines)
        line.clear();
}

void ReverbEngine::snapSmoothedToTargets() noexcept
{
    control.delay = coefficients.delayTarget.get();
    control.warp = coefficients.warpTarget.get();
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

    c.tapDelay[0] = std::max (c.delay, c.depth);
    for (int k = 1; k < numTaps; ++k)
        c.tapDelay[k] = std::max (c.tapDelay[k - 1] * ratio, c.depth);
}

void ReverbEngine::injectInput() noexcept
{
    // A tiny offset of alternating sign keeps the recursive filters and lines
    // out of the denormal range when the input falls silent, without adding a
    // lasting DC component.
    for (int k = 0; k < blockLength; ++k)
    {
        q[0][k] = io[0][k] + antiDenormalLeft;
        q[1][k] = io[1][k] + antiDenormalRight;
    }
    antiDenormalLeft = -antiDenormalLeft;
    antiDenormalRight = -antiDenormalRight;
}

void ReverbEngine::runOutputStage() noexcept
{
    const float a = coefficients.lowCutA, b = coefficients.lowCutB, c = coefficients.lowCutC;
    lowCutFilters[0].process (q[0], a, b, c);
    lowCutFilters[1].process (q[1], a, b, c);

    const float g = coefficients.highCut;
    highCutFilters[0].process (q[0], g);
    highCutFilters[1].process (q[1], g);

    const float wA = coefficients.widthA, wB = coefficients.widthB;
    for (int k = 0; k < blockLength; ++k)
    {
        q[2][k] = q[0][k] * wA;
        q[3][k] = q[1][k] * wA;
    }
    for (int k = 0; k < blockLength; ++k)
    {
        io[0][k] = q[1][k] * wB + q[2][k];
        io[1][k] = q[0][k] * wB + q[3][k];
    }
}

void ReverbEngine::advanceLines (int count) noexcept
{
    for (int i = 0; i < count; ++i)
        lines[i].advance();
}

//==============================================================================
void ReverbEngine::setQuarterPhaseModulation() noexcept
{
    const float da = control.depth * control.lfoA;
    const float db = control.depth * control.lfoB;
    const float offsets[16] = { da, -da, db, -db, db, -db, da, -da, -da, da, -db, db, -db, db, -da, da };
    for (int line = 0; line < 16; ++line)
        control.modulation[line] = offsets[line];
}

void ReverbEngine::setOpposedPairModulation() noexcept
{
    for (int pair = 0; pair < 8; ++pair)
    {
        const float m = control.depth * (control.lfoA * phaseCos (2 * pair) + control.lfoB * phaseSin (2 * pair));
        control.modulation[2 * pair] = m;
        control.modulation[2 * pair + 1] = -m;
    }
}

float ReverbEngine::delayAfterWrite (int line) const noexcept
{
    return control.tapDelay[line] + control.modulation[line] + 1.0f;
}

float ReverbEngine::delayBehindWrite (int line) const noexcept
{
    // A read that comes before this block's write must reach back past the
    // 32 samples about to be written; the absolute value keeps a tap that the
    // modulation swings below zero on the right side of the write position.
    const float sum = control.tapDelay[line] + control.modulation[line];
    return static_cast<float> (std::fabs (static_cast<double> (sum)) + 33.0);
}

void ReverbEngine::feedLoopIntoLines (const int* lineIndices, int count, float loopGain) noexcept
{
    for (int channel = 0; channel < count; ++channel)
    {
        const AudioBlock& input = q[channel & 1];
        AudioBlock& loop = p[lineIndices[channel]];
        for (int k = 0; k < blockLength; ++k)
            loop[k] = loop[k] * loopGain + input[k];
        lines[lineIndices[channel]].writeBlock (loop);
    }
}

void ReverbEngine::readLines (int numLines, std::uint32_t readAfterWrite) noexcept
{
    DelayLine::BlockRead reads[16];
    for (int line = 0; line < numLines; ++line)
    {
        const bool afterWrite = ((readAfterWrite >> line) & 1u) != 0;
        reads[line] = { &lines[line], &p[line], afterWrite ? delayAfterWrite (line) : delayBehindWrite (line) };
    }
    DelayLine::readBlocks (reads, numLines, 1.0f, 0.03125f);
}

Rotation ReverbEngine::densityRotation() const noexcept
{
    return { coefficients.rotationSine, coefficients.rotationCosine, coefficients.rotationNegativeSine };
}

void ReverbEngine::mixButterfly (const int* blockIndices, int count) noexcept
{
    const auto rotation = densityRotation();
    for (int span = 1; span < count; span <<= 1)
        for (int i = 0; i < count; ++i)
            if ((i & span) == 0)
                rotation.apply (p[blockIndices[i]], p[blockIndices[i + span]]);
}

void ReverbEngine::runEchoNetwork (int numLines, float tapGain) noexcept
{
    static constexpr int allLines[16] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };
    const float feedback = coefficients.feedbackSqrt;

    const float outputGain = formulas::echoOutputGain (feedback);

    injectInput();

    feedLoopIntoLines (allLines, numLines, feedback);

    // Written before read, so one sample is the shortest delay.
    readLines (numLines, 0xffffu);

    q[0].clear();
    q[1].clear();
    for (int pair = 0; pair < numLines / 2; ++pair)
    {
        for (int k = 0; k < blockLength; ++k)
        {
            q[0][k] = p[2 * pair][k] * tapGain + q[0][k];
            q[1][k] = p[2 * pair + 1][k] * tapGain + q[1][k];
        }
    }

    mixButterfly (allLines, numLines);

    for (int k = 0; k < blockLength; ++k)
    {
        q[0][k] = q[0][k] * outputGain;
        q[1][k] = q[1][k] * outputGain;
    }

    runOutputStage();
    advanceLines (numLines);
}

void ReverbEngine::runAllpassStage (const int* lineIndices, int count, float c) noexcept
{
    mixButterfly (lineIndices, count);

    for (int k = 0; k < count; ++k)
    {
        AudioBlock& x = q[k];
        AudioBlock& v = p[lineIndices[k]];
        for (int i = 0; i < blockLength; ++i)
        {
            const float y = v[i] - c * x[i];
            const float w = x[i] + c * y;
            x[i] = y; // the stage output goes on to the next stage
            v[i] = w; // the line input
        }
        lines[lineIndices[k]].writeBlock (v);
    }
}

void ReverbEngine::removeFeedThrough (float c, int stages) noexcept
{
    // Each stage passes -c of its input straight through; the cascade passes
    // (-c)^stages, formed as a product of -c factors in order.
    float product = -c;
    for (int i = 1; i < stages; ++i)
        product = product * -c;
    const float minusProduct = -product;

    for (int k = 0; k < blockLength; ++k)
    {
        q[0][k] = q[0][k] + minusProduct * io[0][k];
        q[1][k] = q[1][k] + minusProduct * io[1][k];
    }
}
} // namespace kestrune::reference
