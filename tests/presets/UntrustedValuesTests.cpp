// Values from outside: a saved state, a preset file and pasted text may say
// anything.  Whatever they say is limited to the host range 0..1 before it is
// stored, and a value that is not a number changes nothing; a hand-edited
// Feedback of 5 plays exactly as 100 %, never as a runaway loop.

#include "presets/PresetClipboard.h"
#include "presets/PresetFiles.h"
#include "support/AudioCompare.h"
#include "support/ProcessorHarness.h"
#include "support/StateBlocks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
enum class Entry
{
    state,
    presetFile,
    clipboardText
};

const char* nameOf (Entry entry)
{
    return entry == Entry::state ? "State" : entry == Entry::presetFile ? "PresetFile"
                                                                        : "ClipboardText";
}

class UntrustedValues : public ::testing::TestWithParam<Entry>
{
protected:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kestrune-values-" + juce::Uuid().toString());
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    /** Hands the processor an element with these attributes through the entry under test. */
    void apply (KestruneNebulastride& processor, const juce::String& attributes)
    {
        const auto xml = "<KestruneNebulastride presetName=\"Hand edited\" " + attributes + "/>";

        switch (GetParam())
        {
            case Entry::state:
                restoreXml (processor, xml);
                break;
            case Entry::presetFile:
            {
                const auto file = folder.getChildFile ("hand-edited.kpreset");
                ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n" + xml));
                loadPresetFile (processor, file);
                break;
            }
            case Entry::clipboardText:
                loadPresetFromText (processor, xml);
                break;
        }
    }

    juce::File folder;
};
} // namespace

TEST_P (UntrustedValues, AreLimitedToTheHostRangeAndNotANumberChangesNothing)
{
    struct Case
    {
        const char* text;
        float stored;
    };
    const Case cases[] = { { "5", 1.0f }, { "1.0000001", 1.0f }, { "-3", 0.0f }, { "1e30", 1.0f }, { "-1e30", 0.0f }, { "nan", 0.3f }, { "inf", 0.3f }, { "-inf", 0.3f }, { "1e300", 0.3f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto processor = makePreparedProcessor();
        for (int index : { mixIndex, feedbackIndex, delayMsIndex, modeIndex })
            processor->setParameter (index, 0.3f);

        const juce::String value (c.text);
        apply (*processor, "Mix=\"" + value + "\" Feedback=\"" + value + "\" Delay_Ms=\"" + value + "\" Mode=\"" + value + "\"");

        for (int index : { mixIndex, feedbackIndex, delayMsIndex, modeIndex })
            EXPECT_EQ (processor->getParameter (index), c.stored) << processor->getParameterName (index);
    }
}

TEST_P (UntrustedValues, AFeedbackOfFivePlaysAsFullFeedbackAndIsWrittenBackInRange)
{
    std::vector<float> burst (48000, 0.0f);
    juce::Random random (17);
    for (size_t i = 0; i < 4800; ++i)
        burst[i] = random.nextFloat() - 0.5f;

    auto outOfRange = makePreparedProcessor();
    apply (*outOfRange, "Mix=\"7\" Feedback=\"5\" Density=\"0.8\" Mode=\"0.0416667\"");
    auto inRange = makePreparedProcessor();
    apply (*inRange, "Mix=\"1\" Feedback=\"1\" Density=\"0.8\" Mode=\"0.0416667\"");

    const auto played = processStereo (*outOfRange, burst, burst);
    const auto reference = processStereo (*inRange, burst, burst);
    EXPECT_EQ (played, reference);

    float peak = 0.0f;
    for (float x : played.first)
        peak = std::max (peak, std::abs (x));
    EXPECT_LT (peak, 1.0f); // a full-feedback Gemini on a -6 dBFS burst

    EXPECT_TRUE (getPresetAsText (*outOfRange).contains ("Mix=\"1.0\" "));
    EXPECT_TRUE (getPresetAsText (*outOfRange).contains ("Feedback=\"1.0\" "));
}

INSTANTIATE_TEST_SUITE_P (Entries, UntrustedValues, ::testing::Values (Entry::state, Entry::presetFile, Entry::clipboardText),
                          [] (const auto& info) { return std::string (nameOf (info.param)); });
