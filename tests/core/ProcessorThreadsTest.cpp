// The audio callback on one thread while another thread sets every parameter,
// Mode and Clear included, at random, or restores saved states.  Built with
// ThreadSanitizer, any data race fails the run; in every build the output
// must stay finite and the guard must hold.

#include "presets/PresetClipboard.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

using namespace kestrune;

namespace
{
/** Plays random blocks of random length through the processor on a thread
    of its own, as a host's audio thread does, while `otherThreadWork` runs
    on the calling thread; either side ends the race when it is done.
    Returns the number of output samples that were not finite. */
int raceTheAudioThread (KestruneNebulastride& processor, int numBlocks, bool resetNowAndThen,
                        const std::function<void (const std::atomic<bool>& stop)>& otherThreadWork)
{
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);

    std::atomic<bool> audioStarted { false }, stop { false };
    std::atomic<int> nonFiniteSamples { 0 };

    std::thread audio ([&] {
        processor.prepareToPlay (48000.0, 256);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (7);
        audioStarted = true;

        for (int block = 0; block < numBlocks && ! stop; ++block)
        {
            const int n = 1 + random.nextInt (256);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);

            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
            processor.processBlock (view, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    if (! std::isfinite (view.getSample (ch, i)))
                        ++nonFiniteSamples;

            if (resetNowAndThen && block % 500 == 0)
                processor.reset();
        }
        stop = true;
    });

    while (! audioStarted)
        std::this_thread::yield();

    otherThreadWork (stop);
    stop = true;
    audio.join();
    return nonFiniteSamples.load();
}
} // namespace

TEST (ProcessorThreads, ParameterSettersRaceTheAudioCallbackSafely)
{
    KestruneNebulastride processor;
    int sets = 0;

    const auto nonFinite = raceTheAudioThread (processor, 3000, true, [&] (const std::atomic<bool>& stop)
    {
        juce::Random random (11);
        while (! stop && sets < 200000)
        {
            const int index = random.nextInt (numParameters);
            processor.setParameter (index, random.nextFloat());
            processor.getParameterText (random.nextInt (numParameters));
            processor.getParameter (random.nextInt (numParameters));
            ++sets;
        }
    });

    EXPECT_EQ (nonFinite, 0);
    EXPECT_GT (sets, 0);
}

// A host restoring states (and saving them), and the editor loading and
// copying presets, on the message thread while the audio thread plays: each
// must hand its values over as safely as a parameter change does.
TEST (ProcessorThreads, StateRestoresAndPresetLoadsRaceTheAudioCallbackSafely)
{
    // Two states that differ in every value, the mode and the preset name.
    juce::MemoryBlock states[2];
    juce::String presets[2];
    for (int s = 0; s < 2; ++s)
    {
        KestruneNebulastride source;
        juce::Random random (100 + s);
        for (int index = 0; index < numParameters; ++index)
            source.setParameter (index, random.nextFloat());
        source.setParameter (modeIndex, (float) (1 + s) / 24.0f);
        source.setPresetName ("State " + juce::String (s));
        source.setEditorSize (900 + 100 * s, 478 + 53 * s);
        source.getStateInformation (states[s]);
        presets[s] = getPresetAsText (source);
    }

    KestruneNebulastride processor;
    int restores = 0;

    const auto nonFinite = raceTheAudioThread (processor, 2000, false, [&] (const std::atomic<bool>& stop)
    {
        juce::MemoryBlock saved;
        while (! stop && restores < 5000)
        {
            const auto& state = states[restores % 2];
            processor.setStateInformation (state.getData(), (int) state.getSize());
            processor.getStateInformation (saved);
            loadPresetFromText (processor, presets[(restores + 1) % 2]);
            getPresetAsText (processor);
            ++restores;
        }
    });

    EXPECT_EQ (nonFinite, 0);
    EXPECT_GT (restores, 0);
    EXPECT_TRUE (processor.getPresetName().startsWith ("State "));
}
