/*
 * Builds the plug-in window, keeps its controls in step with the processor, and paints what is not
 * a child component. An edit by the user goes from a control's listener to the processor through
 * the host, and the value text is then read back from the processor. Changes from the other side
 * arrive in changeListenerCallback(), which copies the parameters under the callback lock and then
 * updates the controls. Knobs and value labels carry their parameter index as their name. uiScale
 * turns design units into pixels for layout and painting, so it must be set before either.
 */
#include "editor/KestruneNebulastrideEditor.h"

#include "editor/AccessibleNames.h"
#include "editor/EditorColours.h"
#include "editor/EditorLayout.h"
#include "editor/HintTexts.h"
#include "editor/KnobTable.h"
#include "editor/TitleDrawing.h"
#include "engine/DelaySyncTable.h"
#include "engine/modes/ModeTable.h"

#include <cmath>

using namespace kestrune;

namespace
{
/** The maker's address in the version text. */
const char* const makerAddress = "www.kestrune-dsp.example";

// A component id is this prefix followed by the parameter index, such as KParam5;
// getControlParameterIndex() strips the prefix to get the index back.
const char* const controlIdPrefix = "KParam";

/** Parameters that hosts reach through a knob (the other two with a host
    identifier are the sync box and the Clear button). */
bool hasHostControlId (int parameterIndex)
{
    // The same flag decides whether layOutChildren() gives the knob a place, so a knob that is not
    // laid out gets no host id either.
    return knobRow (parameterIndex).place.shown;
}

// Takes the height in design units: 14 at a scale of 1.5 gives a font 21 pixels high. Fonts
// therefore have to be set again whenever the scale changes.
juce::Font editorFont (float designHeight, float uiScale)
{
    return juce::Font ("FuturaTf", designHeight * uiScale, juce::Font::plain);
}

/** Mode and sync choices are stored as id / 24 and id / 4 of the range; the
    combo box ids are the choice numbers. */
int modeIdFromValue (float normalised) { return modeChoiceOfHostValue (normalised); }
// Rounds down, so a value between two choices reads as the lower one. A value below the first step
// gives id 0, which no item has, and the box then shows its nothing-selected text.
int syncIdFromValue (float normalised) { return (int) std::floor (normalised * (float) syncChoiceRange); }

/** A knob's look and feel: a white arc on black, turned by vertical drags,
    holding the parameter's 0..1 value in steps of a thousandth. */
void styleKnob (juce::Slider& knob)
{
    // The slider snaps to this step even when set from code: 0.12345 becomes 0.123. Code that
    // shows a processor value on a knob must therefore do so without a notification, or the
    // rounded value would be written back.
    knob.setRange (0.0, 1.0, 0.001);
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 70, 20);
    knob.setPopupMenuEnabled (false);
    knob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xffffffffu));
    knob.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000u));
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff000000u));
    knob.setColour (juce::Slider::textBoxBackgroundColourId, colours::textBoxBlue);
    knob.setColour (juce::Slider::textBoxOutlineColourId, colours::textBoxBlue);
    knob.setColour (juce::Slider::textBoxHighlightColourId, colours::textBoxBlue);
}

void styleValueLabel (juce::Label& value)
{
    value.setJustificationType (juce::Justification::horizontallyCentred);
    value.setColour (juce::Label::textColourId, colours::valueText());
    // The text editor colours are set on the label because a label hands its explicit colours to
    // the editor it opens for typing.
    value.setColour (juce::TextEditor::textColourId, colours::valueText());
    value.setColour (juce::TextEditor::highlightedTextColourId, colours::valueText());
}

juce::Path arrowShape (bool pointsLeft)
{
    // The points lie in a unit square, with the tip at x = 0 or x = 1 and half height. Only the
    // proportions matter, since the button stretches the shape to its bounds.
    juce::Path p;
    if (pointsLeft)
        p.addTriangle (0.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.0f);
    else
        p.addTriangle (0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f);
    return p;
}
} // namespace

