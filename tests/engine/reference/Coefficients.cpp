#include "reference/Coefficients.h"

#include "reference/SharedWithTheEngine.h"

#include <algorithm>
#include <cmath>

namespace kestrune::reference
{
namespace
{
constexpr float pi = 3.14159265f;

float sinOf (float x) { return static_cast<float> (std::sin (static_cast<double> (x))); }
float cosOf (float x) { return static_cast<float> (std::cos (static_cast<double> (x))); }
float oneMinusExpOf (float x) { return static_cast<float> (1.0 - std::exp (static_cast<double> (x))); }

/** A real value's choice number, counted from `first`: floor, in double so
    that it is exact, less the first choice, never below 0. */
int choiceOf (float value, int first)
{
    return std::max (0, static_cast<int> (std::floor (static_cast<double> (value)) - first));
}
} // namespace

void Coefficients::take (int index, float value) noexcept
{
    switch (index)
    {
        case mixIndex:
        {
            // Equal power: the dry gain is the cosine of the wet one's angle.
            const float angle = value * 0.01f * pi * 0.5f;
            wet = sinOf (angle);
            dry = cosOf (angle);
            break;
        }

        case delaySyncIndex:
            syncMode = choiceOf (value, 1);
            workOutSyncedDelay();
            break;

        case delayNoteIndex:
            noteIndex = choiceOf (value, 0);
            workOutSyncedDelay();
            break;

        case delayMsIndex:
            delayMs = value;
            aimDelayAtTime();
            break;

        case delayWarpIndex:
        {
            // The cube keeps the first half of the control subtle.
            const auto b = static_cast<float> (static_cast<double> (value) * 0.007071);
            warpTarget = 1.0f - b * b * b;
            break;
        }

        case clearIndex:
            // Each crossing of the middle, up or down, clears once.
            if (value < 0.5f && previousClear >= 0.5f)
                ++clearsAskedFor;
            if (value >= 0.5f && previousClear < 0.5f)
                ++clearsAskedFor;
            previousClear = value;
            break;

        case feedbackIndex:
            // 0.99999988 is the float just below 1; the 1e-7 keeps a trace of
            // signal in every loop, and at 100 % the sum rounds to 1 exactly.
            feedbackLinear = value * 0.01f * 0.99999988f + 1e-7f;
            feedbackSqrt = std::sqrt (value * 0.01f) * 0.99999988f + 1e-7f;
            feedbackAllpass = value * 0.0091f + 1e-7f;
            break;

        case densityIndex:
        {
            // From no mixing at 0 % to a quarter turn of pi/4 at 100 %.
            const float theta = value * 0.005f * pi * 0.5f;
            rotationSine = sinOf (theta);
            rotationCosine = cosOf (theta);
            rotationNegativeSine = -rotationSine;
            break;
        }

        case widthIndex:
        {
            const float w = value / 100.0f;
            const float angle = (w * 0.5f + 0.5f) * pi * 0.5f;
            widthA = sinOf (angle);
            widthB = cosOf (angle);
            break;
        }

        case lowCutIndex:
        {
            // A first-order high-pass by the bilinear transform:
            // C = 2 fs / (2 pi f), pole at (C - 1)/(C + 1) = -k.
            const float f = std::max (value, 5.0f);
            const auto x = static_cast<float> (1.0 / (static_cast<double> (f) * 6.28318));
            const float c = (2.0f * sampleRate) * x;
            lowCutA = (1.0f - c) / (1.0f + c);
            lowCutB = 1.0f;
            lowCutC = -1.0f;
            break;
        }

        case highCutIndex:
            // A one-pole low-pass with a time constant of 1 / (2 pi f).
            highCutG = oneMinusExpOf (value * (-6.2831855f) / sampleRate);
            break;

        case modRateIndex:
            modRate = value;
            workOutLfoIncrement();
            break;

        case modDepthIndex:
        {
            // 500 samples at 48 kHz at full depth, with the square of the setting.
            const float share = value * 0.01f;
            depthTarget = (sampleRate / 48000.0f) * (share * share * 500.0f);
            break;
        }

        case modeIndex:
            mode = choiceOf (value, 1);
            ++clearsAskedFor; // every mode starts from silence, the same one too
            workOutLfoIncrement();
            aimDelayAtTime();
            break;

        default:
            break;
    }
}

void Coefficients::workOutLfoIncrement() noexcept
{
    // 2^32 phase units a cycle, one step every 32 samples.
    const float perBlock = modRate * 256.0f / (sampleRate / 32.0f) * 16777216.0f;
    lfoIncrement = static_cast<std::int32_t> (perBlock);
}

void Coefficients::workOutSyncedDelay() noexcept
{
    if (syncMode <= 0)
        return;

    // A note of index j lasts 2^(j - 6) whole notes: 1/64 .. 4/4.
    const float wholeNotes = std::ldexp (1.0f, std::min (std::max (noteIndex, 0), 6) - 6);
    const float beat = 60.0f / hostTempo;

    float ms = 0.0f;
    if (syncMode >= 3)
        ms = beat * wholeNotes * 1000.0f * 8.0f / 3.0f; // a triplet whole note: 8/3 beats
    else if (syncMode == 2)
        ms = beat * wholeNotes * 1000.0f * 6.0f; // dotted: 6 beats
    else
        ms = beat * wholeNotes * 1000.0f * 4.0f;

    delayMs = std::min (ms, 2000.0f);
}

void Coefficients::takeHostTempo (float beatsPerMinute) noexcept
{
    if (! (beatsPerMinute == hostTempo))
    {
        hostTempo = beatsPerMinute;
        workOutSyncedDelay();
    }
    aimDelayAtTime();
}

void Coefficients::aimDelayAtTime() noexcept
{
    shownDelayMs = delayMs;
    delayTarget = delayMs * sampleRate / 1000.0f;
}
} // namespace kestrune::reference
