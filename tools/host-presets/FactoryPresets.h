#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The factory presets as hosts receive them: each .kpreset of the factory
    library with the state that a host hands back to the plug-in to apply it.

    The state is the preset element alone (no mix lock, no window size), so
    the plug-in applies it exactly as it applies the preset file.  Shared by
    the LV2 description (presets.ttl) and the VST3 preset files. */
namespace kestrune::hostPresets
{
struct FactoryPreset
{
    juce::String bank; // the folder it lies in: "Rooms"
    juce::String name; // its presetName: "Tiled Bathroom"
    juce::MemoryBlock state;
};

/** Every .kpreset one folder below root, sorted by bank and name.  Fails,
    saying which file, if one is not a preset the plug-in loads or if two in
    one bank share a name. */
juce::Result readFactoryPresets (const juce::File& root, std::vector<FactoryPreset>& presets);

/** Lower case, words joined by '-', nothing but a-z, 0-9 and '-':
    "Ambient Pads" -> "ambient-pads".  For URIs and file names. */
juce::String slugOf (const juce::String& name);
} // namespace kestrune::hostPresets
