#include "editor/EditorColours.h"
#include "editor/EditorLayout.h"
#include "editor/EditorTestSupport.h"
#include "editor/PresetMenu.h"
#include "presets/PresetClipboard.h"
#include "presets/PresetFiles.h"
#include "presets/PresetFolders.h"

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
/** A preset file as the processor writes it, with a chosen name inside. */
juce::File writePreset (KestruneNebulastride& processor, const juce::File& file, const juce::String& presetName, float feedback)
{
    const auto previousName = processor.getPresetName();
    const auto previousFeedback = processor.getParameter (feedbackIndex);
    processor.setPresetName (presetName);
    processor.setParameter (feedbackIndex, feedback);
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (savePresetFile (processor, file)) << file.getFullPathName();
    processor.setPresetName (previousName);
    processor.setParameter (feedbackIndex, previousFeedback);
    return file;
}

/** The User folder of the test's private home, emptied for each test. */
juce::File freshUserFolder()
{
    // Only ever inside the test's private home folder.
    auto user = presetFolder (1);
    if (! user.isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)))
    {
        ADD_FAILURE() << "the User folder is not in the test's home: " << user.getFullPathName();
        return {};
    }
    user.deleteRecursively();
    user.createDirectory();
    return user;
}

std::vector<juce::AlertWindow*> openAlerts()
{
    std::vector<juce::AlertWindow*> alerts;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
            alerts.push_back (alert);
    return alerts;
}
} // namespace

TEST (EditorPresets, MenuChoicesAndArrowsLoadPresetsAndShowTheirNames)
{
    const auto user = freshUserFolder();
    KestruneNebulastride writer;
    writePreset (writer, user.getChildFile ("b.kpreset"), "Bright room", 0.2f);
    writePreset (writer, user.getChildFile ("a.kpreset"), "Amber hall", 0.7f);

    OpenEditor open;
    auto& editor = *open.editor;
    ASSERT_GE (editor.getPresetFiles().size(), 2);
    EXPECT_EQ (editor.getPresetFiles()[0], user.getChildFile ("a.kpreset"));
    EXPECT_EQ (editor.getPresetButton().getButtonText(), "Default");

    // The name inside the file shows, not the file's name.
    editor.handlePresetMenuResult (5);
    EXPECT_EQ (editor.getPresetButton().getButtonText(), "Bright room");
    EXPECT_FLOAT_EQ (open.processor.getParameter (feedbackIndex), 0.2f);
    EXPECT_EQ (editor.getPresetIndex(), 1);

    open.click (editor.getPreviousButton());
    EXPECT_EQ (editor.getPresetButton().getButtonText(), "Amber hall");
    EXPECT_FLOAT_EQ (open.processor.getParameter (feedbackIndex), 0.7f);

    // Previous on the first wraps to the last; next on the last to the first.
    const int count = editor.getPresetFiles().size();
    open.click (editor.getPreviousButton());
    EXPECT_EQ (editor.getPresetIndex(), count - 1);
    open.click (editor.getNextButton());
    EXPECT_EQ (editor.getPresetIndex(), 0);
    EXPECT_EQ (editor.getPresetButton().getButtonText(), "Amber hall");
}

TEST (EditorPresets, ArrowsBeforeAnyChoiceStartAtTheEnds)
{
    const auto user = freshUserFolder();
    KestruneNebulastride writer;
    writePreset (writer, user.getChildFile ("1.kpreset"), "First", 0.1f);

    OpenEditor open;
    open.click (open.editor->getNextButton());
    EXPECT_EQ (open.editor->getPresetIndex(), 0);
    EXPECT_EQ (open.editor->getPresetButton().getButtonText(), "First");
}

TEST (EditorPresets, SaveAsWritesTheFileNamesThePresetAndListsIt)
{
    const auto user = freshUserFolder();
    OpenEditor open;
    auto& editor = *open.editor;

    const juce::String forty ("A forty-character preset name, truly so!");
    ASSERT_EQ (forty.length(), 40);
    EXPECT_TRUE (editor.savePresetAs (user.getChildFile (forty + ".kpreset")));

    const auto saved = user.getChildFile (forty.substring (0, 31) + ".kpreset");
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_EQ (open.processor.getPresetName(), forty.substring (0, 31));
    EXPECT_EQ (editor.getPresetButton().getButtonText(), forty.substring (0, 31));
    EXPECT_TRUE (editor.getPresetFiles().contains (saved)) << "the menu is rebuilt after a save";
}

TEST (EditorPresets, FailedSaveKeepsTheNameAndSaysSo)
{
    freshUserFolder();
    OpenEditor open;
    auto& editor = *open.editor;
    const auto filesBefore = editor.getPresetFiles();

    EXPECT_FALSE (editor.savePresetAs (juce::File ("/nonexistent-folder/sub/New.kpreset")));
    EXPECT_EQ (open.processor.getPresetName(), "Default");
    EXPECT_EQ (editor.getPresetButton().getButtonText(), "Default");
    EXPECT_EQ (editor.getPresetFiles(), filesBefore);

    deliverPendingMessages();
    const auto alerts = openAlerts();
    ASSERT_EQ (alerts.size(), 1u) << "the user is told the preset was not saved";
    EXPECT_EQ (alerts.front()->getName(), "Save as...");
    alerts.front()->exitModalState (0);
    deliverPendingMessages();
}

