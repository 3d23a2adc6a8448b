#pragma once

#include "core/KestruneNebulastride.h"
#include "editor/KestruneNebulastrideEditor.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace juce
{
// The framework's own message-loop step on Linux; its plug-in wrappers pump
// the host's message thread with it the same way.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace kestrune::testing
{
/** Delivers every message already posted (change messages, combo-box
    updates, repaints), as the message thread would between events. */
void deliverPendingMessages();

/** What the host hears from the processor: value changes and gestures, in
    order, as one line each ("begin 13", "set 13 0.0833333", "end 13"). */
class HostRecorder : public juce::AudioProcessorListener
{
public:
    explicit HostRecorder (juce::AudioProcessor&);
    ~HostRecorder() override;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;

    /** The events for one parameter index. */
    std::vector<juce::String> eventsFor (int index) const;
    /** The values written to one parameter index, in order. */
    std::vector<float> valuesFor (int index) const;
    void clear() { events.clear(); }

private:
    struct Event
    {
        juce::String kind;
        int index;
        float value;
    };

    juce::AudioProcessor& processor;
    std::vector<Event> events;
};

/** A processor with its editor open in a real window on the (virtual)
    display, so that mouse events reach the controls as a user's would. */
struct OpenEditor
{
    OpenEditor();
    ~OpenEditor();

    /** Moves the mouse to a point of the editor (no button held). */
    void hover (juce::Point<int> positionInEditor);
    void hover (juce::Component& child) { hover (centreOf (child)); }
    /** Moves the mouse away from every control. */
    void hoverNothing() { hover ({ 400, 30 }); }

    void click (juce::Component& child, juce::ModifierKeys keysHeld = {});
    void doubleClick (juce::Component& child);
    /** Presses on a child, drags it by the given distance and releases. */
    void drag (juce::Component& child, juce::Point<int> distance);

    /** Paints the editor once (which also works out the hint). */
    juce::Image paintEditor();

    juce::Point<int> centreOf (juce::Component& child) const;

    KestruneNebulastride processor;
    std::unique_ptr<KestruneNebulastrideEditor> editor;

private:
    void send (juce::Point<int> position, juce::ModifierKeys buttons);
    juce::int64 eventTime = 0;
};

/** A fresh empty folder, deleted with the object. */
struct TemporaryFolder
{
    TemporaryFolder();
    ~TemporaryFolder();

    juce::File touch (const juce::String& relativePath, const juce::String& content = {}) const;

    juce::File folder;
};
} // namespace kestrune::testing
