// The editor's preset button, menu, save-as and arrows.

#include "editor/KestruneNebulastrideEditor.h"

#include "editor/EditorLayout.h"
#include "editor/PresetMenu.h"
#include "presets/PresetClipboard.h"
#include "presets/PresetFiles.h"
#include "presets/PresetFolders.h"

using namespace kestrune;

namespace
{
juce::FileBrowserComponent* findFileBrowser (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (child))
            return browser;

        if (auto* inner = findFileBrowser (*child))
            return inner;
    }

    return nullptr;
}

/** The framework's own save dialog (used where the desktop offers no native
    one) opens with the keyboard focus on the dialog itself, so a typed name
    goes nowhere until the name field is clicked.  The name field is the
    text editor directly inside the file browser. */
void focusSaveDialogNameField()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)))
            if (auto* browser = findFileBrowser (*dialog))
                for (auto* child : browser->getChildren())
                    if (auto* nameField = dynamic_cast<juce::TextEditor*> (child))
                        return nameField->grabKeyboardFocus();
}
} // namespace

void KestruneNebulastrideEditor::setUpPresetFolders()
{
    factoryFolder = presetFolder (0);
    userFolder = presetFolder (1);
    designerFolder = presetFolder (2);

    // A folder that cannot be made simply lists nothing.
    for (const auto* folder : { &userFolder, &designerFolder, &factoryFolder })
        if (folder->getFullPathName().isNotEmpty() && ! folder->isDirectory())
            folder->createDirectory();
}

void KestruneNebulastrideEditor::rebuildPresetMenu()
{
    auto contents = presetmenu::build (userFolder, factoryFolder, designerFolder);
    presetMenu = std::move (contents.menu);
    presetFiles = std::move (contents.presetFiles);
}

void KestruneNebulastrideEditor::showPresetMenu()
{
    presetMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&presetButton),
                              [safeThis = juce::Component::SafePointer<KestruneNebulastrideEditor> (this)] (int id) {
                                  if (safeThis != nullptr && id != 0)
                                      safeThis->handlePresetMenuResult (id);
                              });
}

void KestruneNebulastrideEditor::handlePresetMenuResult (int id)
{
    switch (id)
    {
        case presetmenu::copyId:
            clipboardText = getPresetAsText (audioProcessor);
            juce::SystemClipboard::copyTextToClipboard (clipboardText);
            break;

        case presetmenu::pasteId:
            clipboardText = juce::SystemClipboard::getTextFromClipboard();
            loadPresetFromText (audioProcessor, clipboardText);
            showPresetName();
            break;

        case presetmenu::saveAsId:
            launchSaveDialog();
            break;

        default:
            if (id >= presetmenu::firstPresetId)
                loadPresetAt (id - presetmenu::firstPresetId);
            break;
    }
}

void KestruneNebulastrideEditor::launchSaveDialog()
{
    // Asynchronous: plug-in hosts run no modal loops of ours. The chooser
    // lives in the editor, so it closes with it and never calls back into a
    // deleted editor.
    saveChooser = std::make_unique<juce::FileChooser> ("Save preset as...", userFolder, "*" + presetmenu::presetExtension);

    const auto chooserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                            | juce::FileBrowserComponent::warnAboutOverwriting;

    saveChooser->launchAsync (chooserFlags,
                              [safeThis = juce::Component::SafePointer<KestruneNebulastrideEditor> (this)] (const juce::FileChooser& chooser) {
                                  const auto chosen = chooser.getResult();
                                  if (safeThis != nullptr && chosen != juce::File())
                                      safeThis->savePresetAs (chosen);
                              });
    focusSaveDialogNameField();
}

bool KestruneNebulastrideEditor::savePresetAs (const juce::File& chosenFile)
{
    const auto target = presetmenu::saveTarget (chosenFile);

    // The save dialog asked before replacing the file it was given.  A name
    // too long for a preset is cut, and ".kpreset" is put on, which can name
    // another file: one of the user's presets, which is replaced only when
    // the user says so.
    if (target.file != chosenFile && target.file.exists())
    {
        askBeforeReplacing (target.file, target.name);
        return false;
    }

    return writePresetAs (target.file, target.name);
}

void KestruneNebulastrideEditor::askBeforeReplacing (const juce::File& presetFile, const juce::String& name)
{
    // The question the framework's own save dialog asks, in its words.
    replaceQuestion.reset (getLookAndFeel().createAlertWindow (
        TRANS ("File already exists"),
        TRANS ("There's already a file called: FLNM").replace ("FLNM", presetFile.getFullPathName()) + "\n\n"
            + TRANS ("Are you sure you want to overwrite it?"),
        TRANS ("Overwrite"), TRANS ("Cancel"), {}, juce::MessageBoxIconType::WarningIcon, 2, this));

    // The first button answers 1, Cancel (and Escape) 0.
    replaceQuestion->enterModalState (true,
                                      juce::ModalCallbackFunction::create (
                                          [safeThis = juce::Component::SafePointer<KestruneNebulastrideEditor> (this), presetFile, name] (int answer) {
                                              if (safeThis == nullptr)
                                                  return;

                                              safeThis->replaceQuestion.reset();

                                              if (answer == 1)
                                                  safeThis->writePresetAs (presetFile, name);
                                          }),
                                      false);
}

bool KestruneNebulastrideEditor::writePresetAs (const juce::File& presetFile, const juce::String& name)
{
    const auto previousName = audioProcessor.getPresetName();

    // The file records the preset name, so the name is set before writing.
    audioProcessor.setPresetName (name);

    if (savePresetFile (audioProcessor, presetFile))
    {
        showPresetName();
        rebuildPresetMenu();
        return true;
    }

    // Nothing was saved: the preset keeps its old name, and the user is told.
    audioProcessor.setPresetName (previousName);
    showPresetName();
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Save as...",
                                            "The preset could not be saved to\n" + presetFile.getFullPathName(),
                                            {}, this);
    return false;
}

void KestruneNebulastrideEditor::stepPreset (int direction)
{
    loadPresetAt (presetmenu::step (presetIndex, presetFiles.size(), direction));
}

void KestruneNebulastrideEditor::loadPresetAt (int index)
{
    // An index outside the list (an empty list) gives an empty path, which
    // loads nothing.
    presetIndex = index;
    loadPresetFile (audioProcessor, presetFiles[index]);
    showPresetName();
}

void KestruneNebulastrideEditor::showPresetName()
{
    presetButton.setButtonText (audioProcessor.getPresetName());
    presetButton.setDescription (audioProcessor.getPresetName()); // read out after the button's title
    presetButton.repaint();
    showPresetModifiedMark();
}

void KestruneNebulastrideEditor::showPresetModifiedMark()
{
    const bool modified = audioProcessor.isPresetModified();

    if (modified != presetModifiedMarkShown)
    {
        presetModifiedMarkShown = modified;
        repaint (layout::toPixels (layout::presetModifiedMark, uiScale).expanded (1));
    }
}
