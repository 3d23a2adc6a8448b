#include "editor/EditorTestSupport.h"
#include "support/IgnoreXErrors.h"

#include <cstdlib>
#include <dlfcn.h>

namespace kestrune::testing
{
namespace
{
/** One GUI session for the whole test program, with a private home folder so
    that the preset folders the editor creates and reads are the test's own. */
class GuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            FAIL() << "The editor tests need an X display: run them under xvfb-run (scripts/run-tests.sh does).";

        home = juce::File::createTempFile ("kestrune-editor-home");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

        ignoreXErrorsAsHostsDo();
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        deliverPendingMessages();
        gui.reset();
        home.deleteRecursively();
    }

private:
    juce::File home;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new GuiEnvironment());
} // namespace

void deliverPendingMessages()
{
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

//==============================================================================
HostRecorder::HostRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
HostRecorder::~HostRecorder() { processor.removeListener (this); }

void HostRecorder::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value)
{
    events.push_back ({ "set", index, value });
}

void HostRecorder::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    events.push_back ({ "begin", index, 0.0f });
}

void HostRecorder::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    events.push_back ({ "end", index, 0.0f });
}

std::vector<juce::String> HostRecorder::eventsFor (int index) const
{
    std::vector<juce::String> result;
    for (const auto& e : events)
        if (e.index == index)
            result.push_back (e.kind == "set" ? "set " + juce::String (e.value, 6) : e.kind);
    return result;
}

std::vector<float> HostRecorder::valuesFor (int index) const
{
    std::vector<float> result;
    for (const auto& e : events)
        if (e.index == index && e.kind == "set")
            result.push_back (e.value);
    return result;
}

//==============================================================================
OpenEditor::OpenEditor() : editor (std::make_unique<KestruneNebulastrideEditor> (processor))
{
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    deliverPendingMessages();
    hoverNothing();
}

OpenEditor::~OpenEditor()
{
    // The mouse leaves before the window goes, as when a user closes it.
    editor = nullptr;
    deliverPendingMessages();
}

juce::Point<int> OpenEditor::centreOf (juce::Component& child) const
{
    return editor->getLocalArea (&child, child.getLocalBounds()).getCentre();
}

void OpenEditor::send (juce::Point<int> position, juce::ModifierKeys buttons)
{
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);

    // The real pointer goes there too: the framework asks the display where
    // the mouse is when a component wants to know whether it is under it.
    juce::Desktop::setMousePosition (editor->localPointToGlobal (position));

    // Each event a little later than the last, as a hand would make them.
    eventTime += 20;
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), buttons,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis() + eventTime);
}

void OpenEditor::hover (juce::Point<int> positionInEditor)
{
    send (positionInEditor, {});

    // Let the display's own pointer events arrive before anyone asks.
    const auto until = juce::Time::getMillisecondCounter() + 30;
    while (juce::Time::getMillisecondCounter() < until)
    {
        deliverPendingMessages();
        juce::Thread::sleep (1);
    }
}

void OpenEditor::click (juce::Component& child, juce::ModifierKeys keysHeld)
{
    // Keys held are the keyboard's state, which the window keeps apart from
    // the mouse buttons it reports.
    const auto keyboard = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = keysHeld;

    const auto centre = centreOf (child);
    send (centre, {});
    send (centre, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    send (centre, {});

    juce::ModifierKeys::currentModifiers = keyboard;
}

void OpenEditor::doubleClick (juce::Component& child)
{
    click (child);
    click (child);
}

void OpenEditor::drag (juce::Component& child, juce::Point<int> distance)
{
    const auto centre = centreOf (child);
    const juce::ModifierKeys down (juce::ModifierKeys::leftButtonModifier);
    send (centre, {});
    send (centre, down);
    for (int step = 1; step <= 4; ++step)
        send (centre + distance * step / 4, down);
    send (centre + distance, {});
    eventTime += 1000; // the next press is not part of a double click
}

juce::Image OpenEditor::paintEditor()
{
    return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
}

//==============================================================================
TemporaryFolder::TemporaryFolder() : folder (juce::File::createTempFile ("kestrune-presets"))
{
    folder.createDirectory();
}

TemporaryFolder::~TemporaryFolder() { folder.deleteRecursively(); }

juce::File TemporaryFolder::touch (const juce::String& relativePath, const juce::String& content) const
{
    const auto file = folder.getChildFile (relativePath);
    file.getParentDirectory().createDirectory();
    file.replaceWithText (content);
    return file;
}
} // namespace kestrune::testing
