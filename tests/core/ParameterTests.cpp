#include "support/ProcessorHarness.h"

#include "engine/modes/ModeTable.h"

#include <gtest/gtest.h>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
struct ChangeCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changes[index]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++gestureBegins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++gestureEnds[index]; }

    int changes[numParameters] {}, gestureBegins[numParameters] {}, gestureEnds[numParameters] {};
};
} // namespace

TEST (Parameters, IdentifiersAndDefaultTextsAfterConstruction)
{
    KestruneNebulastride processor;
    ASSERT_EQ (processor.getNumParameters(), 18);

    const char* ids[] = { "Mix", "DelaySync", "DelayNote", "Delay_Ms", "DelayWarp", "Clear", "Feedback", "Density", "Width",
                          "LowCut", "HighCut", "ModRate", "ModDepth", "Mode", "Reserved1", "Reserved2", "Reserved3", "Reserved4" };
    const char* texts[] = { "50.0 %", "Msec", "1/16", "300.0 ms", "0.0 %", "Cleared", "50.0 %", "0.0 %", "100.0 %",
                            "10 Hz", "20000 Hz", "0.50 Hz", "50.0 %", "Gemini", "0.0", "0.0 %", "0.0", "0.0" };
    const float defaults[] = { 0.5f, 0.25f, 0.2857143f, 0.5f, 0, 1, 0.5f, 0, 1, 0, 1, 0.2738341f, 0.5f, 0.0416667f, 0, 0, 0, 0 };

    for (int i = 0; i < 18; ++i)
    {
        SCOPED_TRACE (ids[i]);
        EXPECT_EQ (processor.getParameterName (i), ids[i]);
        EXPECT_EQ (processor.getParameterID (i), ids[i]);
        EXPECT_EQ (processor.getParameterText (i), texts[i]);
        EXPECT_NEAR (processor.getParameterDefaultValue (i), defaults[i], 1e-6);
        EXPECT_EQ (processor.getParameter (i), processor.getParameterDefaultValue (i));
    }
    EXPECT_EQ (processor.getParameterName (18), "");
    EXPECT_EQ (processor.getParameterName (-1), "");
}

