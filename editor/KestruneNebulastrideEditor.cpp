#include "editor/KestruneNebulastrideEditor.h"

#include "editor/AccessibleNames.h"
#include "editor/EditorColours.h"
#include "editor/EditorLayout.h"
#include "editor/HintTexts.h"
#include "editor/TitleDrawing.h"
#include "engine/modes/ModeTable.h"

#include <cmath>

using namespace kestrune;

namespace
{
/** The maker's address in the version text. */
const char* const makerAddress = "www.kestrune-dsp.example";

const char* const controlIdPrefix = "KParam";

juce::String nameLabelText (int parameterIndex)
{
    switch (parameterIndex)
    {
        case delayNoteIndex:
        case delayMsIndex:   return "DELAY";
        case delayWarpIndex: return "WARP";
        case feedbackIndex:  return "FEEDBACK";
        case densityIndex:   return "DENSITY";
        case widthIndex:     return "WIDTH";
        case lowCutIndex:    return "Low";
        case highCutIndex:   return "High";
        case modRateIndex:   return "Rate";
        case modDepthIndex:  return "Depth";
        default:             return {};
    }
}

/** Parameters that hosts reach through a knob (the other two with a host
    identifier are the sync box and the Clear button). */
bool hasHostControlId (int parameterIndex)
{
    return layout::knobPlace (parameterIndex).shown;
}

juce::Font editorFont (float designHeight, float uiScale)
{
    return juce::Font ("FuturaTf", designHeight * uiScale, juce::Font::plain);
}

/** Mode and sync choices are stored as id / 24 and id / 4 of the range; the
    combo box ids are the choice numbers. */
int modeIdFromValue (float normalised) { return modeChoiceOfHostValue (normalised); }
int syncIdFromValue (float normalised) { return (int) std::floor (normalised * 4.0f); }

juce::Path arrowShape (bool pointsLeft)
{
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

    createControls();
    setLookAndFeel (lookAndFeel.get());

    modeComboBox.setSelectedId (modeIdFromValue (audioProcessor.getParameter (modeIndex)), juce::dontSendNotification);
    delaySyncComboBox.setSelectedId (syncIdFromValue (audioProcessor.getParameter (delaySyncIndex)), juce::dontSendNotification);

    rebuildPresetMenu();
    hoverKey = 0;
    lastHoverKey = 0;

    constrainer.setSizeLimits (layout::minimumWidth, layout::minimumHeight, layout::maximumWidth, layout::maximumHeight);
    constrainer.setFixedAspectRatio (layout::aspectRatio);
    resizeCorner = std::make_unique<juce::ResizableCornerComponent> (this, &constrainer);
    addAndMakeVisible (*resizeCorner);
    setConstrainer (&constrainer); // hosts that resize the window keep to the same limits

    setSize (audioProcessor.getEditorWidth(), audioProcessor.getEditorHeight());
    uiScale = (float) getWidth() / (float) layout::designWidth;
    layOutChildren();

    audioProcessor.addChangeListener (this);

    clearButton.setToggleState (std::floor (audioProcessor.getRealValue (clearIndex)) != 0.0f,
                                juce::dontSendNotification);
    applyDelaySyncVisibility (audioProcessor.getRealValue (delaySyncIndex));
    for (int index : { delayNoteIndex, delayMsIndex })
        nameLabels[(size_t) index - 1]->setText ("DELAY", juce::dontSendNotification);

    applyMixLock (audioProcessor.isMixLocked());
    presetModifiedMarkShown = audioProcessor.isPresetModified();

    for (int i = 0; i < numParameters; ++i)
        valueLabels[(size_t) i]->setText (audioProcessor.getParameterText (i), juce::dontSendNotification);

    repaint();
}

KestruneNebulastrideEditor::~KestruneNebulastrideEditor()
{
    // The preset menu's callback must not reach a deleted editor.
    juce::PopupMenu::dismissAllActiveMenus();
    audioProcessor.removeChangeListener (this);
    setConstrainer (nullptr);

    setLookAndFeel (nullptr);
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == lookAndFeel.get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

//==============================================================================
void KestruneNebulastrideEditor::createControls()
{
    for (int i = 0; i < numParameters; ++i)
    {
        auto slider = std::make_unique<KestruneSlider> (juce::String (i));
        slider->setRange (0.0, 1.0, 0.001);
        slider->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 70, 20);
        slider->setPopupMenuEnabled (false);
        slider->setDoubleClickReturnValue (true, audioProcessor.getParameterDefaultValue (i));
        slider->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xffffffffu));
        slider->setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff000000u));
        slider->setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff000000u));
        slider->setColour (juce::Slider::textBoxBackgroundColourId, colours::textBoxBlue);
        slider->setColour (juce::Slider::textBoxOutlineColourId, colours::textBoxBlue);
        slider->setColour (juce::Slider::textBoxHighlightColourId, colours::textBoxBlue);
        slider->setTooltip (hints::knobTooltip (i));
        // A screen reader announces the knob by name, with the value as the
        // editor shows it ("35.0 %"), not the knob's 0..1 position, and takes
        // a typed value as the value label does.
        slider->setTitle (accessibleNames::knob (i));
        slider->textFromValueFunction = [this, i] (double) { return audioProcessor.getParameterText (i); };
        slider->valueFromTextFunction = [this, i] (const juce::String& text) { return (double) audioProcessor.getValueForText (i, text); };
        if (hasHostControlId (i))
            slider->setComponentID (controlIdPrefix + juce::String (i));
        slider->setValue (audioProcessor.getParameter (i), juce::dontSendNotification);
        slider->addListener (this);
        addAndMakeVisible (*slider);
        sliders[(size_t) i] = std::move (slider);

        auto valueLabel = std::make_unique<juce::Label> (juce::String (i));
        valueLabel->setJustificationType (juce::Justification::horizontallyCentred);
        valueLabel->setColour (juce::Label::textColourId, colours::valueText());
        valueLabel->setColour (juce::TextEditor::textColourId, colours::valueText());
        valueLabel->setColour (juce::TextEditor::highlightedTextColourId, colours::valueText());
        const bool editable = i != widthIndex;
        valueLabel->setEditable (editable, editable, true);
        valueLabel->addListener (this);
        addAndMakeVisible (*valueLabel);
        valueLabels[(size_t) i] = std::move (valueLabel);

        if (i > 0)
        {
            auto nameLabel = std::make_unique<juce::Label> (juce::String(), nameLabelText (i));
            nameLabel->setJustificationType (juce::Justification::horizontallyCentred);
            nameLabel->setColour (juce::Label::textColourId, colours::text);
            addAndMakeVisible (*nameLabel);
            nameLabels[(size_t) i - 1] = std::move (nameLabel);
        }
    }

    // The knob's text editor highlights in black on the pale selection.
    lookAndFeel->setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xff000000u));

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

    mixLockButton.setButtonText ("MIX");
    mixLockButton.setClickingTogglesState (true);
    mixLockButton.setColour (juce::TextButton::buttonColourId, colours::clearGrey);
    mixLockButton.setColour (juce::TextButton::buttonOnColourId, colours::clearGrey);
    mixLockButton.setColour (juce::TextButton::textColourOnId, colours::text.withAlpha (0.6f));
    mixLockButton.setColour (juce::TextButton::textColourOffId, colours::text);
    mixLockButton.setToggleState (audioProcessor.isMixLocked(), juce::dontSendNotification);
    mixLockButton.setTooltip (hints::mixLockButton);
    mixLockButton.setTitle (accessibleNames::mixLockButton);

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

    delaySyncComboBox.addItemList ({ "Msec", "Note", "Dotted", "Triplet" }, 1);
    delaySyncComboBox.setTextWhenNothingSelected ("Msec");
    delaySyncComboBox.setJustificationType (juce::Justification::centred);
    for (auto colourId : { juce::ComboBox::backgroundColourId, juce::ComboBox::outlineColourId, juce::ComboBox::buttonColourId })
        delaySyncComboBox.setColour (colourId, colours::clearBlue);
    delaySyncComboBox.setColour (juce::ComboBox::arrowColourId, colours::text);
    delaySyncComboBox.setColour (juce::ComboBox::textColourId, colours::text);
    delaySyncComboBox.setComponentID (controlIdPrefix + juce::String (delaySyncIndex));
    delaySyncComboBox.setTooltip (hints::delaySyncBox);
    delaySyncComboBox.setTitle (accessibleNames::delaySyncBox);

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

    for (auto* box : { &modeComboBox, &delaySyncComboBox })
    {
        box->setWantsKeyboardFocus (false);
        box->addListener (this);
        addAndMakeVisible (*box);
    }

    for (auto* button : std::initializer_list<juce::Button*> { &presetButton, &mixLockButton, &clearButton,
                                                               &previousButton, &nextButton })
    {
        button->setWantsKeyboardFocus (false);
        button->addListener (this);
        addAndMakeVisible (*button);
    }
}

