// The audio callback on one thread while another thread sets every parameter,
// Mode and Clear included, at random.  Built with ThreadSanitizer, any data
// race fails the run; in every build the output must stay finite and the
// guard must hold.

#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace kestrune;

TEST (ProcessorThreads, ParameterSettersRaceTheAudioCallbackSafely)
{
    KestruneNebulastride processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);

    std::atomic<bool> audioStarted { false }, stop { false };
    std::atomic<int> nonFiniteSamples { 0 };

    std::thread audio ([&] {
        processor.prepareToPlay (48000.0, 256);
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random random (7);
        audioStarted = true;

        for (int block = 0; block < 3000 && ! stop; ++block)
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

            if (block % 500 == 0)
                processor.reset();
        }
        stop = true;
    });

    while (! audioStarted)
        std::this_thread::yield();

    juce::Random random (11);
    int sets = 0;
    while (! stop && sets < 200000)
    {
        const int index = random.nextInt (numParameters);
        processor.setParameter (index, random.nextFloat());
        processor.getParameterText (random.nextInt (numParameters));
        processor.getParameter (random.nextInt (numParameters));
        ++sets;
    }
    stop = true;
    audio.join();

    EXPECT_EQ (nonFiniteSamples.load(), 0);
    EXPECT_GT (sets, 0);
}