TEST (Parameters, MappingsBothWays)
{
    KestruneNebulastride processor;
    struct Case
    {
        int index;
        float normalized;
        float real;
        float tolerance;
    };
    const Case cases[] = {
        { delayMsIndex, 0.5f, 300.0f, 1e-4f },
        { delayMsIndex, 0.76f, 600.0f, 1e-3f },
        { delayMsIndex, 0.97f, 1750.0f, 1e-2f },
        { delayMsIndex, 0.25f, 150.0f, 1e-4f },
        { delayMsIndex, 0.0f, 0.0f, 0.0f },
        { delayMsIndex, 1.0f, 2000.0f, 1e-3f },
        { modRateIndex, 0.5f, 2.0f, 1e-5f },
        { modRateIndex, 0.2738341f, 0.5f, 1e-5f },
        { highCutIndex, 0.5f, 10100.0f, 1e-2f },
        { widthIndex, 0.5f, 0.0f, 1e-6f },
        { lowCutIndex, 0.0f, 10.0f, 1e-6f },
        { modeIndex, 3.0f / 24.0f, 3.0f, 1e-5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (processor.getParameterName (c.index) + " " + juce::String (c.normalized));
        const auto& slot = processor.getEngine().controls().getSlot (c.index);
        EXPECT_NEAR (slot.toReal (c.normalized), c.real, c.tolerance);
        EXPECT_NEAR (processor.toNormalized (c.index, c.real), c.normalized, 1e-6);
    }

    EXPECT_NEAR (processor.getEngine().controls().getSlot (modRateIndex).exponent, 0.4296056f, 1e-6);
    // Real values are limited to the range before normalizing.
    EXPECT_EQ (processor.toNormalized (mixIndex, 250.0f), 1.0f);
    EXPECT_EQ (processor.toNormalized (widthIndex, -300.0f), 0.0f);
}

TEST (Parameters, ChoiceAndFrequencyTexts)
{
    KestruneNebulastride processor;
    struct Case
    {
        int index;
        float normalized;
        const char* text;
    };
    const Case cases[] = {
        { delaySyncIndex, 0.0f, "Msec" },
        { delaySyncIndex, 0.49f, "Msec" },
        { delaySyncIndex, 0.5f, "Note" },
        { delaySyncIndex, 0.75f, "Dotted" },
        { delaySyncIndex, 1.0f, "Triplet" },
        { lowCutIndex, processor.toNormalized (lowCutIndex, 25.0f), "20 Hz" },
        { lowCutIndex, processor.toNormalized (lowCutIndex, 35.0f), "40 Hz" },
        { highCutIndex, 0.5f, "10100 Hz" },
        { modeIndex, 2.0f / 24.0f, "Hydra" },
        { modeIndex, 5.0f / 24.0f, "Great Annihilator" },
        { modeIndex, 8.0f / 24.0f, "Capricorn" },
        { modeIndex, 0.0f, "Gemini" },
        // The first choice past the table reads as the first mode, however many there are.
        { modeIndex, (float) (numModes + 1) / (float) modeChoiceRange, modeTable[0].name },
        { clearIndex, 0.0f, "ClearedAgain " },
        { clearIndex, 1.0f, "Cleared" },
        { modRateIndex, 1.0f, "10.00 Hz" },
        { widthIndex, 0.0f, "-100.0 %" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        processor.setParameter (c.index, c.normalized);
        EXPECT_EQ (processor.getParameterText (c.index), c.text);
    }
}

TEST (Parameters, NoteTextCarriesTheSuffixOfTheLastSyncText)
{
    KestruneNebulastride processor;
    processor.setParameter (delayNoteIndex, 3.0f / 7.0f);

    processor.setParameter (delaySyncIndex, 0.75f);
    EXPECT_EQ (processor.getParameterText (delaySyncIndex), "Dotted");
    EXPECT_EQ (processor.getParameterText (delayNoteIndex), "1/8.");

    processor.setParameter (delaySyncIndex, 1.0f);
    EXPECT_EQ (processor.getParameterText (delayNoteIndex), "1/8."); // not re-read yet
    EXPECT_EQ (processor.getParameterText (delaySyncIndex), "Triplet");
    EXPECT_EQ (processor.getParameterText (delayNoteIndex), "1/8T");

    const char* notes[] = { "1/64", "1/32", "1/16", "1/8", "1/4", "2/4", "4/4", "4/4" };
    processor.setParameter (delaySyncIndex, 0.0f);
    processor.getParameterText (delaySyncIndex);
    for (int j = 0; j <= 7; ++j)
    {
        processor.setParameter (delayNoteIndex, (float) j / 7.0f);
        EXPECT_EQ (processor.getParameterText (delayNoteIndex), notes[j]);
    }
}

TEST (Parameters, TypedTextToValue)
{
    KestruneNebulastride processor;
    EXPECT_NEAR (processor.getValueForText (delayMsIndex, "750 ms"), 0.79f, 1e-6);
    EXPECT_EQ (processor.getValueForText (mixIndex, "+120"), 1.0f);
    EXPECT_EQ (processor.getValueForText (widthIndex, "abc"), 0.5f);
    EXPECT_EQ (processor.getValueForText (lowCutIndex, ""), 0.0f);
    EXPECT_NEAR (processor.getValueForText (mixIndex, "1,5"), 0.01f, 1e-7); // the comma ends the number
    EXPECT_NEAR (processor.getValueForText (widthIndex, "-50 %"), 0.25f, 1e-7);
    EXPECT_NEAR (processor.getValueForText (modRateIndex, "2 Hz"), 0.5f, 1e-6);
}

TEST (Parameters, TypedUnitsScaleTheNumber)
{
    // Each typed text against the same value typed in the parameter's own unit.
    struct Case
    {
        int index;
        const char* typed;
        const char* inOwnUnit;
    };
    const Case cases[] = {
        { highCutIndex, "5k", "5000" }, { highCutIndex, "5 kHz", "5000" }, { highCutIndex, "12.5 KHZ", "12500" }, { highCutIndex, "5000 Hz", "5000" }, { lowCutIndex, "0.35k", "350" }, { modRateIndex, "0.002 kHz", "2" }, { modRateIndex, "2 Hz", "2" }, { delayMsIndex, "1.5 s", "1500" }, { delayMsIndex, "0.3s", "300" }, { delayMsIndex, "1 sec", "1000" }, { delayMsIndex, "750 ms", "750" }, { delayMsIndex, "2 seconds", "2000" }, { mixIndex, "35 %", "35" }, { mixIndex, "5k", "5" }, // not a frequency
        { delayMsIndex, "5k", "5" },
        { highCutIndex, "5 s", "5" }, // nor a time
    };

    KestruneNebulastride processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        EXPECT_EQ (processor.getValueForText (c.index, c.typed), processor.getValueForText (c.index, c.inOwnUnit));
    }
}

TEST (Parameters, UnchangedValueReachesNothingButSyncStillPushesTheDelay)
{
    KestruneNebulastride processor;
    ChangeCounter counter;
    processor.addListener (&counter);

    processor.setParameter (feedbackIndex, 0.5f); // already 0.5
    processor.setParameter (delayNoteIndex, processor.getParameter (delayNoteIndex));
    EXPECT_EQ (counter.gestureBegins[delayMsIndex], 1);
    EXPECT_EQ (counter.gestureEnds[delayMsIndex], 1);
    EXPECT_EQ (counter.changes[delayMsIndex], 1);
    EXPECT_EQ (counter.changes[feedbackIndex], 0);

    // Values outside 0..1 are limited to the host range before they are stored.
    processor.setParameter (mixIndex, 1.5f);
    EXPECT_EQ (processor.getParameter (mixIndex), 1.0f);
    EXPECT_EQ (processor.getParameterText (mixIndex), "100.0 %");
    processor.setParameter (widthIndex, -0.5f);
    EXPECT_EQ (processor.getParameter (widthIndex), 0.0f);
    EXPECT_EQ (processor.getParameterText (widthIndex), "-100.0 %");

    processor.removeListener (&counter);
}

TEST (Parameters, NonFiniteValuesChangeNothing)
{
    KestruneNebulastride processor;
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        processor.setParameter (delayMsIndex, bad);
        processor.setParameter (feedbackIndex, bad);
        EXPECT_EQ (processor.getParameter (delayMsIndex), 0.5f);
        EXPECT_EQ (processor.getParameter (feedbackIndex), 0.5f);
        EXPECT_EQ (processor.getParameterText (delayMsIndex), "300.0 ms");
    }
}
