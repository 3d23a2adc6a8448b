#pragma once

#include "core/PendingParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** Change gestures the plug-in owes its host, sent from the message thread.

    When the plug-in changes a parameter of its own accord, the host hears of
    it as a gesture: begin, the new value, end.  Hosts take gestures (begin
    and end edit) from the thread of the plug-in's editor, and some act on
    them in ways that are not safe anywhere else: Ardour 7, asked to begin an
    edit on its process threads (inside its own automation's change of
    another parameter, on several tracks at once), notes the touched control
    in one place shared by all of them, without a lock, and corrupts its
    heap within a second.  So a change made on any other thread only
    marks the gesture as owed, with one atomic operation (no lock, no
    allocation, nothing the audio thread could wait on), and the message
    thread sends it a moment later with the value then in effect; owing the
    same gesture several times before then sends it once.

    Nothing of the plug-in's own runs on the message thread while no editor
    is open, and the framework's way of posting a message there takes a lock
    and may allocate.  So the message thread looks for owed gestures on a
    timer of its own, every 50 ms, for as long as the plug-in lives.  It runs
    only in an instance a plug-in host made (through a format wrapper) in a
    process with a message thread; everywhere else (the renderer, whose one
    thread is its message thread; in-process tests without one) nothing is
    deferred and gestures go out on the calling thread, as they always did.
*/
class MessageThreadGestures : private juce::Timer
{
public:
    /** Sends one owed gesture: begin, the parameter's present value, end. */
    using SendGesture = void (*) (juce::AudioProcessor&, int parameterIndex);

    MessageThreadGestures (juce::AudioProcessor&, SendGesture);
    ~MessageThreadGestures() override;

    /** Starts looking for owed gestures, if this instance defers them at all.
        The processor calls it at the end of its construction: the defaults
        it sets on the way reach no host, which is not listening yet. */
    void start();

    /** Stops for good, with no send running or to come.  Safe on any thread
        but the audio thread (it may wait for the message thread); the
        processor calls it first thing in its destructor. */
    void stop();

    /** True when a gesture made on this thread must be owed instead: the
        instance defers gestures and this is not the message thread. */
    bool mustDefer() const noexcept;

    /** Marks a parameter's gesture as owed.  Any thread; lock-free. */
    void owe (int parameterIndex) noexcept;

    /** Sends every owed gesture.  Message thread only (the timer calls it). */
    void sendOwed();

private:
    void timerCallback() override;

    juce::AudioProcessor& processor;
    const SendGesture sendGesture;
    const bool hostMadeThisInstance;
    std::atomic<bool> deferring { false };
    PendingParameters owed;
};