juce::Label* KestruneNebulastrideEditor::getNameLabel (int index)
{
    return index >= 1 && index < numParameters ? nameLabels[(size_t) index - 1].get() : nullptr;
}

//==============================================================================
void KestruneNebulastrideEditor::layOutChildren()
{
    const auto place = [this] (juce::Component& c, layout::DesignRect r) { c.setBounds (layout::toPixels (r, uiScale)); };

    place (mixLockButton, layout::mixLockButton);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto knob = layout::knobPlace (i);
        if (! knob.shown)
            continue;

        place (*sliders[(size_t) i], knob.knob);
        place (*valueLabels[(size_t) i], knob.value);
        if (auto* name = getNameLabel (i))
            place (*name, knob.name);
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
    for (auto& label : nameLabels)
        label->setFont (knobFont);
    for (auto& label : valueLabels)
        label->setFont (knobFont);

    const auto sectionFont = editorFont (layout::sectionFontHeight, uiScale);
    for (auto* label : { &eqLabel, &modLabel, &modeLabel, &presetLabel })
        label->setFont (sectionFont);
}

void KestruneNebulastrideEditor::resized()
{
    if (resizeCorner == nullptr)
        return;

    resizeCorner->setBounds (getWidth() - layout::resizeCornerSize, getHeight() - layout::resizeCornerSize,
                             layout::resizeCornerSize, layout::resizeCornerSize);
    constrainer.setFixedAspectRatio (layout::aspectRatio);

    // Construction sets the stored size itself and lays out explicitly.
    if (getHeight() != audioProcessor.getEditorHeight())
    {
        audioProcessor.setEditorSize (getWidth(), getHeight());
        uiScale = (float) getHeight() / (float) layout::designHeight;
        layOutChildren();
    }
}

