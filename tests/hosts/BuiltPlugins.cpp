#include "BuiltPlugins.h"
#include "PluginLocations.h"

#include <dlfcn.h>

namespace
{
/** What the host is pointed at: the VST3 and LV2 bundle folders, the VST 2
    shared object itself. */
juce::File bundleOf (HostFormat format)
{
    switch (format)
    {
        case HostFormat::vst3: return pluginUnderTest().vst3Bundle;
        case HostFormat::lv2: return pluginUnderTest().lv2Bundle;
        case HostFormat::vst2: return pluginUnderTest().vst2Binary;
    }

    return {};
}

juce::File binaryOf (HostFormat format)
{
    switch (format)
    {
        case HostFormat::vst3: return pluginUnderTest().vst3Binary;
        case HostFormat::lv2: return pluginUnderTest().lv2Binary;
        case HostFormat::vst2: return pluginUnderTest().vst2Binary;
    }

    return {};
}

/** JUCE's hosting reports a binary that cannot be opened only as "no plug-in
    found"; the dynamic loader knows why (typically an undefined symbol that
    the linker let through because a shared object may leave symbols open). */
juce::String loaderVerdict (const juce::File& binary)
{
    if (! binary.existsAsFile())
        return "the binary " + binary.getFullPathName() + " does not exist";

    if (auto* handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL))
    {
        dlclose (handle);
        return "the dynamic loader opens " + binary.getFullPathName() + " without complaint";
    }

    return juce::String ("the dynamic loader refuses it: ") + juce::String (dlerror());
}

std::unique_ptr<juce::AudioPluginFormat> createFormat (HostFormat format)
{
    switch (format)
    {
        case HostFormat::vst3: return std::make_unique<juce::VST3PluginFormat>();
        case HostFormat::vst2: return std::make_unique<juce::VSTPluginFormat>();
        case HostFormat::lv2: break;
    }

    return std::make_unique<juce::LV2PluginFormat>();
}

/** Finds the plug-in's description in the built bundle, or says why not. */
std::unique_ptr<juce::PluginDescription> describe (juce::AudioPluginFormat& hostFormat,
                                                   HostFormat format, juce::String& error)
{
    const auto bundle = bundleOf (format);

    if (! bundle.exists())
    {
        error = "the bundle " + bundle.getFullPathName() + " does not exist";
        return nullptr;
    }

    juce::OwnedArray<juce::PluginDescription> found;

    if (format != HostFormat::lv2)
    {
        hostFormat.findAllTypesForFile (found, bundle.getFullPathName());
    }
    else if (pluginUnderTest().lv2FromSystemFolders)
    {
        // The installed package: found by URI among the bundles of the system
        // folders, which the host loads by itself, as a user's host does.
        hostFormat.findAllTypesForFile (found, KESTRUNE_LV2_URI);

        if (found.isEmpty())
        {
            error = "no plug-in with the URI " KESTRUNE_LV2_URI " in the system LV2 folders; "
                  + loaderVerdict (binaryOf (format));
            return nullptr;
        }
    }
    else
    {
        // LV2 plug-ins are found by URI in the host's world of loaded bundles.
        // The main program keeps ~/.lv2 out of that world; a copy installed in
        // a system folder would still win over the build (lilv ignores a
        // second bundle with the same URI), so refuse to test in that case.
        hostFormat.findAllTypesForFile (found, KESTRUNE_LV2_URI);

        if (! found.isEmpty())
        {
            error = "an installed copy of " KESTRUNE_LV2_URI " in a system LV2 folder would shadow the build";
            return nullptr;
        }

        const auto urisSeen = hostFormat.searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()),
                                                                false, false);
        hostFormat.findAllTypesForFile (found, KESTRUNE_LV2_URI);

        if (found.isEmpty())
        {
            error = "no plug-in with the URI " KESTRUNE_LV2_URI " in " + bundle.getFullPathName()
                  + " (the host sees: " + urisSeen.joinIntoString (", ") + ")";
            return nullptr;
        }
    }

    if (found.size() != 1)
    {
        error = "expected one plug-in in " + bundle.getFullPathName() + ", found " + juce::String (found.size())
              + "; " + loaderVerdict (binaryOf (format));
        return nullptr;
    }

    return std::make_unique<juce::PluginDescription> (*found.getFirst());
}
} // namespace

juce::String formatName (HostFormat format)
{
    switch (format)
    {
        case HostFormat::vst3: return "VST3";
        case HostFormat::lv2: return "LV2";
        case HostFormat::vst2: return "VST2";
    }

    return {};
}

juce::String hostParameterId (HostFormat format, const juce::String& kestruneId)
{
    if (format == HostFormat::vst3)
    {
        const auto vstParamId = static_cast<juce::uint32> (kestruneId.hashCode()) & 0x7fffffffu;
        return juce::String (vstParamId);
    }

    if (format == HostFormat::vst2)
        return kestruneId;

    return juce::String ("des:") + KESTRUNE_LV2_URI + ":" + kestruneId;
}

HostedPlugin loadBuiltPlugin (HostFormat format, double sampleRate, int blockSize)
{
    HostedPlugin hosted;
    hosted.formats = std::make_unique<juce::AudioPluginFormatManager>();

    auto hostFormat = createFormat (format);
    auto* formatPointer = hostFormat.get();
    hosted.formats->addFormat (hostFormat.release());

    const auto description = describe (*formatPointer, format, hosted.error);

    if (description == nullptr)
        return hosted;

    hosted.instance = hosted.formats->createPluginInstance (*description, sampleRate, blockSize, hosted.error);

    if (hosted.instance == nullptr)
        hosted.error = "createPluginInstance failed: " + hosted.error + "; " + loaderVerdict (binaryOf (format));

    return hosted;
}

HostedPlugin loadPreparedPlugin (HostFormat format, double sampleRate, int blockSize)
{
    auto hosted = loadBuiltPlugin (format, sampleRate, blockSize);

    if (hosted.instance != nullptr)
    {
        // Hosted plug-ins start with their buses off; hosts switch them on.
        hosted.instance->enableAllBuses();
        hosted.instance->prepareToPlay (sampleRate, blockSize);
    }

    return hosted;
}

juce::AudioProcessorParameter* findHostedParameter (juce::AudioPluginInstance& instance, HostFormat format,
                                                    const juce::String& kestruneId)
{
    const auto wanted = hostParameterId (format, kestruneId);

    for (auto* parameter : instance.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if ((format == HostFormat::vst2 ? hosted->getName (1024) : hosted->getParameterID()) == wanted)
                return parameter;

    return nullptr;
}
