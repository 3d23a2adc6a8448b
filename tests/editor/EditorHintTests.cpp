#include "editor/EditorTestSupport.h"
#include "editor/HintTexts.h"
#include "engine/modes/ModeTable.h"

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
struct Expected
{
    const char* what;
    juce::Component* control;
    int key;
    juce::String text;
};

void expectHint (OpenEditor& open, const Expected& e)
{
    open.hover (*e.control);
    open.paintEditor();
    EXPECT_EQ (open.editor->getHoverKey(), e.key) << e.what;
    EXPECT_EQ (open.editor->getHintText(), e.text) << e.what;
}
} // namespace

TEST (EditorHints, EveryControlExplainsItselfUnderTheMouse)
{
    OpenEditor open;
    auto& e = *open.editor;

    const Expected expected[] = {
        { "Mix", &e.getSlider (0), 0, "MIX: controls the balance of the input signal with the reverb. Click on the mix label above the slider to lock or unlock the mix level (the mix slider is currently unlocked)" },
        { "Delay", &e.getSlider (3), 3, "DELAY: sets the delay time in milliseconds" },
        { "Warp", &e.getSlider (4), 4, "WARP: adjusts the delay lengths relative to the DELAY setting. 0% = all delays are the same length" },
        { "Feedback", &e.getSlider (6), 6, "FEEDBACK: controls the amount of feedback around the delays" },
        { "Density", &e.getSlider (7), 7, "DENSITY: controls density of echoes when feedback is turned up. 0% = discrete echoes. 100% = echoes quickly turn to reverb" },
        { "Width", &e.getSlider (8), 8, "WIDTH: controls the width of the stereo image" },
        { "LowCut", &e.getSlider (9), 9, "Low Cut: controls the cutoff frequency of a low cut filter on the outputs" },
        { "HighCut", &e.getSlider (10), 10, "High Cut: controls the cutoff frequency of a high cut filter on the outputs" },
        { "ModRate", &e.getSlider (11), 11, "Mod Rate: controls the rate of the delay modulation, in Hertz" },
        { "ModDepth", &e.getSlider (12), 12, "Mod Depth: controls the depth of the delay modulation" },
        { "sync box", &e.getDelaySyncBox(), 19, "DELAY SYNC: select what tempo subdivision is used for the delay time" },
        { "mode box", &e.getModeBox(), 21, "MODE: selects the type of delay that is being modeled" },
        { "Clear", &e.getClearButton(), 23, "CLEAR: clears the delay buffers" },
        { "mix lock", &e.getMixLockButton(), 28, "MIX lock: click to lock and unlock the mix slider \nthe slider will be a faded blue/grey when locked." },
        { "preset button", &e.getPresetButton(), 29, "PRESETS: allows the user to save and recall plugin settings" },
        { "resize corner", &e.getResizeCorner(), 30, "Click and drag on corner to resize plugin window" },
        { "previous", &e.getPreviousButton(), 31, "Click to select the previous preset in the preset list" },
        { "next", &e.getNextButton(), 32, "Click to select the next preset in the preset list" },
        { "a value label", &e.getValueLabel (6), 13, "" },
    };

    for (const auto& x : expected)
        expectHint (open, x);
}

TEST (EditorHints, AwayFromTheControlsTheModeIsDescribedOnceChosen)
{
    OpenEditor open;
    open.hoverNothing();
    open.paintEditor();
    EXPECT_EQ (open.editor->getHoverKey(), 13);
    EXPECT_TRUE (open.editor->getHintText().isEmpty()) << "no mode has been chosen in this editor yet";

    open.editor->getModeBox().setSelectedId (6, juce::sendNotificationSync);
    open.paintEditor();
    EXPECT_EQ (open.editor->getHintText(), "Andromeda: long reverb/repeating echoes/long decay/slow attack");

    // Automation that changes the selection describes the new mode too.
    open.processor.setParameter (13, 8.0f / 24.0f);
    deliverPendingMessages();
    open.paintEditor();
    EXPECT_EQ (open.editor->getHintText(), "Capricorn: single echoes, medium density");
}

TEST (EditorHints, ModeDescriptionsByIndex)
{
    const char* const expected[] = { "Gemini: single echoes, high density",
                                     "Hydra: double echoes/long decay",
                                     "Centaurus: repeating echoes that can become a longer reverb",
                                     "Sagittarius: long reverb/repeating echoes/slow attack",
                                     "Great Annihilator: repeating echoes, with HUGE reverb",
                                     "Andromeda: long reverb/repeating echoes/long decay/slow attack",
                                     "Lyra: single echoes, low density",
                                     "Capricorn: single echoes, medium density" };
    for (int m = 0; m < 8; ++m)
        EXPECT_EQ (hints::modeDescription (m), expected[m]) << m;
    // Every index past the table, however many modes it has, runs the fallback.
    EXPECT_EQ (hints::modeDescription (numModes), "Sagittarius: long reverb/repeating echoes");
}

TEST (EditorHints, MovingBetweenKnobsChangesTheKeyAndText)
{
    OpenEditor open;
    open.hover (open.editor->getSlider (6));
    open.paintEditor();
    EXPECT_EQ (open.editor->getHoverKey(), 6);

    open.hover (open.editor->getSlider (7));
    open.paintEditor();
    EXPECT_EQ (open.editor->getHoverKey(), 7);
    EXPECT_TRUE (open.editor->getHintText().startsWith ("DENSITY:"));
}

TEST (EditorHints, NoteKnobHasNoHintAndTheMixHintFollowsTheLock)
{
    OpenEditor open;
    open.editor->getDelaySyncBox().setSelectedId (2, juce::sendNotificationSync);
    expectHint (open, { "DelayNote", &open.editor->getSlider (2), 2, "" });

    open.click (open.editor->getMixLockButton());
    open.hover (open.editor->getSlider (0));
    open.paintEditor();
    EXPECT_TRUE (open.editor->getHintText().endsWith ("(the mix slider is currently locked)"));
}

TEST (EditorHints, KnobRingBrightensUnderTheMouse)
{
    OpenEditor open;
    auto& feedback = open.editor->getSlider (6);

    EXPECT_EQ (KestruneNebulastrideLookAndFeel::knobRingAlpha (feedback), 0.15f);
    open.hover (feedback);
    EXPECT_EQ (KestruneNebulastrideLookAndFeel::knobRingAlpha (feedback), 0.35f);

    feedback.setEnabled (false);
    EXPECT_EQ (KestruneNebulastrideLookAndFeel::knobRingAlpha (feedback), 0.15f);
}
