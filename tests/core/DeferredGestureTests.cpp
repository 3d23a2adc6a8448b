// Where the host hears the Delay_Ms push.  On the message thread (the
// editor) it is one gesture there and then.  On any other thread (a host's
// automation, a restore on a worker thread) the engine takes the delay at
// once, the listener hears the value without a gesture (not in the VST 2,
// whose wrapper would drop it and echo the host's own change), and the
// gesture follows from the message thread.  Listeners stand in for the
// format wrappers here; tests/hosts/ardour plays the real thing.

#include "support/ProcessorHarness.h"
#include "support/StateBlocks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace juce
{
// Implemented in the framework's Linux messaging; declared only there.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
using Wrapper = juce::AudioProcessor::WrapperType;

/** What a wrapper's listener hears of Delay_Ms, and on which thread. */
struct DelayMsLog : juce::AudioProcessorListener
{
    struct Event
    {
        juce::String what;
        bool onMessageThread;
    };

    void add (const juce::String& what)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        events.push_back ({ what, juce::MessageManager::existsAndIsCurrentThread() });
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (index == delayMsIndex)
            add ("set " + juce::String (value, 7));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (index == delayMsIndex)
            add ("begin");
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        if (index == delayMsIndex)
            add ("end");
    }

    std::vector<Event> taken()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::exchange (events, {});
    }

    std::mutex mutex;
    std::vector<Event> events;
};

/** A processor as the given format's wrapper creates it. */
std::unique_ptr<KestruneNebulastride> makeFor (Wrapper wrapper)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<KestruneNebulastride>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor->setPlayConfigDetails (2, 2, 48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    return processor;
}

/** Runs the message loop until the log holds an "end", for two seconds at most. */
std::vector<DelayMsLog::Event> deliveredByTheMessageThread (DelayMsLog& log)
{
    std::vector<DelayMsLog::Event> delivered;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (2);

    while (std::chrono::steady_clock::now() < giveUp
           && (delivered.empty() || delivered.back().what != "end"))
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        for (auto& event : log.taken())
            delivered.push_back (event);
    }

    return delivered;
}

juce::String describe (const std::vector<DelayMsLog::Event>& events)
{
    juce::StringArray words;
    for (const auto& event : events)
        words.add (event.what + (event.onMessageThread ? " (message thread)" : " (other thread)"));
    return words.joinIntoString (", ");
}

const juce::String pushedValue = juce::String (0.6733333f, 7); // 500 ms: a quarter note at 120 bpm
} // namespace

