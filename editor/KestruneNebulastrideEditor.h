#pragma once

#include "core/KestruneNebulastride.h"
#include "editor/KestruneNebulastrideLookAndFeel.h"
#include "editor/KestruneSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/** The plug-in window: one knob per continuous parameter with its name above
    and its editable value below, the mode and delay-sync boxes, the mix lock,
    the Clear button, the preset button with its arrows, the title, the
    version text and the hint area. Drawn at 820 x 435 design units and
    scaled uniformly; the size the user gives it is kept in the processor.

    It has no timer: it refreshes from the processor's (asynchronous,
    coalesced) change messages, and it writes parameters through the host
    so that the host records knob turns as automation gestures. */
class KestruneNebulastrideEditor : public juce::AudioProcessorEditor,
                                   public juce::ChangeListener,
                                   public juce::Slider::Listener,
                                   public juce::ComboBox::Listener,
                                   public juce::Button::Listener,
                                   public juce::Label::Listener
{
public:
    explicit KestruneNebulastrideEditor (KestruneNebulastride&);
    ~KestruneNebulastrideEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    int getControlParameterIndex (juce::Component&) override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button*) override;
    void labelTextChanged (juce::Label*) override;

    /** Runs the preset menu's choice: 1 copy, 2 paste, 3 save as, 4 and more
        the preset file at position id - 4. */
    void handlePresetMenuResult (int id);

    /** Saves to a file the user chose in the save dialog, under the name the
        preset keeps (cut to 31 characters when longer than 32), into the
        file of that name.  When that is another file than the chosen one (the
        dialog asked only about the chosen one) and it exists, the user is
        asked first whether to replace it; the preset is written when the
        answer is yes.  On failure the preset name stays as it was and an
        alert says so.  Returns whether the preset was written now. */
    bool savePresetAs (const juce::File& chosenFile);

    /** Loads the preset the previous (-1) or next (+1) arrow goes to. */
    void stepPreset (int direction);

    float getScale() const noexcept { return uiScale; }
    const juce::String& getHintText() const noexcept { return hintText; }
    int getHoverKey() const noexcept { return hoverKey; }
    const juce::Array<juce::File>& getPresetFiles() const noexcept { return presetFiles; }
    int getPresetIndex() const noexcept { return presetIndex; }
    bool isPresetModifiedMarkShown() const noexcept { return presetModifiedMarkShown; }

    /** The controls, by the names a host or a test looks them up with. */
    KestruneSlider& getSlider (int index) { return *knobs[(size_t) index].knob; }
    juce::Label& getValueLabel (int index) { return *knobs[(size_t) index].value; }
    juce::Label* getNameLabel (int index);
    juce::ComboBox& getModeBox() { return modeComboBox; }
    juce::ComboBox& getDelaySyncBox() { return delaySyncComboBox; }
    juce::TextButton& getMixLockButton() { return mixLockButton; }
    juce::TextButton& getClearButton() { return clearButton; }
    juce::TextButton& getPresetButton() { return presetButton; }
    juce::ShapeButton& getPreviousButton() { return previousButton; }
    juce::ShapeButton& getNextButton() { return nextButton; }
    juce::ResizableCornerComponent& getResizeCorner() { return *resizeCorner; }
    juce::ComponentBoundsConstrainer& getConstrainer() noexcept { return constrainer; }

private:
    void setUpPresetFolders();
    void createControls();
    void createKnob (int index);
    void createSectionLabels();
    void setUpButtons();
    void layOutChildren();
    void applyDelaySyncVisibility (float delaySyncValue);
    void applyMixLock (bool locked);
    void updateModeHint();
    void computeHint();
    void rebuildPresetMenu();
    void showPresetMenu();
    void launchSaveDialog();
    void askBeforeReplacing (const juce::File& presetFile, const juce::String& name);
    bool writePresetAs (const juce::File& presetFile, const juce::String& name);
    void loadPresetAt (int index);
    void showPresetName();
    void showPresetModifiedMark();
    void writeParameterAsGesture (int index, float value);

    static int indexFromName (const juce::Component&);

    KestruneNebulastride& audioProcessor;

    // Created first and destroyed last: every child draws through it.
    std::unique_ptr<KestruneNebulastrideLookAndFeel> lookAndFeel;

    /** One parameter's controls: its knob, the value below it and the name
        above it (none for Mix, which has the lock button there). */
    struct KnobControls
    {
        std::unique_ptr<KestruneSlider> knob;
        std::unique_ptr<juce::Label> value, name;
    };

    /** By parameter index; every parameter has a knob (see KnobTable.h). */
    std::array<KnobControls, kestrune::numParameters> knobs;
    juce::Label eqLabel, modLabel, modeLabel, presetLabel;
    juce::ComboBox modeComboBox, delaySyncComboBox;
    juce::TextButton presetButton, mixLockButton, clearButton;
    juce::ShapeButton previousButton, nextButton;
    juce::ComponentBoundsConstrainer constrainer;
    std::unique_ptr<juce::ResizableCornerComponent> resizeCorner;

    juce::PopupMenu presetMenu;
    juce::Array<juce::File> presetFiles;
    int presetIndex = -1; // the arrows start from the ends of the list
    juce::String clipboardText;
    juce::File factoryFolder, userFolder, designerFolder;
    std::unique_ptr<juce::FileChooser> saveChooser;
    std::unique_ptr<juce::AlertWindow> replaceQuestion; // closes with the editor

    float uiScale = 1.0f;
    juce::String modeHintText, hintText;
    int hoverKey = 0, lastHoverKey = 0;
    bool hintChanged = false;
    bool presetModifiedMarkShown = false;
    juce::String versionText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestruneNebulastrideEditor)
};
