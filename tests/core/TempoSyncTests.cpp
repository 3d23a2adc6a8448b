#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
struct GestureLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.add ("set " + juce::String (index) + " " + juce::String (value, 7));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.add ("begin " + juce::String (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.add ("end " + juce::String (index)); }
    juce::StringArray events;
};

void runOneBlock (KestruneNebulastride& processor)
{
    std::vector<float> silence (64, 0.0f);
    processStereo (processor, silence, silence, 64);
}

float delayTime (KestruneNebulastride& processor) { return processor.getEngine().controls().getDelayTimeMs(); }
} // namespace

TEST (TempoSync, NoteAtTheHostTempoIsPushedIntoDelayMsAsAGesture)
{
    auto processor = makePreparedProcessor();
    TempoPlayHead playHead (120.0);
    processor->setPlayHead (&playHead);
    runOneBlock (*processor);

    GestureLog log;
    processor->addListener (&log);
    processor->setParameter (delayNoteIndex, 4.0f / 7.0f); // "1/4"
    processor->setParameter (delaySyncIndex, 0.5f);        // "Note"
    processor->removeListener (&log);

    EXPECT_FLOAT_EQ (delayTime (*processor), 500.0f);
    EXPECT_NEAR (processor->getParameter (delayMsIndex), 0.6733333f, 1e-6);
    EXPECT_EQ (processor->getParameterText (delayMsIndex), "500.0 ms");
    ASSERT_GE (log.events.size(), 3);
    EXPECT_EQ (log.events[log.events.size() - 3], "begin 3");
    EXPECT_TRUE (log.events[log.events.size() - 2].startsWith ("set 3 0.67333"));
    EXPECT_EQ (log.events[log.events.size() - 1], "end 3");

    // The engine follows a tempo change in the next callback; the host's
    // Delay_Ms value stays until sync or note is set again.
    playHead.bpm = 60.0;
    runOneBlock (*processor);
    EXPECT_FLOAT_EQ (delayTime (*processor), 1000.0f);
    EXPECT_EQ (processor->getParameterText (delayMsIndex), "1000.0 ms");
    EXPECT_NEAR (processor->getParameter (delayMsIndex), 0.6733333f, 1e-6);
    EXPECT_FLOAT_EQ (processor->getEngine().inspect().coefficients.delayTarget, 48000.0f);

    processor->setPlayHead (nullptr);
}

TEST (TempoSync, SubdivisionsAndLimits)
{
    struct Case
    {
        double bpm;
        float sync;
        int note;
        float ms;
    };
    const Case cases[] = {
        { 100.0, 1.0f, 3, 200.0f },  // triplet eighth
        { 120.0, 0.75f, 4, 750.0f }, // dotted quarter
        { 30.0, 0.5f, 6, 2000.0f },  // whole note at 30 bpm is 8 s: limited
        { 0.0, 0.5f, 4, 2000.0f },   // no tempo: the longest delay, not a division by zero
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bpm) + " bpm");
        auto processor = makePreparedProcessor();
        TempoPlayHead playHead (c.bpm);
        processor->setPlayHead (&playHead);
        runOneBlock (*processor);
        processor->setParameter (delayNoteIndex, (float) c.note / 7.0f);
        processor->setParameter (delaySyncIndex, c.sync);
        EXPECT_NEAR (delayTime (*processor), c.ms, 1e-2);
        processor->setPlayHead (nullptr);
    }
}

TEST (TempoSync, FreeDelayIgnoresTheTempoAndKeepsTheLastSyncedTime)
{
    auto processor = makePreparedProcessor();
    TempoPlayHead playHead (120.0);
    processor->setPlayHead (&playHead);
    setReal (*processor, delayMsIndex, 750.0f);
    runOneBlock (*processor);
    playHead.bpm = 90.0;
    runOneBlock (*processor);
    EXPECT_NEAR (delayTime (*processor), 750.0f, 1e-3);

    processor->setParameter (delayNoteIndex, 4.0f / 7.0f);
    processor->setParameter (delaySyncIndex, 0.5f);
    EXPECT_NEAR (delayTime (*processor), 666.6667f, 1e-2);

    processor->setParameter (delaySyncIndex, 0.25f); // back to "Msec": the synced time stays
    EXPECT_NEAR (delayTime (*processor), 666.6667f, 1e-2);
    EXPECT_EQ (processor->getParameterText (delaySyncIndex), "Msec");
    processor->setPlayHead (nullptr);
}

TEST (TempoSync, WithoutAPlayHeadTheStartingTempoIs120)
{
    KestruneNebulastride processor;
    processor.setParameter (delayNoteIndex, 4.0f / 7.0f);
    processor.setParameter (delaySyncIndex, 0.5f);
    EXPECT_FLOAT_EQ (delayTime (processor), 500.0f);
}
