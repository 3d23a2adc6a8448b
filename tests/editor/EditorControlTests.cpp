#include "editor/EditorTestSupport.h"

#include <cmath>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
std::vector<juce::String> gesture (float value)
{
    return { "begin", "set " + juce::String (value, 6), "end" };
}

/** Types into a value label's editor and ends the edit with Return, or by
    losing focus. */
void typeInto (juce::Label& label, const juce::String& text, bool pressReturn)
{
    label.showEditor();
    auto* textEditor = label.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr) << "label " << label.getName() << " did not open an editor";
    textEditor->setText (text, true);

    if (pressReturn)
        textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    else
        textEditor->focusLost (juce::Component::focusChangedByMouseClick);

    // The text editor tells its label by a posted message.
    deliverPendingMessages();
}
} // namespace

TEST (EditorControls, DelaySyncChoiceSwapsTheDelayKnob)
{
    KestruneNebulastride processor;
    HostRecorder host (processor);
    KestruneNebulastrideEditor editor (processor);
    auto& sync = editor.getDelaySyncBox();

    const auto showsMs = [&editor] (bool ms) {
        for (auto* c : std::initializer_list<juce::Component*> { &editor.getSlider (3), &editor.getValueLabel (3), editor.getNameLabel (3) })
            EXPECT_EQ (c->isVisible(), ms);
        for (auto* c : std::initializer_list<juce::Component*> { &editor.getSlider (2), &editor.getValueLabel (2), editor.getNameLabel (2) })
            EXPECT_EQ (c->isVisible(), ! ms);
    };

    EXPECT_EQ (sync.getText(), "Msec");
    showsMs (true);
    EXPECT_EQ (editor.getNameLabel (2)->getText(), "DELAY");
    EXPECT_TRUE (editor.getNameLabel (4)->isVisible());

    struct Step
    {
        int id;
        float value;
        bool ms;
    };
    for (const auto& step : { Step { 2, 0.5f, false }, Step { 3, 0.75f, false }, Step { 4, 1.0f, false }, Step { 1, 0.25f, true } })
    {
        host.clear();
        sync.setSelectedId (step.id, juce::sendNotificationSync);
        EXPECT_EQ (host.eventsFor (1), gesture (step.value)) << "sync id " << step.id;
        showsMs (step.ms);
    }

    // In a synced mode the note knob and its text are current.
    sync.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (editor.getValueLabel (2).getText(), processor.getParameterText (2));
    EXPECT_FLOAT_EQ ((float) editor.getSlider (2).getValue(), 0.286f);
}

TEST (EditorControls, AutomationBetweenMsecAndNoteShowsTheDelayTheEngineRuns)
{
    KestruneNebulastride processor;
    HostRecorder host (processor);
    KestruneNebulastrideEditor editor (processor);

    // Real value 1.2: still the millisecond delay for the engine and the text.
    processor.setParameter (1, 0.3f);
    deliverPendingMessages();

    EXPECT_EQ (processor.getParameterText (1), "Msec");
    EXPECT_EQ (editor.getDelaySyncBox().getText(), "Msec");
    EXPECT_TRUE (editor.getSlider (3).isVisible());
    EXPECT_FALSE (editor.getSlider (2).isVisible());
}

TEST (EditorControls, ModeChoiceIsOneGestureAndAutomationSnapsBackToAnItem)
{
    KestruneNebulastride processor;
    HostRecorder host (processor);
    KestruneNebulastrideEditor editor (processor);
    auto& mode = editor.getModeBox();

    EXPECT_EQ (mode.getText(), "Gemini");
    mode.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (host.eventsFor (13), gesture (2.0f / 24.0f));
    EXPECT_EQ (processor.getParameterText (13), "Hydra");

    // Host automation between two items: the box shows the item below and,
    // once the editor has refreshed, writes that item's exact value back.
    host.clear();
    processor.setParameter (13, 0.3f);
    deliverPendingMessages();
    EXPECT_EQ (mode.getText(), "Lyra");
    EXPECT_EQ (host.eventsFor (13), gesture (7.0f / 24.0f));
    EXPECT_FLOAT_EQ (processor.getParameter (13), 7.0f / 24.0f);
}