//==============================================================================
KestruneNebulastrideEditor::KestruneNebulastrideEditor (KestruneNebulastride& p)
    : juce::AudioProcessorEditor (p),
      audioProcessor (p),
      lookAndFeel (std::make_unique<KestruneNebulastrideLookAndFeel>()),
      modeComboBox ("modeComboBox"),
      delaySyncComboBox ("DelaySyncComboBox"),
      presetButton ("presetsSelect"),
      mixLockButton ("mixLockButton"),
      clearButton ("Clear"),
      previousButton ("maximize", colours::text, colours::text, colours::text),
      nextButton ("maximize", colours::text, colours::text, colours::text)
{
    // Every font the plug-in draws resolves through the default look and
    // feel's typeface, so ours must be the default.
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());

    setUpPresetFolders();
    versionText = juce::String ("Version ") + JucePlugin_VersionString + "\n" + makerAddress + "\n";

    // Everything below reads or sets controls, so they have to exist from here on.
    createControls();
    setLookAndFeel (lookAndFeel.get());

    // The stored choices are selected without a notification; otherwise comboBoxChanged() would
    // write parameters to the host just because the window was opened.
    modeComboBox.setSelectedId (modeIdFromValue (audioProcessor.getParameter (modeIndex)), juce::dontSendNotification);
    delaySyncComboBox.setSelectedId (syncIdFromValue (audioProcessor.getParameter (delaySyncIndex)), juce::dontSendNotification);

    rebuildPresetMenu();
    hoverKey = 0;
    lastHoverKey = 0;

    constrainer.setSizeLimits (layout::minimumWidth, layout::minimumHeight, layout::maximumWidth, layout::maximumHeight);
    constrainer.setFixedAspectRatio (layout::aspectRatio);
    // Created before setSize(), because resized() returns early while there is no corner and would
    // leave it unplaced.
    resizeCorner = std::make_unique<juce::ResizableCornerComponent> (this, &constrainer);
    addAndMakeVisible (*resizeCorner);
    setConstrainer (&constrainer); // hosts that resize the window keep to the same limits

    // This calls resized(), which finds the height equal to the stored one and skips the layout.
    // The scale and the first layout therefore follow by hand.
    setSize (audioProcessor.getEditorWidth(), audioProcessor.getEditorHeight());
    uiScale = (float) getWidth() / (float) layout::designWidth;
    layOutChildren();

    // Registered only after all controls exist, since the callback writes to every knob and value
    // label.
    audioProcessor.addChangeListener (this);

    clearButton.setToggleState (std::floor (audioProcessor.getRealValue (clearIndex)) != 0.0f,
                                juce::dontSendNotification);
    applyDelaySyncVisibility (audioProcessor.getRealValue (delaySyncIndex));

    applyMixLock (audioProcessor.isMixLocked());
    presetModifiedMarkShown = audioProcessor.isPresetModified();

    // The knobs were given their values silently, so sliderValueChanged() has not filled in the
    // labels.
    for (int i = 0; i < numParameters; ++i)
        knobs[(size_t) i].value->setText (audioProcessor.getParameterText (i), juce::dontSendNotification);

    repaint();
}

