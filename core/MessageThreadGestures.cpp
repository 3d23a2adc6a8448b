#include "core/MessageThreadGestures.h"

namespace
{
/** How often the message thread looks for owed gestures.  A host records a
    gesture at the time it arrives, so this is how late a deferred one can
    be: far below what an automation lane shows. */
constexpr int lookEveryMs = 50;

/** The standalone application calls parameters only from its editor, and an
    instance nobody wrapped (the renderer, a test) has no host to defer for. */
bool madeByAPluginHost (juce::AudioProcessor::WrapperType wrapper)
{
    return wrapper != juce::AudioProcessor::wrapperType_Undefined
        && wrapper != juce::AudioProcessor::wrapperType_Standalone;
}
} // namespace

MessageThreadGestures::MessageThreadGestures (juce::AudioProcessor& processorToServe, SendGesture send)
    : processor (processorToServe),
      sendGesture (send),
      hostMadeThisInstance (madeByAPluginHost (processorToServe.wrapperType))
{
}

MessageThreadGestures::~MessageThreadGestures()
{
    stop();
}

void MessageThreadGestures::start()
{
    // Without a message manager there is no message thread to send from.
    if (! hostMadeThisInstance || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    deferring = true;
    startTimer (lookEveryMs);
}

void MessageThreadGestures::stop()
{
    if (! deferring.exchange (false))
        return;

    // A timer callback runs on the message thread with the framework's timer
    // lock released, so stopping from another thread could leave one running
    // into a destroyed processor.  Holding the message thread still (as the
    // VST 2 and VST3 wrappers do while they delete an instance, which makes
    // this a no-op there) rules that out; the LV2 wrapper deletes without it.
    if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
        messageManager != nullptr && ! messageManager->currentThreadHasLockedMessageManager())
    {
        const juce::MessageManagerLock holdTheMessageThread;
        stopTimer();
    }
    else
    {
        stopTimer();
    }

    owed.clear();
}

bool MessageThreadGestures::mustDefer() const noexcept
{
    return deferring.load (std::memory_order_relaxed) && ! juce::MessageManager::existsAndIsCurrentThread();
}

void MessageThreadGestures::owe (int parameterIndex) noexcept
{
    owed.add (parameterIndex);
}

void MessageThreadGestures::sendOwed()
{
    // A gesture owed while these are sent goes with the next look.
    owed.takeEach ([this] (int index) { sendGesture (processor, index); });
}

void MessageThreadGestures::timerCallback()
{
    sendOwed();
}
