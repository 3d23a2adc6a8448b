#pragma once

#include "support/AudioCompare.h"
#include "support/ProcessorHarness.h"

#include <cmath>

namespace kestrune::testing
{
constexpr int blockLatency = 32;
constexpr int impulseAt = 100;

/** A mode, fully wet, with no modulation and the smoothing settled, so that
    every tap sits exactly on the delay setting. */
inline std::unique_ptr<KestruneNebulastride> makeNetwork (int mode, float feedback, float density, float warp,
                                                          float delayMs = 300.0f)
{
    auto processor = makePreparedProcessor();
    processor->setParameter (modeIndex, (float) (mode + 1) / 24.0f);
    setReal (*processor, mixIndex, 100.0f);
    setReal (*processor, feedbackIndex, feedback);
    setReal (*processor, densityIndex, density);
    setReal (*processor, delayWarpIndex, warp);
    setReal (*processor, modDepthIndex, 0.0f);
    setReal (*processor, delayMsIndex, delayMs);
    settleSmoothing (*processor);
    return processor;
}

struct Response
{
    std::vector<float> left, right;
};

/** The output for a unit impulse at `impulseAt` on one input channel. */
inline Response impulseResponse (KestruneNebulastride& processor, bool leftImpulse, size_t length)
{
    std::vector<float> l (length, 0.0f), r (length, 0.0f);
    (leftImpulse ? l : r)[impulseAt] = 1.0f;
    auto [outL, outR] = processStereo (processor, l, r, 256);
    return { outL, outR };
}

/** The wet output stage applied to a predicted network output, in double. */
inline std::vector<double> throughOutputStage (const std::vector<double>& x, float lowCutK, float highCutG)
{
    std::vector<double> y (x.size());
    double lowState = 0, highState = 0;
    for (size_t n = 0; n < x.size(); ++n)
    {
        const double high = x[n] + lowState;
        lowState = -x[n] - lowCutK * high;
        highState = (1.0 - highCutG) * highState + highCutG * high;
        y[n] = highState;
    }
    return y;
}

} // namespace kestrune::testing
