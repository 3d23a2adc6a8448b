#include "LoadedPlugin.h"

juce::String formatOfFile (const juce::File& file)
{
    return file.hasFileExtension (".vst3") ? "VST3" : "VST";
}

namespace
{
/** The file a Windows VST3 host loads: in a bundle, the module for this
    architecture (Contents/x86_64-win/<name>.vst3).  The framework's hosting
    of this version loads the path it is given as a DLL, so the bundle is
    opened here as the VST3 bundle layout says. */
juce::File moduleToLoad (const juce::File& file)
{
    if (file.isDirectory() && file.hasFileExtension (".vst3"))
        return file.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (file.getFileName());

    return file;
}
} // namespace

std::unique_ptr<LoadedPlugin> loadPlugin (const juce::File& file, double sampleRate, int blockSize,
                                          juce::String& error)
{
    auto loaded = std::make_unique<LoadedPlugin>();
    loaded->formats = std::make_unique<juce::AudioPluginFormatManager>();
    loaded->formats->addDefaultFormats();

    juce::AudioPluginFormat* format = nullptr;

    for (auto* candidate : loaded->formats->getFormats())
        if (candidate->getName() == formatOfFile (file))
            format = candidate;

    if (format == nullptr)
    {
        error = "this host has no " + formatOfFile (file) + " format";
        return loaded;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, moduleToLoad (file).getFullPathName());

    if (found.size() != 1)
    {
        error = juce::String (found.size()) + " plug-ins found in " + file.getFullPathName();
        return loaded;
    }

    loaded->description = *found.getFirst();
    loaded->instance = format->createInstanceFromDescription (loaded->description, sampleRate, blockSize, error);

    if (loaded->instance == nullptr)
        return loaded;

    // What a host does before it plays: the stereo buses on.
    auto layout = loaded->instance->getBusesLayout();

    for (auto& set : layout.inputBuses)
        set = juce::AudioChannelSet::stereo();

    for (auto& set : layout.outputBuses)
        set = juce::AudioChannelSet::stereo();

    if (! loaded->instance->setBusesLayout (layout))
    {
        error = "the plug-in refused the stereo layout";
        loaded->instance.reset();
    }

    return loaded;
}