KestruneNebulastrideEditor::~KestruneNebulastrideEditor()
{
    // The preset menu's callback must not reach a deleted editor.
    juce::PopupMenu::dismissAllActiveMenus();
    // Change messages are asynchronous, so one may still be pending while the window closes.
    audioProcessor.removeChangeListener (this);
    // The constrainer is a member and is destroyed before the base class, which must not be left
    // pointing to it.
    setConstrainer (nullptr);

    // The look and feel is a member too, and has to be detached from the components before it is
    // destroyed.
    setLookAndFeel (nullptr);
    // Another editor may have installed its own look and feel as the default since this one
    // opened. The default is reset only when it is still ours, so that the other window keeps its
    // typeface.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

//==============================================================================
void KestruneNebulastrideEditor::createControls()
{
    for (int i = 0; i < numParameters; ++i)
        createKnob (i);

    // The knob's text editor highlights in black on the pale selection.
    lookAndFeel->setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xff000000u));

    createSectionLabels();
    setUpButtons();

    // Item ids start at 1 because a combo box reserves 0 for no selection: mode 0 is item 1.
    // comboBoxChanged() subtracts the 1 again.
    for (int mode = 0; mode < numModes; ++mode)
        modeComboBox.addItem (modeTable[mode].name, mode + 1);
    modeComboBox.setTextWhenNothingSelected ("Allpass2x8");
    modeComboBox.setJustificationType (juce::Justification::centredLeft);
    for (auto colourId : { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId,
                           juce::ComboBox::buttonColourId, juce::ComboBox::arrowColourId })
        modeComboBox.setColour (colourId, colours::clearBlue);
    modeComboBox.setColour (juce::ComboBox::textColourId, colours::accent);
    modeComboBox.setTooltip (hints::modeBox);
    modeComboBox.setTitle (accessibleNames::modeBox);

    for (int kind = 0; kind < numSyncKinds; ++kind)
        delaySyncComboBox.addItem (syncKindTable[kind].name, kind + 1);
    // Id 0 selects no item, so a sync value below the first step shows the name of the first kind.
    delaySyncComboBox.setTextWhenNothingSelected (syncKindTable[0].name);
    delaySyncComboBox.setJustificationType (juce::Justification::centred);
    for (auto colourId : { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId, juce::ComboBox::buttonColourId })
        delaySyncComboBox.setColour (colourId, colours::clearBlue);
    delaySyncComboBox.setColour (juce::ComboBox::arrowColourId, colours::text);
    delaySyncComboBox.setColour (juce::ComboBox::textColourId, colours::text);
    delaySyncComboBox.setComponentID (controlIdPrefix + juce::String (delaySyncIndex));
    delaySyncComboBox.setTooltip (hints::delaySyncBox);
    delaySyncComboBox.setTitle (accessibleNames::delaySyncBox);

    for (auto* box : { &modeComboBox, &delaySyncComboBox })
    {
        box->setWantsKeyboardFocus (false);
        // From here on a selection made with a notification reaches comboBoxChanged() and writes a
        // parameter.
        box->addListener (this);
        addAndMakeVisible (*box);
    }

    // The list type is spelled out because the buttons are of two classes, and a plain braced list
    // of their addresses has no common type to deduce.
    for (auto* button : std::initializer_list<juce::Button*> { &presetButton, &mixLockButton, &clearButton,
                                                               &previousButton, &nextButton })
    {
        button->setWantsKeyboardFocus (false);
        button->addListener (this);
        addAndMakeVisible (*button);
    }
}

// Creates the controls of one parameter and sets their starting state before the listeners are
// attached. Placing them and choosing their font is left to layOutChildren(), which knows the
// scale.
void KestruneNebulastrideEditor::createKnob (int i)
{
    const auto& row = knobRow (i);
    auto& controls = knobs[(size_t) i];

    // The knob and its value label are named by the parameter index, which
    // the listeners read back.
    controls.knob = std::make_unique<KestruneSlider> (juce::String (i));
    auto& knob = *controls.knob;
    styleKnob (knob);
    knob.setDoubleClickReturnValue (true, audioProcessor.getParameterDefaultValue (i));
    knob.setTooltip (row.hint);
    // A screen reader announces the knob by name, with the value as the
    // editor shows it ("35.0 %"), not the knob's 0..1 position, and takes
    // a typed value as the value label does.
    knob.setTitle (row.accessibleName);
    // The position passed in is ignored and the processor is asked for its text, so the text is
    // current only once the parameter has been written. Capturing this is sound because the editor
    // owns the knob.
    knob.textFromValueFunction = [this, i] (double) { return audioProcessor.getParameterText (i); };
    knob.valueFromTextFunction = [this, i] (const juce::String& text) { return (double) audioProcessor.getValueForText (i, text); };
    if (hasHostControlId (i))
        knob.setComponentID (controlIdPrefix + juce::String (i));
    // Set before the listener is added and without a notification, so creating the knob writes
    // nothing to the host.
    knob.setValue (audioProcessor.getParameter (i), juce::dontSendNotification);
    knob.addListener (this);
    addAndMakeVisible (knob);

    controls.value = std::make_unique<juce::Label> (juce::String (i));
    auto& value = *controls.value;
    styleValueLabel (value);
    // The last argument discards typed text when the label loses focus: only a confirmed entry
    // reaches labelTextChanged().
    value.setEditable (row.valueTypable, row.valueTypable, true);
    value.addListener (this);
    addAndMakeVisible (value);

    // The name label stays null for a row without a name, so code that walks all knobs has to test
    // it first.
    if (row.nameLabel != nullptr)
    {
        controls.name = std::make_unique<juce::Label> (juce::String(), row.nameLabel);
        controls.name->setJustificationType (juce::Justification::horizontallyCentred);
        controls.name->setColour (juce::Label::textColourId, colours::text);
        addAndMakeVisible (*controls.name);
    }
}

