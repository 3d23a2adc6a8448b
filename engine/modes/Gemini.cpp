// Gemini: a sixteen-line feedback delay network.
//
// The left input feeds the even lines and the right input the odd ones; the
// raw line outputs are summed, even lines to the left and odd lines to the
// right, each scaled by 1/sqrt(8).  Then a four-stage butterfly of rotations
// mixes the line outputs and they are fed back, scaled by sqrt(Feedback),
// together with the next block of input.  At Density 0 every line only feeds
// itself and repeats its own discrete echoes; towards 100 % every echo spreads
// over all sixteen lines and the echoes fuse into reverb.  The mix is
// orthogonal, so each pass scales the circulating energy by exactly Feedback:
// at 100 % the network sustains forever.  The filters act only on the wet
// output, never inside the loop, so the repeats are not darkened.

#include "engine/ReverbEngine.h"

#include <algorithm>
#include <cmath>

namespace kestrune
{
void ReverbEngine::processGemini (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    runFrame (inL, inR, outL, outR, n, [this] { geminiBlockStep(); });
}

void ReverbEngine::geminiBlockStep() noexcept
{
    runControlStep (16);

    // One LFO at sixteen evenly spaced phases: line n is offset by
    // depth * sin(phase + n pi/8).
    float offset[16];
    for (int line = 0; line < 16; ++line)
        offset[line] = (control.lfoA * phaseCos (line) + control.lfoB * phaseSin (line)) * control.depth;

    const float feedback = coefficients.feedbackSqrt;

    // Keeps the level of a long, dense tail comparable to a short one.
    const float outputGain = std::sqrt (1.0f / std::max (1.0f, 5.0f * feedback));

    injectInput();

    for (int line = 0; line < 16; ++line)
    {
        const AudioBlock& input = q[line & 1];
        for (int k = 0; k < blockLength; ++k)
            p[line][k] = p[line][k] * feedback + input[k];
    }

    for (int line = 0; line < 16; ++line)
        lines[line].writeBlock (p[line]);

    // Written before read, so one sample is the shortest delay.
    for (int line = 0; line < 16; ++line)
        lines[line].readBlock (p[line], control.tapDelay[line] + offset[line] + 1.0f, 1.0f, 0.03125f);

    q[0].clear();
    q[1].clear();
    for (int pair = 0; pair < 8; ++pair)
    {
        for (int k = 0; k < blockLength; ++k)
        {
            q[0][k] = p[2 * pair][k] * 0.35355339f + q[0][k];
            q[1][k] = p[2 * pair + 1][k] * 0.35355339f + q[1][k];
        }
    }

    // Butterfly: stage s pairs line i (bit s-1 clear) with line i + 2^(s-1).
    int record = 0;
    for (int span = 1; span < 16; span <<= 1)
        for (int i = 0; i < 16; ++i)
            if ((i & span) == 0)
                rotations[record++].apply (p[i], p[i + span]);

    for (int k = 0; k < blockLength; ++k)
    {
        q[0][k] = q[0][k] * outputGain;
        q[1][k] = q[1][k] * outputGain;
    }

    runOutputStage();
    advanceLines (16);
}
} // namespace kestrune
