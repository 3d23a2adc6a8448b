#include "editor/EditorColours.h"
#include "editor/EditorLayout.h"
#include "editor/EditorTestSupport.h"
#include "editor/PresetMenu.h"
#include "presets/PresetClipboard.h"
#include "presets/PresetFiles.h"
#include "presets/PresetFolders.h"
#include "support/SpecialFiles.h"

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

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
    return bytes;
}

/** The settings a preset changes, to see whether anything was loaded. */
std::vector<float> settingsOf (KestruneNebulastride& processor)
{
    std::vector<float> values;
    for (int index = 0; index < numParameters; ++index)
        values.push_back (processor.getParameter (index));
    return values;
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
    const auto marked = [&] {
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

TEST (EditorPresets, WhatIsNoRegularFileIsNeitherListedNorWaitedFor)
{
    // Stepping onto a named pipe once held the message thread, and with it
    // the host's window, until some program wrote into the pipe; /dev/zero
    // would be read until memory ran out.  The menu lists neither, nor a
    // socket; and a preset that turns into a pipe after the menu was built
    // is refused when it is loaded, at once.
    const auto user = freshUserFolder();
    KestruneNebulastride writer;
    writePreset (writer, user.getChildFile ("a.kpreset"), "Amber hall", 0.7f);
    writePreset (writer, user.getChildFile ("b.kpreset"), "Bright room", 0.2f);
    makeNamedPipe (user.getChildFile ("pipe.kpreset"));
    makeSocket (user.getChildFile ("socket.kpreset"));
    makeLink (user.getChildFile ("zero.kpreset"), "/dev/zero");

    OpenEditor open;
    auto& editor = *open.editor;
    const auto listed = editor.getPresetFiles();
    ASSERT_GE (listed.size(), 2);
    EXPECT_EQ (listed[0], user.getChildFile ("a.kpreset"));
    EXPECT_EQ (listed[1], user.getChildFile ("b.kpreset"));

    for (const auto* name : { "pipe.kpreset", "socket.kpreset", "zero.kpreset" })
        EXPECT_FALSE (listed.contains (user.getChildFile (name))) << name;

    // Round and round the whole list: every step loads a real preset.
    {
        const PipeWaitWatch watch (user.getChildFile ("pipe.kpreset"));
        for (int step = 0; step < listed.size() + 2; ++step)
        {
            open.click (editor.getNextButton());
            EXPECT_TRUE (listed[editor.getPresetIndex()].existsAsFile());
        }
        open.click (editor.getPreviousButton());
        EXPECT_FALSE (watch.someoneWaited()) << "a step waited on the named pipe";
    }

    // b.kpreset becomes a pipe after the menu was built: loading it returns
    // at once and changes nothing.
    editor.handlePresetMenuResult (presetmenu::firstPresetId);
    EXPECT_EQ (editor.getPresetButton().getButtonText(), "Amber hall");
    const auto before = settingsOf (open.processor);
    const auto swapped = user.getChildFile ("b.kpreset");
    ASSERT_TRUE (swapped.deleteFile());
    makeNamedPipe (swapped);
    {
        const PipeWaitWatch watch (swapped);
        editor.handlePresetMenuResult (presetmenu::firstPresetId + 1);
        EXPECT_FALSE (watch.someoneWaited()) << "loading waited on the named pipe";
    }
    EXPECT_EQ (settingsOf (open.processor), before);
    EXPECT_EQ (editor.getPresetButton().getButtonText(), "Amber hall");
}

TEST (EditorPresets, SaveAsAsksBeforeReplacingThePresetALongNameIsCutTo)
{
    // The save dialog asks before replacing the file it was given; a name
    // longer than 32 characters is cut to 31, and ".kpreset" is put on, which
    // names another file.  When that one exists, the same question is
    // asked before it is replaced; no answer, no change.
    struct Case
    {
        const char* what;
        juce::String typed, savedAs;
    };

    const juce::String fortyThree ("A forty-three character name for the preset");
    const Case cases[] = {
        { "a name cut to 31 characters", fortyThree + ".kpreset", fortyThree.substring (0, 31) },
        { "a name typed without its extension", "Warm hall", "Warm hall" },
        { "a cut name in other letters than the extension", fortyThree + ".KPRESET", fortyThree.substring (0, 31) },
    };
    ASSERT_EQ (fortyThree.length(), 43);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        for (const bool replace : { false, true })
        {
            const auto user = freshUserFolder();
            KestruneNebulastride writer;
            const auto existing = writePreset (writer, user.getChildFile (c.savedAs + ".kpreset"), "The user's own", 0.9f);
            const auto earlier = bytesOf (existing);

            OpenEditor open;
            auto& editor = *open.editor;
            const auto filesBefore = editor.getPresetFiles();
            open.processor.setParameter (feedbackIndex, 0.1f);

            EXPECT_FALSE (editor.savePresetAs (user.getChildFile (c.typed))) << "nothing is written before the answer";
            EXPECT_TRUE (bytesOf (existing) == earlier);

            deliverPendingMessages();
            const auto alerts = openAlerts();
            ASSERT_EQ (alerts.size(), 1u) << "the user is asked";
            EXPECT_EQ (alerts.front()->getName(), "File already exists");
            EXPECT_TRUE (alerts.front()->isCurrentlyModal());
            alerts.front()->exitModalState (replace ? 1 : 0);
            deliverPendingMessages();
            EXPECT_TRUE (openAlerts().empty());

            EXPECT_EQ (bytesOf (existing) == earlier, ! replace);
            EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFiles), 1) << "no other file is written";

            if (replace)
            {
                EXPECT_EQ (open.processor.getPresetName(), c.savedAs);
                EXPECT_TRUE (existing.loadFileAsString().contains ("Feedback=\"0.1"));
            }
            else
            {
                EXPECT_EQ (open.processor.getPresetName(), "Default") << "declined, the preset keeps its name";
                EXPECT_EQ (editor.getPresetFiles(), filesBefore);
            }

            EXPECT_EQ (editor.getPresetButton().getButtonText(), open.processor.getPresetName());
        }
    }
}