void KestruneNebulastrideEditor::createSectionLabels()
{
    // No fonts are set here, because their size depends on the scale; layOutChildren() sets them.
    for (auto* label : { &eqLabel, &modLabel, &modeLabel, &presetLabel })
    {
        label->setColour (juce::Label::textColourId, colours::text);
        addAndMakeVisible (*label);
    }
    eqLabel.setText ("EQ", juce::dontSendNotification);
    modLabel.setText ("MOD", juce::dontSendNotification);
    modeLabel.setText ("MODE:", juce::dontSendNotification);
    presetLabel.setText ("PRESET:", juce::dontSendNotification);
    eqLabel.setJustificationType (juce::Justification::horizontallyCentred);
    modLabel.setJustificationType (juce::Justification::horizontallyCentred);
    modeLabel.setJustificationType (juce::Justification::centredLeft);
    presetLabel.setJustificationType (juce::Justification::centredLeft);
}

void KestruneNebulastrideEditor::setUpButtons()
{
    mixLockButton.setButtonText ("MIX");
    // The button flips its toggle state before it calls buttonClicked(), so the handler reads the
    // new state.
    mixLockButton.setClickingTogglesState (true);
    mixLockButton.setColour (juce::TextButton::buttonColourId, colours::clearGrey);
    mixLockButton.setColour (juce::TextButton::buttonOnColourId, colours::clearGrey);
    // Both states share one background colour, so the fainter text is what marks the button as
    // locked.
    mixLockButton.setColour (juce::TextButton::textColourOnId, colours::text.withAlpha (0.6f));
    mixLockButton.setColour (juce::TextButton::textColourOffId, colours::text);
    mixLockButton.setToggleState (audioProcessor.isMixLocked(), juce::dontSendNotification);
    mixLockButton.setTooltip (hints::mixLockButton);
    mixLockButton.setTitle (accessibleNames::mixLockButton);

    clearButton.setButtonText ("CLEAR");
    clearButton.setClickingTogglesState (true);
    clearButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff000000u));
    clearButton.setColour (juce::TextButton::buttonOnColourId, colours::text);
    clearButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000u));
    clearButton.setColour (juce::TextButton::textColourOffId, colours::text);
    clearButton.setComponentID (controlIdPrefix + juce::String (clearIndex));
    clearButton.setTooltip (hints::clearButton);
    clearButton.setTitle (accessibleNames::clearButton);

    presetButton.setButtonText (audioProcessor.getPresetName());
    // The title set below is the same for every preset, so the description is what tells a screen
    // reader which preset is loaded.
    presetButton.setDescription (audioProcessor.getPresetName());
    presetButton.setColour (juce::TextButton::buttonColourId, colours::clearGrey);
    presetButton.setColour (juce::TextButton::buttonOnColourId, colours::clearGrey);
    presetButton.setColour (juce::TextButton::textColourOnId, colours::accent);
    presetButton.setColour (juce::TextButton::textColourOffId, colours::accent);
    presetButton.setTooltip (hints::presetButton);
    presetButton.setTitle (accessibleNames::presetButton);

    previousButton.setShape (arrowShape (true), true, true, false);
    nextButton.setShape (arrowShape (false), true, true, false);
    previousButton.setTitle (accessibleNames::previousArrow);
    nextButton.setTitle (accessibleNames::nextArrow);
}

juce::Label* KestruneNebulastrideEditor::getNameLabel (int index)
{
    // Returns null both for an index out of range and for a parameter that has no name label.
    return juce::isPositiveAndBelow (index, numParameters) ? knobs[(size_t) index].name.get() : nullptr;
}

