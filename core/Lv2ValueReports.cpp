#include "core/Lv2ValueReports.h"

#include "engine/ParameterSlot.h"

#include <juce_audio_processors/juce_audio_processors.h>

Lv2ValueReports::Lv2ValueReports (juce::AudioProcessor& processorToReport, ReportToListeners reportOne)
    : processor (processorToReport),
      reportToListeners (reportOne),
      hostIsLv2 (processorToReport.wrapperType == juce::AudioProcessor::wrapperType_LV2)
{
}

void Lv2ValueReports::reportAll()
{
    if (! hostIsLv2)
        return;

    // Whatever was asked for is among these; a change after this line asks
    // again and goes with the next block.
    askedFor.clear();

    for (int index = 0; index < kestrune::numParameters; ++index)
        report (index);
}

void Lv2ValueReports::reportAgainWithNextBlock (int parameterIndex) noexcept
{
    if (hostIsLv2 && ! juce::MessageManager::existsAndIsCurrentThread())
        askedFor.add (parameterIndex);
}

void Lv2ValueReports::reportAskedFor()
{
    // The framework's path passes the processor's listener lock.  What asks
    // for this is a push into Delay_Ms off the message thread: in a playing
    // LV2 host, the plug-in's answer to the host's own change of DelaySync
    // or DelayNote, which the wrapper applied on this thread just before
    // this block, taking that same lock there for the change and for the
    // push.  No lock-free way leads to the wrapper's reports, and leaving
    // the audio thread means posting a message, which locks and may allocate.
    askedFor.takeEach ([this] (int index) { report (index); });
}

void Lv2ValueReports::report (int parameterIndex)
{
    reportToListeners (processor, parameterIndex);
}
