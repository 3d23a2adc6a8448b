// What the engine costs: every mode at 44.1, 48 and 96 kHz in host blocks of
// 32, 256 and 1024 samples, on the widest vector unit of this processor (and
// on each narrower one for one setting); delays of 120 ms, 300 ms and 1 s; a
// long tail after the input stopped;
// and the cost of a Density change and of a Mode change.
//
//     build/benchmarks/kestrune_benchmarks
//
// "ns/frame" is the time for one stereo frame, "x realtime" how many seconds
// of audio one second of one core processes.

#include "support/EngineHarness.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
/** A dense setting: the arithmetic of a block step does not depend on the
    settings, but a dense one keeps every line busy.  The memory traffic
    does: a line is read where it was written one delay ago, so the longer
    the delay, the further back in memory (see delayLength). */
EngineUnderTest makeBusyEngine (int mode, int rate, float feedback = 80.0f, float delayMs = 120.0f)
{
    EngineUnderTest engine (rate);
    engine.selectMode (mode);
    engine.setReal (feedbackIndex, feedback);
    engine.setReal (densityIndex, 100.0f);
    engine.setReal (delayWarpIndex, 50.0f);
    engine.setReal (delayMsIndex, delayMs);
    engine.settle();
    return engine;
}

void reportFrames (benchmark::State& state, int frames, int rate, const std::string& label)
{
    const auto processed = (double) state.iterations() * frames;
    state.counters["ns/frame"] = benchmark::Counter (processed * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x realtime"] = benchmark::Counter (processed / rate, benchmark::Counter::kIsRate);
    state.SetLabel (label);
}

/** Streams noise through the engine, one host block per iteration. */
void run (benchmark::State& state, EngineUnderTest& engine, int blockSize, int rate, const std::string& label)
{
    const auto noiseLeft = whiteNoise (1 << 16, 1, 0.1f), noiseRight = whiteNoise (1 << 16, 2, 0.1f);
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    std::size_t position = 0;

    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i, position = (position + 1) & 0xffff)
        {
            left[(size_t) i] = noiseLeft[position];
            right[(size_t) i] = noiseRight[position];
        }
        const int mode = engine->beginCallback();
        engine->process (mode, left.data(), right.data(), left.data(), right.data(), blockSize);
        benchmark::DoNotOptimize (left.data());
    }

    reportFrames (state, blockSize, rate, label);
}

std::string modeName (int mode) { return modeTable[mode].name; }

void everyMode (benchmark::State& state)
{
    const int mode = (int) state.range (0), rate = (int) state.range (1), block = (int) state.range (2);
    auto engine = makeBusyEngine (mode, rate);
    run (state, engine, block, rate, modeName (mode));
}

void everyVectorUnit (benchmark::State& state)
{
    const auto unit = (VectorUnit) state.range (1);
    const int mode = (int) state.range (0);
    auto engine = makeBusyEngine (mode, 48000);
    if (! engine->useVectorUnit (unit))
    {
        state.SkipWithError ("this processor does not have that vector unit");
        return;
    }
    run (state, engine, 256, 48000, modeName (mode) + " on " + kernelsFor (unit).name);
}

// The same at the default delay (300 ms) and at a long one: sixteen lines
// read 300 ms back span about a megabyte, more than a core's own cache.
void delayLength (benchmark::State& state)
{
    const int mode = (int) state.range (0), delayMs = (int) state.range (1);
    auto engine = makeBusyEngine (mode, 48000, 80.0f, (float) delayMs);
    run (state, engine, 256, 48000, modeName (mode) + ", " + std::to_string (delayMs) + " ms");
}

// Long after the input stopped: the tail has decayed for a minute (Feedback
// 50) or circulates for ever (Feedback 100).  Were the networks to fall into
// subnormal numbers, this would cost many times the dense case; it should
// cost the same.
void decayingTail (benchmark::State& state)
{
    const int mode = (int) state.range (0);
    const auto feedback = (float) state.range (1);
    auto engine = makeBusyEngine (mode, 48000, feedback);
    engine.process (whiteNoise (48000, 3, 0.1f), whiteNoise (48000, 4, 0.1f));
    const std::vector<float> silence (48000 * 60, 0.0f);
    engine.process (silence, silence);

    std::vector<float> left (256), right (256);
    for (auto _ : state)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        const int runMode = engine->beginCallback();
        engine->process (runMode, left.data(), right.data(), left.data(), right.data(), 256);
        benchmark::DoNotOptimize (left.data());
    }
    reportFrames (state, 256, 48000, modeName (mode) + ", Feedback " + std::to_string ((int) feedback));
}

// 32 sines and cosines, on whatever thread sets the parameter.
void densityChange (benchmark::State& state)
{
    EngineUnderTest engine;
    float value = 0.25f;
    for (auto _ : state)
    {
        engine->setParameter (densityIndex, value);
        value = value == 0.25f ? 0.75f : 0.25f;
    }
}

// The setter's part and the clear it queues, which the audio thread carries
// out before its next block: every line is zeroed.
void modeChange (benchmark::State& state)
{
    const int rate = (int) state.range (0);
    EngineUnderTest engine (rate);
    int mode = 0;
    for (auto _ : state)
    {
        mode = (mode + 1) % numModes;
        engine->setParameter (modeIndex, modeHostValue (mode));
        benchmark::DoNotOptimize (engine->beginCallback());
    }
}
} // namespace

BENCHMARK (everyMode)->ArgsProduct ({ benchmark::CreateDenseRange (0, numModes - 1, 1), { 44100, 48000, 96000 }, { 32, 256, 1024 } });
BENCHMARK (everyVectorUnit)->ArgsProduct ({ benchmark::CreateDenseRange (0, numModes - 1, 1), { (int) VectorUnit::sse2, (int) VectorUnit::avx2, (int) VectorUnit::avx512 } });
BENCHMARK (delayLength)->ArgsProduct ({ benchmark::CreateDenseRange (0, numModes - 1, 1), { 120, 300, 1000 } });
BENCHMARK (decayingTail)->ArgsProduct ({ benchmark::CreateDenseRange (0, numModes - 1, 1), { 50, 100 } });
BENCHMARK (densityChange);
BENCHMARK (modeChange)->Arg (48000)->Arg (96000);

BENCHMARK_MAIN();