//==============================================================================
void KestruneNebulastrideEditor::layOutChildren()
{
    // Positions are kept in design units and converted with the current uiScale, so callers must
    // update the scale first.
    const auto place = [this] (juce::Component& c, layout::DesignRect r) { c.setBounds (layout::toPixels (r, uiScale)); };

    place (mixLockButton, layout::mixLockButton);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& knobPlace = knobRow (i).place;
        // A knob without a place keeps its empty bounds and so stays out of sight, although it
        // exists and is still updated with the others.
        if (! knobPlace.shown)
            continue;

        auto& controls = knobs[(size_t) i];
        place (*controls.knob, knobPlace.knob);
        place (*controls.value, knobPlace.value);
        if (controls.name != nullptr)
            place (*controls.name, knobPlace.name);
    }

    place (delaySyncComboBox, layout::delaySyncBox);
    place (clearButton, layout::clearButton);
    place (modLabel, layout::modSection);
    place (eqLabel, layout::eqSection);
    place (modeLabel, layout::modeLabel);
    place (modeComboBox, layout::modeBox);
    place (presetLabel, layout::presetLabel);
    place (presetButton, layout::presetButton);
    place (previousButton, layout::previousArrow);
    place (nextButton, layout::nextArrow);

    // Label::setFont repaints only a label whose font actually changes.
    const auto knobFont = editorFont (layout::knobLabelFontHeight, uiScale);
    for (auto& controls : knobs)
    {
        if (controls.name != nullptr)
            controls.name->setFont (knobFont);
        controls.value->setFont (knobFont);
    }

    const auto sectionFont = editorFont (layout::sectionFontHeight, uiScale);
    for (auto* label : { &eqLabel, &modLabel, &modeLabel, &presetLabel })
        label->setFont (sectionFont);
}

void KestruneNebulastrideEditor::resized()
{
    // A size change can arrive during construction, before the corner exists.
    if (resizeCorner == nullptr)
        return;

    // The corner keeps its size in pixels at every scale; only its position follows the window.
    resizeCorner->setBounds (getWidth() - layout::resizeCornerSize, getHeight() - layout::resizeCornerSize,
                             layout::resizeCornerSize, layout::resizeCornerSize);
    constrainer.setFixedAspectRatio (layout::aspectRatio);

    // Construction sets the stored size itself and lays out explicitly.
    if (getHeight() != audioProcessor.getEditorHeight())
    {
        // The size is stored in the processor, which outlives the window, so the next editor opens
        // at the same size.
        audioProcessor.setEditorSize (getWidth(), getHeight());
        // The constructor divides the width instead. Both give the same scale because the aspect
        // ratio is fixed: 1640 x 870 is 2 either way for a design of 820 x 435.
        uiScale = (float) getHeight() / (float) layout::designHeight;
        layOutChildren();
    }
}

int KestruneNebulastrideEditor::getControlParameterIndex (juce::Component& c)
{
    const auto id = c.getComponentID();
    // KParam12 gives 12. A component without the prefix, such as the mode box or the mix lock
    // button, gives -1 for no parameter.
    return id.startsWith (controlIdPrefix) ? id.substring (juce::String (controlIdPrefix).length()).getIntValue() : -1;
}

//==============================================================================
void KestruneNebulastrideEditor::paint (juce::Graphics& g)
{
    // Child components are painted after this method, so the knobs and labels land on top of the
    // panels. Within it, later steps cover earlier ones.
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.fillAll (colours::background);
    g.setGradientFill (juce::ColourGradient (colours::background, 0.0f, 0.0f, colours::background, 0.05f * w, h, false));
    g.fillAll();

    drawTitle (g, uiScale);

    if (presetModifiedMarkShown)
    {
        g.setColour (colours::accent);
        g.fillEllipse (layout::toPixels (layout::presetModifiedMark, uiScale).toFloat());
    }

    // The hint is worked out as part of painting, and has to be ready before hintText is drawn
    // below.
    computeHint();
    const auto hintArea = layout::toPixels (layout::hintArea, uiScale);
    g.setColour (colours::text);
    g.setFont (editorFont (layout::hintFontHeight, uiScale));
    g.drawFittedText (hintText, hintArea, juce::Justification::bottomLeft, 2, 1.0f);

    // Paired by position with layout::panels, so the two lists must keep the same order and
    // length: index 3 is MOD and index 4 is EQ.
    const juce::Colour panelColours[] = { colours::panelMixAndWidth, colours::panelDelay, colours::panelFeedback,
                                          colours::panelMod, colours::panelEq };
    const auto panelBounds = [this] (const layout::Panel& panel) {
        // Scaled in floating point without rounding to whole pixels, so fills and outlines share
        // exactly the same edges.
        return juce::Rectangle<float> ((float) panel.x, (float) layout::panelTop, (float) panel.w, (float) layout::panelHeight)
             * uiScale;
    };

    for (size_t i = 0; i < std::size (layout::panels); ++i)
    {
        g.setColour (panelColours[i]);
        g.fillRoundedRectangle (panelBounds (layout::panels[i]), layout::panelCorner * uiScale);
    }

    // The outlines go round the panels in this order, EQ before MOD.
    g.setColour (colours::panelOutline());
    for (size_t i : { 0u, 1u, 2u, 4u, 3u })
        g.drawRoundedRectangle (panelBounds (layout::panels[i]), layout::panelCorner * uiScale,
                                layout::panelOutlineThickness * uiScale);

    g.setColour (colours::text);
    g.setFont (editorFont (layout::versionFontHeight, uiScale));
    g.drawFittedText (versionText, layout::toPixels (layout::versionArea, uiScale), juce::Justification::bottomRight, 3, 1.0f);

    // The paint in progress may be clipped to another region, such as a control the mouse has just
    // entered. A changed hint therefore asks for its whole area to be painted again.
    if (hintChanged)
        repaint (hintArea);
}