TEST (DeferredGestures, APushOffTheMessageThreadSetsTheEngineAtOnceAndGesturesFromTheMessageThread)
{
    juce::ScopedJuceInitialiser_GUI messageThreadIsThisOne;

    // A host's automation sets the note and then the sync mode, as Ardour
    // does on its process threads; a host restores a synced state on a
    // thread of its own.
    KestruneNebulastride synced;
    synced.setParameter (delayNoteIndex, 4.0f / 7.0f); // "1/4"
    synced.setParameter (delaySyncIndex, 0.5f);        // "Note": 500 ms at 120 bpm
    juce::MemoryBlock syncedState;
    synced.getStateInformation (syncedState);

    const std::pair<const char*, std::function<void (KestruneNebulastride&)>> actions[] = {
        { "automation", [] (KestruneNebulastride& p) { p.setParameter (delayNoteIndex, 4.0f / 7.0f); p.setParameter (delaySyncIndex, 0.5f); } },
        { "restore", [&] (KestruneNebulastride& p) { p.setStateInformation (syncedState.getData(), (int) syncedState.getSize()); } },
    };

    struct Case
    {
        Wrapper wrapper;
        const char* name;
        bool valueToldAtOnce;
    };

    const Case cases[] = {
        { juce::AudioProcessor::wrapperType_VST3, "VST3", true },
        { juce::AudioProcessor::wrapperType_LV2, "LV2", true },
        { juce::AudioProcessor::wrapperType_VST, "VST 2", false },
    };

    for (const auto& c : cases)
    {
        for (const auto& [actionName, action] : actions)
        {
            SCOPED_TRACE (juce::String (c.name) + ", " + actionName);
            auto processor = makeFor (c.wrapper);
            DelayMsLog log;
            processor->addListener (&log);

            float delayOnThatThread = 0.0f;
            std::thread hostThread ([&, act = action] {
                act (*processor);
                delayOnThatThread = processor->getEngine().controls().getDelayTimeMs();
            });
            hostThread.join();

            // The engine took the delay before the call returned; the host's
            // thread saw no gesture, and the value only where it is safe.
            EXPECT_FLOAT_EQ (delayOnThatThread, 500.0f);
            EXPECT_EQ (processor->getParameterText (delayMsIndex), "500.0 ms");
            const auto onHostThread = log.taken();

            for (const auto& event : onHostThread)
                EXPECT_TRUE (event.what.startsWith ("set ")) << describe (onHostThread);

            if (c.valueToldAtOnce)
            {
                ASSERT_FALSE (onHostThread.empty());
                EXPECT_EQ (onHostThread.back().what, "set " + pushedValue) << describe (onHostThread);
            }
            else
            {
                EXPECT_TRUE (onHostThread.empty()) << describe (onHostThread);
            }

            // Then one gesture, however many pushes owed it, from the
            // message thread, with the value in effect.
            const auto delivered = deliveredByTheMessageThread (log);
            ASSERT_EQ (delivered.size(), 3u) << describe (delivered);
            EXPECT_EQ (delivered[0].what, "begin");
            EXPECT_EQ (delivered[1].what, "set " + pushedValue);
            EXPECT_EQ (delivered[2].what, "end");

            for (const auto& event : delivered)
                EXPECT_TRUE (event.onMessageThread) << describe (delivered);

            processor->removeListener (&log);
        }
    }
}

// On the message thread, as the editor sets DelaySync, the push is the
// begin-set-end it always was, there and then, with nothing owed after it.
// Nor is anything deferred where no host made the instance (the renderer,
// whose one thread is its message thread, and in-process hosts).
TEST (DeferredGestures, OnTheMessageThreadOrWithoutAHostThePushIsOneGestureThereAndThen)
{
    juce::ScopedJuceInitialiser_GUI messageThreadIsThisOne;

    struct Case
    {
        Wrapper wrapper;
        bool onMessageThread;
    };

    const Case cases[] = {
        { juce::AudioProcessor::wrapperType_VST3, true },
        { juce::AudioProcessor::wrapperType_VST, true },
        { juce::AudioProcessor::wrapperType_Undefined, true },
        { juce::AudioProcessor::wrapperType_Undefined, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.wrapper) + (c.onMessageThread ? ", message thread" : ", another thread"));
        auto processor = makeFor (c.wrapper);
        DelayMsLog log;
        processor->addListener (&log);

        const auto setSync = [&processor] { processor->setParameter (delaySyncIndex, 0.5f); };

        if (c.onMessageThread)
            setSync();
        else
            std::thread (setSync).join();

        const auto atOnce = log.taken();
        ASSERT_EQ (atOnce.size(), 3u) << describe (atOnce);
        EXPECT_EQ (atOnce[0].what, "begin");
        EXPECT_TRUE (atOnce[1].what.startsWith ("set "));
        EXPECT_EQ (atOnce[2].what, "end");

        for (const auto& event : atOnce)
            EXPECT_EQ (event.onMessageThread, c.onMessageThread);

        // A tenth of a second of the message loop (twice the time it takes
        // to look for owed gestures) brings nothing more.
        const auto until = juce::Time::getMillisecondCounter() + 100;
        while (juce::Time::getMillisecondCounter() < until)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                std::this_thread::sleep_for (std::chrono::milliseconds (5));

        EXPECT_TRUE (log.taken().empty());
        processor->removeListener (&log);
    }
}
