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

BENCHMARK_MAIN();
