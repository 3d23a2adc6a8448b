#include "reference/ReverbEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kestrune::reference
{
namespace
{
constexpr float pi = 3.14159265f;
} // namespace

ReverbEngine::ReverbEngine()
{
    // sin and cos of k pi/8, the angles formed in single precision.
    for (int j = 0; j < 8; ++j)
    {
        const float evenAngle = static_cast<float> (2 * j) * pi * 0.125f;
        const float oddAngle = static_cast<float> (2 * j + 1) * pi * 0.125f;
        sinEven[j] = static_cast<float> (std::sin (static_cast<double> (evenAngle)));
        sinOdd[j] = static_cast<float> (std::sin (static_cast<double> (oddAngle)));
        cosEven[j] = static_cast<float> (std::cos (static_cast<double> (evenAngle)));
        cosOdd[j] = static_cast<float> (std::cos (static_cast<double> (oddAngle)));
    }

    for (auto& line : lines)
        line.resize (48000);
}

//==============================================================================
void ReverbEngine::setParameter (int index, float hostValue) noexcept
{
    parameters.set (index, hostValue);

    // The four reserved parameters are kept and do nothing.
    if (index < reserved1Index)
        coefficients.take (index, parameters.realValue (index));
}

void ReverbEngine::setSampleRate (int newSampleRate)
{
    // No host runs below 1 Hz or above 1.536 MHz; such a rate is ignored
    // rather than sizing the lines from it.
    if (newSampleRate < 1 || newSampleRate > 1536000)
        return;

    const auto rate = static_cast<float> (newSampleRate);
    if (rate == coefficients.sampleRate)
        return;

    coefficients.sampleRate = rate;
    clearAll();
    for (auto& line : lines)
        line.resize (newSampleRate);

    // Every coefficient that counts samples or seconds, worked out again.
    for (int index : { delayMsIndex, lowCutIndex, highCutIndex, modRateIndex, modDepthIndex })
        coefficients.take (index, parameters.realValue (index));
    coefficients.workOutLfoIncrement();

    control.paramSmooth = ControlStep::parameterSmoothingAt (rate);
    control.lfoSmooth = ControlStep::lfoSmoothingAt (rate);

    // The lines are silent now, so the delay has nothing to glide through:
    // it starts at the new rate's length of the same time instead of
    // sweeping (and pitching) there from the old rate's.
    control.delay = coefficients.delayTarget;
}

int ReverbEngine::beginCallback() noexcept
{
    if (coefficients.clearsAskedFor != clearsDone)
    {
        clearAll();
        clearsDone = coefficients.clearsAskedFor;
    }

    // Snapped to the targets as they are now: a tempo or a sample rate
    // that came after the request has moved them since.
    if (snapRequests != snapsDone)
    {
        snapSmoothedToTargets();
        snapsDone = snapRequests;
    }

    return coefficients.mode;
}

namespace
{
struct NamedBlockStep
{
    const char* modeName;
    ReverbEngine::BlockStep step;
};

/** The networks the files of modes/ added, as the program started.  A
    fixed array: it is filled before main() runs, in whatever order the
    linker put those files. */
struct AddedNetworks
{
    static constexpr int capacity = 64;
    NamedBlockStep entries[capacity] {};
    int count = 0;
};

AddedNetworks& addedNetworks() noexcept
{
    static AddedNetworks networks;
    return networks;
}
} // namespace

bool ReverbEngine::addBlockStep (const char* modeName, BlockStep step) noexcept
{
    auto& networks = addedNetworks();
    for (int i = 0; i < networks.count; ++i)
        if (std::strcmp (networks.entries[i].modeName, modeName) == 0)
        {
            std::fprintf (stderr, "plain engine: two networks for the mode \"%s\"\n", modeName);
            std::abort();
        }
    if (networks.count == AddedNetworks::capacity)
    {
        std::fprintf (stderr, "plain engine: more than %d networks\n", AddedNetworks::capacity);
        std::abort();
    }
    networks.entries[networks.count++] = { modeName, step };
    return true;
}

ReverbEngine::BlockStep ReverbEngine::blockStepFor (int mode) noexcept
{
    // Which mode an index runs is the table's to say, by the mode's name;
    // an index beyond the modes runs Sagittarius.
    const char* name = mode >= 0 && mode < numModes ? modeTable[mode].name : "Sagittarius";
    const auto& networks = addedNetworks();
    for (int i = 0; i < networks.count; ++i)
        if (std::strcmp (networks.entries[i].modeName, name) == 0)
            return networks.entries[i].step;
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
    control.delay = coefficients.delayTarget;
    control.warp = coefficients.warpTarget;
}

//==============================================================================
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

    const float g = coefficients.highCutG;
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

    // The wet level of a long, dense tail kept about that of a short one:
    // 1 up to fbSqrt 0.2, sqrt(1/5) at full feedback.
    const float outputGain = std::sqrt (1.0f / std::max (1.0f, 5.0f * feedback));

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
