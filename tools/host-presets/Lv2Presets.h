#pragma once

#include "FactoryPresets.h"

/** The factory presets in the LV2 bundle, where lilv-based hosts list them
    in their own preset menus. */
namespace kestrune::hostPresets
{
/** presets.ttl: one pset:Preset per factory preset, labelled with its name,
    in a pset:Bank named after its folder, holding the state the plug-in's
    LV2 wrapper restores. */
juce::String lv2PresetsTurtle (const std::vector<FactoryPreset>&);

/** The framework's manifest.ttl with every preset declared (hosts find
    presets through the manifest); an earlier declaration is replaced, so the
    build can run this again on a manifest it has already extended. */
juce::String lv2ManifestWithPresets (const juce::String& manifest, const std::vector<FactoryPreset>&);
} // namespace kestrune::hostPresets