TEST (EditorControls, RefreshFollowsHostAutomationWithoutWritingBack)
{
    KestruneNebulastride processor;
    HostRecorder host (processor);
    KestruneNebulastrideEditor editor (processor);

    processor.setParameter (6, 0.25f);
    processor.setParameter (9, 0.5f);
    processor.setParameter (1, 0.75f); // Dotted
    deliverPendingMessages();

    EXPECT_FLOAT_EQ ((float) editor.getSlider (6).getValue(), 0.25f);
    EXPECT_EQ (editor.getValueLabel (6).getText(), "25.0 %");
    EXPECT_EQ (editor.getValueLabel (9).getText(), "1000 Hz");
    EXPECT_EQ (editor.getDelaySyncBox().getText(), "Dotted");
    EXPECT_TRUE (editor.getSlider (2).isVisible());
    EXPECT_EQ (editor.getValueLabel (2).getText(), "1/16.");

    EXPECT_TRUE (host.eventsFor (6).empty());
    EXPECT_TRUE (host.eventsFor (9).empty());
    // The sync box changed its selection, so it writes its item's value back.
    EXPECT_EQ (host.eventsFor (1), gesture (0.75f));
}

TEST (EditorControls, ClearButtonStaysLitAndEveryClickClears)
{
    OpenEditor open;
    HostRecorder host (open.processor);
    auto& clear = open.editor->getClearButton();

    EXPECT_TRUE (clear.getToggleState()) << "Clear defaults to 1";
    EXPECT_EQ (clear.getButtonText(), "CLEAR");

    open.click (clear);
    const std::vector<juce::String> offThenOn { "begin", "set 0.000000", "end", "begin", "set 1.000000", "end" };
    EXPECT_EQ (host.eventsFor (5), offThenOn);
    EXPECT_TRUE (clear.getToggleState());
    EXPECT_EQ (open.processor.getParameter (5), 1.0f);

    // When the host has left Clear at 0 the button is dark; a click writes 1 only.
    open.processor.setParameter (5, 0.0f);
    deliverPendingMessages();
    EXPECT_FALSE (clear.getToggleState());
    host.clear();
    open.click (clear);
    EXPECT_EQ (host.eventsFor (5), gesture (1.0f));
    EXPECT_TRUE (clear.getToggleState());
}

TEST (EditorControls, MixLockFadesTheMixKnobAndIsKeptByTheProcessor)
{
    OpenEditor open;
    auto& lock = open.editor->getMixLockButton();
    auto& mix = open.editor->getSlider (0);

    EXPECT_EQ (lock.getButtonText(), "MIX");
    EXPECT_EQ (mix.getAlpha(), 1.0f);
    EXPECT_TRUE (mix.getTooltip().endsWith ("(the mix slider is currently unlocked)"));

    open.click (lock);
    EXPECT_TRUE (open.processor.isMixLocked());
    EXPECT_FLOAT_EQ (mix.getAlpha(), 0.6f);
    EXPECT_TRUE (mix.getTooltip().endsWith ("(the mix slider is currently locked)"));
    EXPECT_TRUE (mix.isEnabled());

    open.click (lock);
    EXPECT_FALSE (open.processor.isMixLocked());
    EXPECT_EQ (mix.getAlpha(), 1.0f);
    EXPECT_TRUE (mix.getTooltip().endsWith ("(the mix slider is currently unlocked)"));

    // Locked when the window closes: the next editor opens locked and faded.
    open.click (lock);
    open.editor = nullptr;
    KestruneNebulastrideEditor reopened (open.processor);
    EXPECT_TRUE (reopened.getMixLockButton().getToggleState());
    EXPECT_FLOAT_EQ (reopened.getSlider (0).getAlpha(), 0.6f);
    EXPECT_TRUE (reopened.getSlider (0).getTooltip().endsWith ("(the mix slider is currently locked)"));
}

