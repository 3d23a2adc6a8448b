// Exactly one second of stereo noise through one mode, for instruction
// counts that repeat to the instruction (scripts/count-instructions.sh runs
// it under callgrind and counts only processOneSecond):
//
//     kestrune-one-second MODE [RATE] [sse2|avx2|avx512|plain] [SECONDS]
//
// "plain" runs the plain reference engine the tests hold the engine to, so
// that the speed-up can be measured the same way at any time.  SECONDS (1 by
// default) repeats the second, for timing the whole process.

#include "reference/ReverbEngine.h"
#include "support/EngineHarness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
constexpr int hostBlock = 256;

/** The settings of the benchmarks: every line busy. */
const std::pair<int, float> busySettings[] = { { feedbackIndex, 0.8f }, { densityIndex, 1.0f }, { delayWarpIndex, 0.5f }, { delayMsIndex, 0.2f } };

/** One second, after one block outside the count: the first callback
    after a change of mode clears every line, once. */
int secondsToRun = 1;

template <typename Process>
__attribute__ ((noinline)) void processOneSecond (int rate, std::vector<float>& left, std::vector<float>& right, Process&& process)
{
    for (int second = 0; second < secondsToRun; ++second)
        for (int start = 0; start + hostBlock <= rate; start += hostBlock)
            process (left.data() + start, right.data() + start, hostBlock);
}

template <typename Process>
void warmUp (Process&& process)
{
    std::vector<float> left ((size_t) hostBlock), right ((size_t) hostBlock);
    process (left.data(), right.data(), hostBlock);
}

int runEngine (int mode, int rate, VectorUnit unit)
{
    EngineUnderTest engine (rate);
    if (! engine->useVectorUnit (unit))
    {
        std::fprintf (stderr, "this processor does not have %s\n", kernelsFor (unit).name);
        return 1;
    }
    engine.selectMode (mode);
    for (auto [index, value] : busySettings)
        engine.setNormalized (index, value);

    const auto process = [&] (float* l, float* r, int n) {
        const int runMode = engine->beginCallback();
        engine->process (runMode, l, r, l, r, n);
    };
    warmUp (process);
    auto left = whiteNoise ((std::size_t) rate, 1, 0.1f), right = whiteNoise ((std::size_t) rate, 2, 0.1f);
    processOneSecond (rate, left, right, process);
    std::printf ("%s on %s at %d Hz: %g\n", modeTable[mode].name, kernelsFor (unit).name, rate, (double) left[(size_t) rate - 1]);
    return 0;
}

int runPlainEngine (int mode, int rate)
{
    auto engine = std::make_unique<reference::ReverbEngine>();
    const auto set = [&engine] (int index, float value) {
        if (! (value == engine->getNormalizedValue (index)))
            engine->setParameter (index, value);
    };
    for (int index = 0; index < numParameters; ++index)
        set (index, engine->defaultNormalized (index));
    engine->snapSmoothedToTargets();
    engine->setSampleRate (rate);
    set (modeIndex, modeHostValue (mode));
    for (auto [index, value] : busySettings)
        set (index, value);

    const auto process = [&] (float* l, float* r, int n) {
        const int runMode = engine->beginCallback();
        engine->process (runMode, l, r, l, r, n);
    };
    warmUp (process);
    auto left = whiteNoise ((std::size_t) rate, 1, 0.1f), right = whiteNoise ((std::size_t) rate, 2, 0.1f);
    processOneSecond (rate, left, right, process);
    std::printf ("%s on the plain engine at %d Hz: %g\n", modeTable[mode].name, rate, (double) left[(size_t) rate - 1]);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s MODE [RATE] [sse2|avx2|avx512|plain]\n", argv[0]);
        return 2;
    }

    const int mode = std::atoi (argv[1]);
    const int rate = argc > 2 ? std::atoi (argv[2]) : 48000;
    const std::string unit = argc > 3 ? argv[3] : "";
    secondsToRun = argc > 4 ? std::max (1, std::atoi (argv[4])) : 1;

    if (mode < 0 || mode >= numModes || rate < 8000 || rate > 384000)
    {
        std::fprintf (stderr, "mode 0..%d and a rate of 8000..384000 Hz\n", numModes - 1);
        return 2;
    }

    if (unit == "plain")
        return runPlainEngine (mode, rate);
    if (unit == "sse2")
        return runEngine (mode, rate, VectorUnit::sse2);
    if (unit == "avx2")
        return runEngine (mode, rate, VectorUnit::avx2);
    if (unit == "avx512" || unit.empty())
        return runEngine (mode, rate, unit.empty() ? widestSupportedVectorUnit() : VectorUnit::avx512);

    std::fprintf (stderr, "unknown engine '%s'\n", unit.c_str());
    return 2;
}