TEST (EditorPresets, AQuestionOpenWhenTheEditorClosesWritesNothing)
{
    const auto user = freshUserFolder();
    KestruneNebulastride writer;
    const auto existing = writePreset (writer, user.getChildFile ("Warm hall.kpreset"), "The user's own", 0.9f);
    const auto earlier = bytesOf (existing);

    OpenEditor open;
    EXPECT_FALSE (open.editor->savePresetAs (user.getChildFile ("Warm hall")));
    deliverPendingMessages();
    ASSERT_EQ (openAlerts().size(), 1u);

    open.editor = nullptr;
    deliverPendingMessages();
    EXPECT_TRUE (openAlerts().empty()) << "the question closes with the editor";
    EXPECT_TRUE (bytesOf (existing) == earlier);
    EXPECT_EQ (open.processor.getPresetName(), "Default");
}

TEST (EditorPresets, SaveAsKeepsOnlyWhatXmlAllowsInTheName)
{
    // A file name may hold what XML does not (on Linux, any byte but '/'):
    // the preset keeps the name without it, and its file stays readable XML.
    const auto user = freshUserFolder();
    OpenEditor open;
    const auto typed = juce::String::fromUTF8 ("Dark\x1b[1m hall\x7f \xc3\xa4");
    const auto file = user.getChildFile (typed + ".kpreset");

    ASSERT_TRUE (open.editor->savePresetAs (file));
    EXPECT_TRUE (file.existsAsFile()) << "the file keeps the name it was given";
    EXPECT_EQ (open.processor.getPresetName(), juce::String::fromUTF8 ("Dark[1m hall\x7f \xc3\xa4"));
    EXPECT_EQ (open.editor->getPresetButton().getButtonText(), open.processor.getPresetName());
    EXPECT_FALSE (file.loadFileAsString().contains ("&#27;"));

    KestruneNebulastride loaded;
    loadPresetFile (loaded, file);
    EXPECT_EQ (loaded.getPresetName(), open.processor.getPresetName());
}
