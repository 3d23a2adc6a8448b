#pragma once

#include "NativePaths.h"

#include <juce_core/juce_core.h>

#include <vector>

/** The presets installed in the plug-in's preset folders (presetFolder in
    presets/PresetFolders.h), as the renderer lists them (--list-presets)
    and finds them by name (--preset NAME). */
namespace PresetLibrary
{
struct Preset
{
    juce::String kind;      // "User", "Factory" or "Designer"
    juce::String subFolder; // the sub-menus it is in, '/' between levels; empty at the section's top
    juce::String name;      // the file's name without ".kpreset", as the menu shows it
    juce::File file;

    /** "Factory/Halls": the kind and the sub-folder. */
    juce::String folder() const;
};

/** Every preset that the plug-in's preset menu offers for the folders of
    the three kinds (in presetFolder's kind order: Factory, User, Designer),
    in the menu's order: the User, Factory and Designer sections, each the
    menu's tree of its folder (presets/PresetMenuTree.h), so no more and no
    fewer presets than the menu shows, under the same sub-menus. */
std::vector<Preset> list (const juce::File& factoryFolder, const juce::File& userFolder, const juce::File& designerFolder);

/** The same for the folders the plug-in itself reads. */
std::vector<Preset> listInstalled();

/** The presets a name stands for: a file name without ".kpreset", case
    ignored, which may be preceded by its folders ("Halls/Concert Hall",
    "Factory/Halls/Concert Hall"); a ".kpreset" at its end is ignored. */
std::vector<Preset> find (const std::vector<Preset>& presets, const juce::String& name);

/** The preset file that --preset names: `asFile` (an absolute path) if
    something exists there (a file as given), otherwise the one installed
    preset that `name` stands for.  If none does, or several, why in one
    line; several are also added to `fits`, each with its folder and path. */
juce::Result locate (const NativePaths::Path& asFile, const juce::String& name, NativePaths::Path& preset, juce::StringArray& fits);
} // namespace PresetLibrary
