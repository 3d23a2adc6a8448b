#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <ostream>

/** The plug-in binaries this build produced, and how a host loads each. */
enum class HostFormat
{
    vst3,
    lv2,
    vst2
};

/** "VST3", "LV2" or "VST2". */
juce::String formatName (HostFormat);

/** Lets GoogleTest name the format in its messages. */
inline void PrintTo (HostFormat format, std::ostream* stream)
{
    *stream << formatName (format);
}

/** The ID under which a host of the given format sees one of our parameters.

    VST3 parameters are numbers: JUCE's wrapper takes the hash of our
    parameter ID with the top bit cleared, and its host reports that number
    as text. LV2 parameters are URIs "<plug-in URI>:<ID>", which JUCE's host
    reports prefixed with "des:". Either way the host ID is derived from the
    processor's own getParameterID, so a wrong or missing ID shows up here.

    A VST 2 host knows a parameter only by its index, and shows the name the
    plug-in gives it (effGetParamName): that name is our identifier, and it
    is what a VST 2 parameter is found by.
*/
juce::String hostParameterId (HostFormat, const juce::String& kestruneId);

/** A built binary loaded through JUCE's hosting; the format object lives as
    long as the instance, which is destroyed first. */
struct HostedPlugin
{
    std::unique_ptr<juce::AudioPluginFormatManager> formats;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error;
};

HostedPlugin loadBuiltPlugin (HostFormat, double sampleRate, int blockSize);

/** loadBuiltPlugin, then what a host does before it plays: every bus on and
    prepareToPlay. */
HostedPlugin loadPreparedPlugin (HostFormat, double sampleRate, int blockSize);

/** The hosted parameter that stands for one of ours, or nullptr. */
juce::AudioProcessorParameter* findHostedParameter (juce::AudioPluginInstance&, HostFormat,
                                                    const juce::String& kestruneId);
