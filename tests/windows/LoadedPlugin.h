#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** A plug-in binary loaded through the framework's hosting, as a Windows
    host loads it: a ".dll" as a VST 2, a ".vst3" bundle as a VST3.  The
    format objects live as long as the instance, which is destroyed first. */
struct LoadedPlugin
{
    std::unique_ptr<juce::AudioPluginFormatManager> formats;
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;

    ~LoadedPlugin() { instance.reset(); }
};

/** Loads the plug-in at `file`, its buses on at 2 in / 2 out; on failure the
    instance is null and `error` says why. */
std::unique_ptr<LoadedPlugin> loadPlugin (const juce::File& file, double sampleRate, int blockSize,
                                          juce::String& error);

/** "VST" or "VST3", by the file's extension. */
juce::String formatOfFile (const juce::File& file);
