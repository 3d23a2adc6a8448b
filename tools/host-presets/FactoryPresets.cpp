#include "FactoryPresets.h"

#include "core/KestruneNebulastride.h"
#include "presets/PresetClipboard.h"
#include "presets/PresetFiles.h"

#include <algorithm>

namespace kestrune::hostPresets
{
namespace
{
juce::Result presetOf (const juce::File& file, FactoryPreset& preset)
{
    const auto written = juce::parseXML (file);

    if (written == nullptr || ! written->hasAttribute ("presetName"))
        return juce::Result::fail (file.getFullPathName() + " is not a preset");

    // Through the plug-in's own loading, so that what a host applies is what
    // the plug-in makes of the file: values limited, synced delays resolved.
    KestruneNebulastride processor;
    loadPresetFile (processor, file);

    if (processor.getPresetName() != written->getStringAttribute ("presetName"))
        return juce::Result::fail ("the plug-in does not load " + file.getFullPathName());

    preset.bank = file.getParentDirectory().getFileName();
    preset.name = processor.getPresetName();
    const auto element = juce::parseXML (getPresetAsText (processor));

    if (element == nullptr)
        return juce::Result::fail ("the plug-in gives no preset element for " + file.getFullPathName());

    preset.state.reset();
    juce::AudioProcessor::copyXmlToBinary (*element, preset.state);
    return juce::Result::ok();
}
} // namespace

juce::Result readFactoryPresets (const juce::File& root, std::vector<FactoryPreset>& presets)
{
    presets.clear();

    for (const auto& bank : root.findChildFiles (juce::File::findDirectories, false))
    {
        for (const auto& file : bank.findChildFiles (juce::File::findFiles, false, "*.kpreset"))
        {
            FactoryPreset preset;

            if (auto result = presetOf (file, preset); result.failed())
                return result;

            presets.push_back (std::move (preset));
        }
    }

    if (presets.empty())
        return juce::Result::fail ("no presets in " + root.getFullPathName());

    std::sort (presets.begin(), presets.end(), [] (const FactoryPreset& a, const FactoryPreset& b) {
        return a.bank != b.bank ? a.bank < b.bank : a.name < b.name;
    });

    for (size_t i = 1; i < presets.size(); ++i)
        if (presets[i].bank == presets[i - 1].bank && slugOf (presets[i].name) == slugOf (presets[i - 1].name))
            return juce::Result::fail ("two presets in " + presets[i].bank + " are called " + presets[i].name);

    return juce::Result::ok();
}

juce::String slugOf (const juce::String& name)
{
    juce::String slug;
    bool gap = false;

    for (auto c : name.toLowerCase())
    {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');

        if (! keep)
        {
            gap = slug.isNotEmpty();
            continue;
        }

        if (gap)
            slug << '-';

        slug << juce::String::charToString (c);
        gap = false;
    }

    return slug;
}
} // namespace kestrune::hostPresets