TEST (EditorPresets, CopyAndPasteGoThroughTheClipboard)
{
    freshUserFolder();
    OpenEditor open;
    auto& editor = *open.editor;

    open.processor.setParameter (feedbackIndex, 0.8f);
    editor.handlePresetMenuResult (1);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), getPresetAsText (open.processor));

    open.processor.setParameter (feedbackIndex, 0.1f);
    open.processor.setPresetName ("Changed");
    editor.handlePresetMenuResult (2);
    EXPECT_FLOAT_EQ (open.processor.getParameter (feedbackIndex), 0.8f);
    EXPECT_EQ (editor.getPresetButton().getButtonText(), "Default");
}

TEST (EditorPresets, MenuClosedWithTheEditorCallsNothing)
{
    freshUserFolder();
    OpenEditor open;
    auto& desktop = juce::Desktop::getInstance();
    const int windowsBefore = desktop.getNumComponents();

    open.click (open.editor->getPresetButton());
    deliverPendingMessages();
    EXPECT_EQ (desktop.getNumComponents(), windowsBefore + 1) << "the preset menu opened";

    open.editor = nullptr; // dismisses the menu; its callback finds no editor
    deliverPendingMessages();
    EXPECT_EQ (desktop.getNumComponents(), windowsBefore - 1) << "menu and editor are gone";
    EXPECT_EQ (open.processor.getPresetName(), "Default");
}

TEST (EditorPresets, ADotMarksSettingsThatDifferFromThePresetUntilItIsLoadedOrSaved)
{
    const auto user = freshUserFolder();
    KestruneNebulastride writer;
    writePreset (writer, user.getChildFile ("a.kpreset"), "Amber hall", 0.7f);

    OpenEditor open;
    auto& editor = *open.editor;
    auto& processor = open.processor;

    // The mark as drawn: the accent colour at the middle of its place.
    const auto marked = [&]
    {
        deliverPendingMessages();
        const auto middle = layout::toPixels (layout::presetModifiedMark, editor.getScale()).getCentre();
        const bool drawn = open.paintEditor().getPixelAt (middle.x, middle.y) == colours::accent;
        EXPECT_EQ (drawn, editor.isPresetModifiedMarkShown());
        return drawn;
    };

    editor.handlePresetMenuResult (presetmenu::firstPresetId);
    EXPECT_FALSE (marked());

    processor.setParameterNotifyingHost (feedbackIndex, 0.3f);
    EXPECT_TRUE (marked());
    EXPECT_EQ (editor.getPresetButton().getButtonText(), "Amber hall") << "the name itself stays as it is";
    processor.setParameterNotifyingHost (feedbackIndex, 0.7f);
    EXPECT_FALSE (marked()) << "back at the preset's value";

    // An action, and Mix while the lock keeps it out of presets, change no setting.
    processor.setParameterNotifyingHost (clearIndex, 1.0f - processor.getParameter (clearIndex));
    EXPECT_FALSE (marked());
    open.click (editor.getMixLockButton());
    processor.setParameterNotifyingHost (mixIndex, 0.9f);
    EXPECT_FALSE (marked());
    open.click (editor.getMixLockButton());
    EXPECT_TRUE (marked()) << "unlocked, Mix counts again";

    // Loading clears the mark, and so does saving.
    editor.handlePresetMenuResult (presetmenu::firstPresetId);
    EXPECT_FALSE (marked());
    processor.setParameterNotifyingHost (densityIndex, 0.1f);
    EXPECT_TRUE (marked());
    EXPECT_TRUE (editor.savePresetAs (user.getChildFile ("Amber hall 2.kpreset")));
    EXPECT_FALSE (marked());
}

TEST (EditorPresets, TheSaveDialogTakesTypingInItsNameField)
{
    freshUserFolder();
    OpenEditor open;
    open.editor->handlePresetMenuResult (presetmenu::saveAsId);
    deliverPendingMessages();

    juce::FileChooserDialogBox* dialog = nullptr;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Desktop::getInstance().getComponent (i)))
            dialog = box;

    if (dialog == nullptr)
        GTEST_SKIP() << "the desktop's own save dialog was used (zenity or kdialog)";

    auto* focused = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    ASSERT_NE (focused, nullptr) << "nothing takes the typing";
    EXPECT_NE (dynamic_cast<juce::FileBrowserComponent*> (focused->getParentComponent()), nullptr)
        << "the focus is not on the name field";

    dialog->exitModalState (0);
    deliverPendingMessages();
}
