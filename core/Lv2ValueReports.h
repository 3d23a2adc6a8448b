#pragma once

#include "core/PendingParameters.h"

namespace juce
{
class AudioProcessor;
}

/** What tells an LV2 host the values of the plug-in's parameters.

    The framework's LV2 wrapper presents every parameter as a patch property.
    The host cannot read such a value back: it learns one only when the
    wrapper sends it a patch:Set, which the wrapper does with the next block
    for each parameter whose change the processor's parameter listeners heard
    of.  It does not answer the host's patch:Get.  Left to that, an LV2 host
    would never learn

    - the values the processor is constructed with, set before the wrapper
      listens;
    - the values a restored state or a preset applied by the host leaves
      (the restore sets them directly, as it is not an edit);
    - a change the plug-in makes while the wrapper applies one of the host's
      own, such as the delay that DelaySync or DelayNote pushes into
      Delay_Ms: the wrapper ignores every report until the host's change is
      in.

    VST3 hosts read every value back themselves and would record these
    reports as edits, so everything here does nothing unless the instance is
    an LV2 one.
*/
class Lv2ValueReports
{
public:
    /** Tells the processor's listeners one parameter's present value: the
        framework keeps that call for the processor itself, which hands it
        over here. */
    using ReportToListeners = void (*) (juce::AudioProcessor&, int parameterIndex);

    Lv2ValueReports (juce::AudioProcessor&, ReportToListeners);

    /** Tells the host every parameter's present value.  Never on the audio
        thread: the framework's listener calls take a lock of their own. */
    void reportAll();

    /** After the plug-in changed a parameter itself: has its value told again
        at the start of the next block, in case the wrapper did not listen.
        A change on the message thread (the editor, its preset menu) always
        reaches the host as it happens and is left alone.  Any thread;
        lock-free. */
    void reportAgainWithNextBlock (int parameterIndex) noexcept;

    /** At the start of a block: tells the host what reportAgainWithNextBlock
        asked for, if anything. */
    void reportAskedFor();

private:
    void report (int parameterIndex);

    juce::AudioProcessor& processor;
    const ReportToListeners reportToListeners;
    const bool hostIsLv2;
    PendingParameters askedFor;
};
