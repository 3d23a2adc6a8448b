#pragma once

#include "engine/ReverbEngine.h"
#include "engine/modes/ModeTable.h"
#include "support/SignalMeasures.h"

#include <memory>
#include <vector>

namespace kestrune::testing
{
constexpr int blockLatency = 32;

struct Stereo
{
    std::vector<float> left, right;
};

/** An engine set up the way the plug-in sets one up: every parameter at its
    default, set in index order; delay and warp at their targets; prepared
    for a sample rate.  Parameters are then set as a host sets them (an
    unchanged value reaches nothing), and audio runs as the callback runs it:
    queued clears and snaps first, then the network over the host block. */
class EngineUnderTest
{
public:
    explicit EngineUnderTest (int sampleRate = 48000) : engine (std::make_unique<ReverbEngine>())
    {
        for (int index = 0; index < numParameters; ++index)
            setNormalized (index, engine->controls().getSlot (index).defaultNormalized());
        engine->snapSmoothedToTargets();
        engine->setSampleRate (sampleRate);
    }

    ReverbEngine& operator*() noexcept { return *engine; }
    ReverbEngine* operator->() noexcept { return engine.get(); }

    void setNormalized (int index, float value) noexcept
    {
        if (! (value == engine->controls().getNormalizedValue (index)))
            engine->setParameter (index, value);
    }

    /** Sets a parameter by its real value (ms, %, Hz), through the host value
        a host would send for it. */
    void setReal (int index, float realValue) noexcept
    {
        setNormalized (index, engine->controls().getSlot (index).toNormalized (realValue));
    }

    void selectMode (int mode) noexcept { setNormalized (modeIndex, modeHostValue (mode)); }

    /** Lets delay and warp jump to their targets, as a restored state does. */
    void settle() noexcept { engine->snapSmoothedToTargets(); }

    /** Runs left and right through the engine in host blocks. */
    Stereo process (const std::vector<float>& left, const std::vector<float>& right, int blockSize = 512)
    {
        Stereo out { left, right };
        for (std::size_t start = 0; start < left.size(); start += (std::size_t) blockSize)
        {
            const int n = (int) std::min<std::size_t> ((std::size_t) blockSize, left.size() - start);
            const int mode = engine->beginCallback();
            engine->process (mode, out.left.data() + start, out.right.data() + start, out.left.data() + start,
                             out.right.data() + start, n);
        }
        return out;
    }

private:
    std::unique_ptr<ReverbEngine> engine;
};

/** A mode, fully wet, with no modulation and the smoothing settled, so that
    every tap sits exactly on the delay setting. */
inline EngineUnderTest makeNetwork (int mode, float feedback, float density, float warp, float delayMs = 300.0f,
                                    int sampleRate = 48000)
{
    EngineUnderTest engine (sampleRate);
    engine.selectMode (mode);
    engine.setReal (mixIndex, 100.0f);
    engine.setReal (feedbackIndex, feedback);
    engine.setReal (densityIndex, density);
    engine.setReal (delayWarpIndex, warp);
    engine.setReal (modDepthIndex, 0.0f);
    engine.setReal (delayMsIndex, delayMs);
    engine.settle();
    return engine;
}

constexpr int impulseAt = 100;

/** The output for a unit impulse at `impulseAt` on one input channel. */
inline Stereo impulseResponse (EngineUnderTest& engine, bool leftImpulse, std::size_t length)
{
    std::vector<float> l (length, 0.0f), r (length, 0.0f);
    (leftImpulse ? l : r)[impulseAt] = 1.0f;
    return engine.process (l, r, 256);
}

/** The wet output stage applied to a predicted network output, in double. */
inline std::vector<double> throughOutputStage (const std::vector<double>& x, float lowCutK, float highCutG)
{
    std::vector<double> y (x.size());
    double lowState = 0, highState = 0;
    for (std::size_t n = 0; n < x.size(); ++n)
    {
        const double high = x[n] + lowState;
        lowState = -x[n] - lowCutK * high;
        highState = (1.0 - highCutG) * highState + highCutG * high;
        y[n] = highState;
    }
    return y;
}
} // namespace kestrune::testing
