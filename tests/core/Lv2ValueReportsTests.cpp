// What the processor tells the listener through which the LV2 wrapper learns
// values for its host, and that a processor made for another format tells it
// nothing more: a VST3 host reads values back itself and would take these
// reports for edits.  The built LV2 in real hosts is tested in tests/hosts.

#include "support/ProcessorHarness.h"
#include "support/StateBlocks.h"

#include <gtest/gtest.h>

#include <thread>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
using Wrapper = juce::AudioProcessor::WrapperType;

/** A processor as the given format's wrapper creates it. */
std::unique_ptr<KestruneNebulastride> makeFor (Wrapper wrapper)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<KestruneNebulastride>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    processor->setPlayConfigDetails (2, 2, 48000.0, 512);
    return processor;
}

/** The values a wrapper's parameter listener hears, per parameter; the
    wrappers listen from after construction on. */
struct ToldValues : juce::AudioProcessorListener
{
    explicit ToldValues (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~ToldValues() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        values[(size_t) index].push_back (value);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    std::array<std::vector<float>, numParameters> values;
};

void runOneBlock (KestruneNebulastride& processor)
{
    std::vector<float> silence (64, 0.0f);
    processStereo (processor, silence, silence, 64);
}

const char* nameOf (Wrapper wrapper)
{
    return wrapper == juce::AudioProcessor::wrapperType_LV2 ? "LV2" : "VST3";
}
} // namespace

TEST (Lv2ValueReports, PreparingTellsAnLv2HostEveryValueAndAVst3HostNone)
{
    for (const auto wrapper : { juce::AudioProcessor::wrapperType_LV2, juce::AudioProcessor::wrapperType_VST3 })
    {
        SCOPED_TRACE (nameOf (wrapper));
        auto processor = makeFor (wrapper);
        ToldValues told (*processor);
        processor->prepareToPlay (48000.0, 512);

        for (int index = 0; index < numParameters; ++index)
        {
            if (wrapper == juce::AudioProcessor::wrapperType_LV2)
                EXPECT_EQ (told.values[(size_t) index], std::vector<float> { processor->getParameter (index) }) << index;
            else
                EXPECT_TRUE (told.values[(size_t) index].empty()) << index;
        }
    }
}

// A host applying a preset hands it over as a state.  The LV2 host learns
// every value afterwards, Mix included when the mix lock kept it.
TEST (Lv2ValueReports, APresetRestoredUnderTheMixLockStillTellsAnLv2HostItsMix)
{
    for (const auto wrapper : { juce::AudioProcessor::wrapperType_LV2, juce::AudioProcessor::wrapperType_VST3 })
    {
        SCOPED_TRACE (nameOf (wrapper));
        auto processor = makeFor (wrapper);
        processor->prepareToPlay (48000.0, 512);
        processor->setParameter (mixIndex, 0.8f);
        processor->setMixLock (true);

        ToldValues told (*processor);
        restoreXml (*processor, R"(<KestruneNebulastride presetName="Wet" Mix="0.1" Feedback="0.7"/>)");

        EXPECT_EQ (processor->getParameter (mixIndex), 0.8f);
        EXPECT_EQ (told.values[(size_t) feedbackIndex].back(), 0.7f);

        if (wrapper == juce::AudioProcessor::wrapperType_LV2)
            EXPECT_EQ (told.values[(size_t) mixIndex], std::vector<float> { 0.8f });
        else
            EXPECT_TRUE (told.values[(size_t) mixIndex].empty());
    }
}

// The LV2 wrapper applies a host's change of DelaySync on the audio thread
// and does not listen meanwhile, so the Delay_Ms the change pushes is told
// again with the next block.  The editor's pushes, on the message thread,
// reach the host as they happen and are not repeated.
TEST (Lv2ValueReports, APushOffTheMessageThreadIsToldAgainWithTheNextBlock)
{
    juce::ScopedJuceInitialiser_GUI messageThreadIsThisOne;

    struct Case
    {
        Wrapper wrapper;
        bool onMessageThread;
        size_t timesTold;
    };

    const Case cases[] = {
        { juce::AudioProcessor::wrapperType_LV2, false, 2 },
        { juce::AudioProcessor::wrapperType_LV2, true, 1 },
        { juce::AudioProcessor::wrapperType_VST3, false, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (nameOf (c.wrapper)) + (c.onMessageThread ? ", message thread" : ", another thread"));
        auto processor = makeFor (c.wrapper);
        processor->prepareToPlay (48000.0, 512);
        runOneBlock (*processor);

        ToldValues told (*processor);
        const auto setSync = [&processor] { processor->setParameter (delaySyncIndex, 0.5f); }; // "Note"

        if (c.onMessageThread)
            setSync();
        else
            std::thread (setSync).join();

        runOneBlock (*processor);

        const auto& delayMs = told.values[(size_t) delayMsIndex];
        ASSERT_EQ (delayMs.size(), c.timesTold);
        EXPECT_EQ (delayMs.back(), processor->getParameter (delayMsIndex));
        EXPECT_NE (delayMs.back(), 0.5f) << "the push did not move Delay_Ms";
    }
}
