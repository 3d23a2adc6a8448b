#pragma once

#include <algorithm>
#include <cmath>

/** The formulas that turn settings and the sample rate into coefficients.

    Each is evaluated in single precision in the order written; a sine,
    cosine or exponential takes its single-precision argument in double
    precision and is rounded once to float.  The same setting therefore gives
    the same coefficient bit for bit on every machine, which the regression
    fingerprints rely on.
*/
namespace kestrune::reference::formulas
{
inline float sine (float x) noexcept { return static_cast<float> (std::sin (static_cast<double> (x))); }
inline float cosine (float x) noexcept { return static_cast<float> (std::cos (static_cast<double> (x))); }

/** 1 - e^x, the coefficient of a one-pole smoother or filter.

    For the small |x| of these coefficients e^x lies just below 1, where
    floats are only 6e-8 apart.  Rounding e^x to float before subtracting
    would keep only four or five significant digits of the coefficient
    (0.0022197366 instead of 0.0022197550 for the 48 kHz parameter
    smoother), and every smoothed glide would follow a slightly different
    curve; so the difference is formed in double and rounded once. */
inline float oneMinusExp (float x) noexcept { return static_cast<float> (1.0 - std::exp (static_cast<double> (x))); }

/** Per-block smoothing of delay, warp and depth: a 300 ms one-pole time
    constant at the control rate of one step per 32 samples. */
inline float parameterSmoothing (float sampleRate) noexcept
{
    return oneMinusExp (-1000.0f / ((sampleRate / 32.0f) * 300.0f));
}

/** Per-block smoothing of the LFO: a one-pole corner at 0.25 Hz
    (pi/2 radians per second) at the control rate. */
inline float lfoSmoothing (float sampleRate) noexcept
{
    return oneMinusExp (-1.5707964f / (sampleRate * 0.03125f));
}

/** The LFO phase step per 32-sample block, before truncation to an integer:
    one cycle is 2^32 phase units (256 table entries of 2^24). */
inline float lfoIncrement (float rateHz, float sampleRate) noexcept
{
    return rateHz * 256.0f / (sampleRate / 32.0f) * 16777216.0f;
}

/** g of the high cut y = (1 - g) y + g x: a time constant of 1 / (2 pi f). */
inline float highCutCoefficient (float hz, float sampleRate) noexcept
{
    return oneMinusExp (hz * (-6.2831855f) / sampleRate);
}

/** C = 2 fs / (2 pi f) of the low cut, the corner raised to at least 5 Hz. */
inline float lowCutScale (float hz, float sampleRate) noexcept
{
    const float f = std::max (hz, 5.0f);
    const auto x = static_cast<float> (1.0 / (static_cast<double> (f) * 6.28318));
    return (2.0f * sampleRate) * x;
}

/** k of the low cut y[n] = x[n] - x[n-1] - k y[n-1]: its pole sits at
    -k = (C - 1)/(C + 1), as a bilinear transform places it. */
inline float lowCutCoefficient (float hz, float sampleRate) noexcept
{
    const float c = lowCutScale (hz, sampleRate);
    return (1.0f - c) / (1.0f + c);
}

/** The ratio between neighbouring tap delays for DelayWarp in percent.  The
    cube keeps the first half of the control subtle; 100 % gives
    1 - 0.7071^3, about 0.6465. */
inline float warpRatio (float percent) noexcept
{
    const auto b = static_cast<float> (static_cast<double> (percent) * 0.007071);
    return 1.0f - b * b * b;
}

/** Modulation depth in samples for ModDepth in percent: 500 samples at
    48 kHz and full depth (about 10.4 ms at any rate), rising with the square
    of the setting. */
inline float modulationDepth (float percent, float sampleRate) noexcept
{
    const float amount = percent * 0.01f;
    return (sampleRate / 48000.0f) * (amount * amount * 500.0f);
}

/** Output gain of the echo networks: keeps a long, dense tail about as loud
    as a short one; 1 up to fbSqrt 0.2, sqrt(1/5) at full feedback. */
inline float echoOutputGain (float feedbackSqrt) noexcept
{
    return std::sqrt (1.0f / std::max (1.0f, 5.0f * feedbackSqrt));
}
} // namespace kestrune::reference::formulas