//==============================================================================
void KestruneNebulastrideEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Holds a snapshot, so that the lock below covers only the reading and the audio callback does
    // not wait for the controls to be updated.
    std::array<float, numParameters> normalised {}, real {};
    std::array<juce::String, numParameters> texts;

    {
        // The wrappers hold this lock around the audio callback, so the
        // values read here never straddle a processed block.
        const juce::ScopedLock lock (audioProcessor.getCallbackLock());
        for (int i = 0; i < numParameters; ++i)
        {
            normalised[(size_t) i] = audioProcessor.getParameter (i);
            real[(size_t) i] = audioProcessor.getRealValue (i);
            texts[(size_t) i] = audioProcessor.getParameterText (i);
        }
    }

    for (int i = 0; i < numParameters; ++i)
    {
        // Without a notification, since the value came from the processor. Sending it back would
        // replace 0.12345 with the knob's 0.123 and look to the host like an edit.
        knobs[(size_t) i].knob->setValue (normalised[(size_t) i], juce::dontSendNotification);
        knobs[(size_t) i].value->setText (texts[(size_t) i], juce::dontSendNotification);
    }

    applyDelaySyncVisibility (real[delaySyncIndex]);
    showPresetModifiedMark();
    // Rounding down lights the button only at a full 1: a host value of 0.7 leaves it dark.
    clearButton.setToggleState (std::floor (normalised[clearIndex]) != 0.0f, juce::dontSendNotification);

    // A value between two items snaps to the item: the boxes' handlers write
    // the item's exact value back when the selection changes.
    modeComboBox.setSelectedId (modeIdFromValue (normalised[modeIndex]), juce::sendNotification);
    // Selecting the item that is already selected sends nothing, so the change message that
    // follows the write-back does not start another one.
    delaySyncComboBox.setSelectedId (syncIdFromValue (normalised[delaySyncIndex]), juce::sendNotification);
}

int KestruneNebulastrideEditor::indexFromName (const juce::Component& c)
{
    // Valid only for knobs and value labels, whose names are plain numbers. Text that is not a
    // number reads as 0 and would pass for parameter 0.
    return c.getName().getIntValue();
}

void KestruneNebulastrideEditor::sliderValueChanged (juce::Slider* slider)
{
    const int i = indexFromName (*slider);
    // The parameter is written before the label is filled, because the text is the processor's own
    // reading of its current value.
    audioProcessor.setParameterNotifyingHost (i, (float) slider->getValue());
    knobs[(size_t) i].value->setText (audioProcessor.getParameterText (i), juce::dontSendNotification);
}

void KestruneNebulastrideEditor::sliderDragStarted (juce::Slider* slider)
{
    // Opens the gesture that sliderDragEnded() closes. The values sent in between reach the host
    // as one continuous edit, and each begin needs its end.
    audioProcessor.beginParameterChangeGesture (indexFromName (*slider));
}

void KestruneNebulastrideEditor::sliderDragEnded (juce::Slider* slider)
{
    audioProcessor.endParameterChangeGesture (indexFromName (*slider));
}