int KestruneNebulastrideEditor::getControlParameterIndex (juce::Component& c)
{
    const auto id = c.getComponentID();
    return id.startsWith (controlIdPrefix) ? id.substring (juce::String (controlIdPrefix).length()).getIntValue() : -1;
}

//==============================================================================
void KestruneNebulastrideEditor::paint (juce::Graphics& g)
{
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

    computeHint();
    const auto hintArea = layout::toPixels (layout::hintArea, uiScale);
    g.setColour (colours::text);
    g.setFont (editorFont (layout::hintFontHeight, uiScale));
    g.drawFittedText (hintText, hintArea, juce::Justification::bottomLeft, 2, 1.0f);

    const juce::Colour panelColours[] = { colours::panelMixAndWidth, colours::panelDelay, colours::panelFeedback,
                                          colours::panelMod, colours::panelEq };
    const auto panelBounds = [this] (const layout::Panel& panel)
    {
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

    if (hintChanged)
        repaint (hintArea);
}

//==============================================================================
void KestruneNebulastrideEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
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
        sliders[(size_t) i]->setValue (normalised[(size_t) i], juce::dontSendNotification);
        valueLabels[(size_t) i]->setText (texts[(size_t) i], juce::dontSendNotification);
    }

    for (int index : { delayNoteIndex, delayMsIndex })
        nameLabels[(size_t) index - 1]->setText ("DELAY", juce::dontSendNotification);

    applyDelaySyncVisibility (real[delaySyncIndex]);
    showPresetModifiedMark();
    clearButton.setToggleState (std::floor (normalised[clearIndex]) != 0.0f, juce::dontSendNotification);

    // A value between two items snaps to the item: the boxes' handlers write
    // the item's exact value back when the selection changes.
    modeComboBox.setSelectedId (modeIdFromValue (normalised[modeIndex]), juce::sendNotification);
    delaySyncComboBox.setSelectedId (syncIdFromValue (normalised[delaySyncIndex]), juce::sendNotification);
}

int KestruneNebulastrideEditor::indexFromName (const juce::Component& c)
{
    return c.getName().getIntValue();
}

void KestruneNebulastrideEditor::sliderValueChanged (juce::Slider* slider)
{
    const int i = indexFromName (*slider);
    audioProcessor.setParameterNotifyingHost (i, (float) slider->getValue());
    valueLabels[(size_t) i]->setText (audioProcessor.getParameterText (i), juce::dontSendNotification);
}

void KestruneNebulastrideEditor::sliderDragStarted (juce::Slider* slider)
{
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
    sliders[(size_t) i]->setValue (audioProcessor.getParameter (i), juce::dontSendNotification);
    valueLabels[(size_t) i]->setText (audioProcessor.getParameterText (i), juce::dontSendNotification);
}

void KestruneNebulastrideEditor::writeParameterAsGesture (int index, float value)
{
    audioProcessor.beginParameterChangeGesture (index);
    audioProcessor.setParameterNotifyingHost (index, value);
    audioProcessor.endParameterChangeGesture (index);
}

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
        writeParameterAsGesture (delaySyncIndex, (float) delaySyncComboBox.getSelectedId() * 0.25f);
        applyDelaySyncVisibility (audioProcessor.getRealValue (delaySyncIndex));
    }
}

void KestruneNebulastrideEditor::buttonClicked (juce::Button* button)
{
    if (button == &mixLockButton)
    {
        audioProcessor.setMixLock (mixLockButton.getToggleState());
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
    const bool synced = delaySyncValue > 1.0f;

    if (synced)
    {
        sliders[delayNoteIndex]->setValue (audioProcessor.getParameter (delayNoteIndex), juce::dontSendNotification);
        valueLabels[delayNoteIndex]->setText (audioProcessor.getParameterText (delayNoteIndex), juce::dontSendNotification);
    }

    for (int index : { delayMsIndex, delayNoteIndex })
    {
        const bool show = (index == delayNoteIndex) == synced;
        getNameLabel (index)->setVisible (show);
        sliders[(size_t) index]->setVisible (show);
        valueLabels[(size_t) index]->setVisible (show);
    }
}

void KestruneNebulastrideEditor::applyMixLock (bool locked)
{
    // The knob stays usable: the lock only keeps Mix when a preset loads.
    sliders[mixIndex]->setAlpha (locked ? 0.6f : 1.0f);
    sliders[mixIndex]->setTooltip (hints::mixTooltip (locked));
}
