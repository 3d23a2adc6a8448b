// CPU cost of the audio callback per mode, in host blocks of 512 samples at
// 48 kHz with a dense, long setting.  Run: build/benchmarks/kestrune_benchmarks

#include "core/KestruneNebulastride.h"
#include "engine/ModeIndex.h"

#include <benchmark/benchmark.h>

static void processBlockPerMode (benchmark::State& state)
{
    const int mode = (int) state.range (0);
    KestruneNebulastride processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    processor.setParameter (kestrune::modeIndex, (float) (mode + 1) / 24.0f);
    processor.setParameter (kestrune::feedbackIndex, 0.8f);
    processor.setParameter (kestrune::densityIndex, 1.0f);
    processor.setParameter (kestrune::delayWarpIndex, 0.5f);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::Random random (1);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 0.1f);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * 512);
    state.SetLabel (kestrune::modeNames[mode]);
}

BENCHMARK (processBlockPerMode)->DenseRange (0, kestrune::numModes - 1);

// The same callback long after the input stopped: the tail has decayed for a
// minute (Feedback 50) or circulates for ever (Feedback 100).  Were the
// networks to fall into subnormal numbers, this would cost many times the
// dense case above; it should cost the same.
static void decayingTailPerMode (benchmark::State& state)
{
    const int mode = (int) state.range (0);
    const auto feedback = (float) state.range (1);
    KestruneNebulastride processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    processor.setParameter (kestrune::modeIndex, (float) (mode + 1) / 24.0f);
    processor.setParameter (kestrune::feedbackIndex, feedback / 100.0f);
    processor.setParameter (kestrune::densityIndex, 1.0f);
    processor.setParameter (kestrune::delayWarpIndex, 0.5f);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::Random random (1);
    juce::MidiBuffer midi;

    for (int block = 0; block < 48000 * 61 / 512; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, block < 94 ? random.nextFloat() * 0.1f : 0.0f);
        processor.processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * 512);
    state.SetLabel (juce::String (kestrune::modeNames[mode]).toStdString() + ", Feedback " + std::to_string ((int) feedback));
}

BENCHMARK (decayingTailPerMode)->ArgsProduct ({ benchmark::CreateDenseRange (0, kestrune::numModes - 1, 1), { 50, 100 } });

BENCHMARK_MAIN();