void KestruneNebulastrideEditor::labelTextChanged (juce::Label* label)
{
    // A typed value is one step, not a gesture; the label then shows the
    // processor's own text for what it accepted.
    const int i = indexFromName (*label);
    audioProcessor.setParameterNotifyingHost (i, audioProcessor.getValueForText (i, label->getText()));
    // Set silently, or sliderValueChanged() would write the parameter again, rounded to the knob's
    // step.
    knobs[(size_t) i].knob->setValue (audioProcessor.getParameter (i), juce::dontSendNotification);
    knobs[(size_t) i].value->setText (audioProcessor.getParameterText (i), juce::dontSendNotification);
}

// For controls that change in one step and have no drag to open and close the gesture for them.
void KestruneNebulastrideEditor::writeParameterAsGesture (int index, float value)
{
    audioProcessor.beginParameterChangeGesture (index);
    audioProcessor.setParameterNotifyingHost (index, value);
    audioProcessor.endParameterChangeGesture (index);
}

// Runs for the user's choices and also for selections changed by changeListenerCallback(). Ids
// become table indexes by subtracting 1, so item 3 is index 2.
void KestruneNebulastrideEditor::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &modeComboBox)
    {
        writeParameterAsGesture (modeIndex, modeHostValue (modeComboBox.getSelectedId() - 1));
        updateModeHint();
        repaint();
    }
    else if (box == &delaySyncComboBox)
    {
        writeParameterAsGesture (delaySyncIndex, syncKindHostValue (delaySyncComboBox.getSelectedId() - 1));
        // Swaps the delay knobs at once, without waiting for the processor's change message.
        applyDelaySyncVisibility (audioProcessor.getRealValue (delaySyncIndex));
    }
}

void KestruneNebulastrideEditor::buttonClicked (juce::Button* button)
{
    if (button == &mixLockButton)
    {
        audioProcessor.setMixLock (mixLockButton.getToggleState());
        // Shows the state the processor holds after the call, not the one that was asked for.
        applyMixLock (audioProcessor.isMixLocked());
        showPresetModifiedMark();
    }
    else if (button == &presetButton)
    {
        showPresetMenu();
    }
    else if (button == &clearButton)
    {
        // Every crossing of 0.5 clears the delay lines once. The button is
        // lit again straight away (re-entering here, which writes 1), so a
        // click on the lit button sends 0 then 1 and every click clears.
        writeParameterAsGesture (clearIndex, clearButton.getToggleState() ? 1.0f : 0.0f);
        // When the button is already on, this changes nothing and sends nothing. That is what ends
        // the re-entry after one extra pass.
        clearButton.setToggleState (true, juce::sendNotification);
    }
    else if (button == &previousButton)
    {
        stepPreset (-1);
    }
    else if (button == &nextButton)
    {
        stepPreset (1);
    }
}

//==============================================================================
void KestruneNebulastrideEditor::applyDelaySyncVisibility (float delaySyncValue)
{
    // The engine's own reading of the value: a host value between two items
    // shows the knob of the item the delay really runs in.
    const bool synced = syncKindOf (delaySyncValue).followsTempo();

    if (synced)
    {
        // The note knob is brought up to date before it is shown in place of the milliseconds
        // knob.
        knobs[delayNoteIndex].knob->setValue (audioProcessor.getParameter (delayNoteIndex), juce::dontSendNotification);
        knobs[delayNoteIndex].value->setText (audioProcessor.getParameterText (delayNoteIndex), juce::dontSendNotification);
    }

    for (int index : { delayMsIndex, delayNoteIndex })
    {
        // True for exactly one of the two: when synced, the note knob gives true == true and the
        // milliseconds knob false == true; without sync the results swap.
        const bool show = (index == delayNoteIndex) == synced;
        // The name label is used without a null test, so both delay rows in the knob table must
        // have a name.
        knobs[(size_t) index].name->setVisible (show);
        knobs[(size_t) index].knob->setVisible (show);
        knobs[(size_t) index].value->setVisible (show);
    }
}

void KestruneNebulastrideEditor::applyMixLock (bool locked)
{
    // The knob stays usable: the lock only keeps Mix when a preset loads.
    knobs[mixIndex].knob->setAlpha (locked ? 0.6f : 1.0f);
    // The tooltip states whether the mix is locked, so it has to be replaced each time the lock
    // changes.
    knobs[mixIndex].knob->setTooltip (hints::mixTooltip (locked));
}
