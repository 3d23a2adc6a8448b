// The audio callback on one thread while another thread sets every parameter,
// Mode and Clear included, at random, or restores saved states, or a host's
// automation thread sets DelaySync and DelayNote while the message thread
// sends the gestures their pushes owe.  Built with ThreadSanitizer, any data
// race fails the run; in every build the output must stay finite and the
// guard must hold.

#include "presets/PresetClipboard.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace juce
{
// Implemented in the framework's Linux messaging; declared only there.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

using namespace kestrune;

namespace
{
/** Plays random blocks of random length through the processor on a thread
    of its own, as a host's audio thread does, while `otherThreadWork` runs
    on the calling thread; either side ends the race when it is done, but
    the audio thread plays on past its blocks until `otherSideRounds` (if
    given) counts one round of the other side's work, so that the two meet
    however slow that first round is.  Returns the number of output samples
    that were not finite. */
int raceTheAudioThread (KestruneNebulastride& processor, int numBlocks, bool resetNowAndThen,
                        const std::function<void (const std::atomic<bool>& stop)>& otherThreadWork,
                        const std::atomic<int>* otherSideRounds = nullptr)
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

        const auto otherSideHasWorked = [otherSideRounds] { return otherSideRounds == nullptr || otherSideRounds->load() > 0; };

        for (int block = 0; (block < numBlocks || ! otherSideHasWorked()) && ! stop; ++block)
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

    const auto nonFinite = raceTheAudioThread (processor, 3000, true, [&] (const std::atomic<bool>& stop) {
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
    std::atomic<int> restores { 0 };

    const auto nonFinite = raceTheAudioThread (
        processor, 2000, false, [&] (const std::atomic<bool>& stop) {
            juce::MemoryBlock saved;
            while (! stop && restores < 5000)
            {
                const auto& state = states[restores.load() % 2];
                processor.setStateInformation (state.getData(), (int) state.getSize());
                processor.getStateInformation (saved);
                loadPresetFromText (processor, presets[(restores.load() + 1) % 2]);
                getPresetAsText (processor);
                ++restores;
            }
        },
        &restores);

    EXPECT_EQ (nonFinite, 0);
    EXPECT_GT (restores.load(), 0);
    EXPECT_TRUE (processor.getPresetName().startsWith ("State "));
}

// A host's automation thread sets DelaySync and DelayNote as fast as it can;
// each push owes a gesture on Delay_Ms, which this thread, the message
// thread, sends meanwhile.  The gestures all come from here.
TEST (ProcessorThreads, AutomatedSyncPushesHandTheirGesturesToTheMessageThreadSafely)
{
    juce::ScopedJuceInitialiser_GUI messageThreadIsThisOne;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    KestruneNebulastride processor;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    struct GestureCounter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { count(); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { count(); }

        void count() { ++(juce::MessageManager::existsAndIsCurrentThread() ? onMessageThread : elsewhere); }

        std::atomic<int> onMessageThread { 0 }, elsewhere { 0 };
    } gestures;

    processor.addListener (&gestures);
    std::atomic<int> sets { 0 };
    std::atomic<bool> automating { true };

    // Three gestures sent (six calls) while the automation and the audio
    // run, then the one a last push owes.
    const auto runMessageLoopUntil = [] (const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (5);
        while (! done() && std::chrono::steady_clock::now() < giveUp)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
    };

    const auto nonFinite = raceTheAudioThread (processor, 1000000, false, [&] (const std::atomic<bool>& stop) {
        std::thread automation ([&] {
            juce::Random random (13);
            for (; automating && ! stop; ++sets)
                processor.setParameter (random.nextBool() ? delaySyncIndex : delayNoteIndex, random.nextFloat());
        });

        runMessageLoopUntil ([&] { return stop.load() || gestures.onMessageThread >= 6; });
        automating = false;
        automation.join();
    });

    const auto sentDuringTheRace = gestures.onMessageThread.load();
    std::thread ([&] { processor.setParameter (delayNoteIndex, 0.5f); }).join();
    runMessageLoopUntil ([&] { return gestures.onMessageThread > sentDuringTheRace; });
    processor.removeListener (&gestures);

    EXPECT_EQ (nonFinite, 0);
    EXPECT_GT (sets.load(), 0);
    EXPECT_GE (sentDuringTheRace, 6);
    EXPECT_GT (gestures.onMessageThread.load(), sentDuringTheRace);
    EXPECT_EQ (gestures.elsewhere.load(), 0);
}