TEST (EditorControls, TypedValuesGoThroughTheProcessorsTextConversion)
{
    // In a window, so that the label's text editor can take the keyboard focus.
    OpenEditor open;
    auto& processor = open.processor;
    auto& editor = *open.editor;
    HostRecorder host (processor);

    struct Case
    {
        int index;
        const char* typed;
        float normalised;
        const char* shown;
    };
    const Case cases[] = {
        { 3, "750 ms", processor.toNormalized (3, 750.0f), "750.0 ms" },
        { 0, "+120", 1.0f, "100.0 %" }, // limited to the range
        { 9, "abc", 0.0f, "10 Hz" },    // no number reads as 0, limited to 10 Hz
        { 6, "33,7", 0.33f, "33.0 %" }, // a comma ends the number
    };

    for (const auto& c : cases)
    {
        host.clear();
        typeInto (editor.getValueLabel (c.index), c.typed, true);
        EXPECT_FLOAT_EQ (processor.getParameter (c.index), c.normalised) << c.typed;
        EXPECT_EQ (editor.getValueLabel (c.index).getText(), c.shown) << c.typed;
        EXPECT_NEAR (editor.getSlider (c.index).getValue(), c.normalised, 0.0005) << c.typed;
        EXPECT_EQ (host.eventsFor (c.index), std::vector<juce::String> { "set " + juce::String (c.normalised, 6) })
            << "a typed value is one write, without a gesture";
    }

    // Clicking elsewhere discards the edit.
    host.clear();
    typeInto (editor.getValueLabel (6), "80", false);
    EXPECT_FLOAT_EQ (processor.getParameter (6), 0.33f);
    EXPECT_EQ (editor.getValueLabel (6).getText(), "33.0 %");
    EXPECT_TRUE (host.eventsFor (6).empty());
}

TEST (EditorControls, ValueLabelsOpenOnClickExceptWidth)
{
    OpenEditor open;
    auto& feedback = open.editor->getValueLabel (6);
    open.click (feedback);
    EXPECT_TRUE (feedback.isBeingEdited());
    feedback.hideEditor (true);

    auto& width = open.editor->getValueLabel (8);
    open.click (width);
    open.doubleClick (width);
    EXPECT_FALSE (width.isBeingEdited());
    EXPECT_FALSE (width.isEditable());
}

TEST (EditorControls, DraggingAKnobIsOneGestureInThousandthSteps)
{
    OpenEditor open;
    HostRecorder host (open.processor);

    open.drag (open.editor->getSlider (6), { 0, -37 });
    const auto events = host.eventsFor (6);
    ASSERT_GE (events.size(), 3u);
    EXPECT_EQ (events.front(), "begin");
    EXPECT_EQ (events.back(), "end");
    EXPECT_EQ (std::count (events.begin(), events.end(), "begin"), 1);
    EXPECT_EQ (std::count (events.begin(), events.end(), "end"), 1);

    const float value = open.processor.getParameter (6);
    EXPECT_GT (value, 0.5f);
    EXPECT_NEAR (value * 1000.0f, std::round (value * 1000.0f), 1.0e-3f);
    EXPECT_EQ (open.editor->getValueLabel (6).getText(), open.processor.getParameterText (6));
}

TEST (EditorControls, DoubleClickOrAltClickReturnsAKnobToItsDefault)
{
    OpenEditor open;
    for (int index : { 6, 11, 3 })
    {
        open.processor.setParameter (index, 0.9f);
        deliverPendingMessages();

        HostRecorder host (open.processor);
        open.doubleClick (open.editor->getSlider (index));
        EXPECT_NEAR (open.processor.getParameter (index), open.processor.getParameterDefaultValue (index), 0.0005f) << index;
        EXPECT_EQ (open.editor->getValueLabel (index).getText(), open.processor.getParameterText (index));
        EXPECT_EQ (host.eventsFor (index).front(), "begin");
        EXPECT_EQ (host.eventsFor (index).back(), "end");
    }

    open.processor.setParameter (7, 0.9f);
    deliverPendingMessages();
    open.click (open.editor->getSlider (7), juce::ModifierKeys::altModifier);
    EXPECT_EQ (open.processor.getParameter (7), 0.0f);
}
