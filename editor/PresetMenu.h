#pragma once

#include "presets/PresetMenuOrder.h"
#include "presets/PresetMenuTree.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The preset menu's contents and the arithmetic of stepping and saving,
    kept apart from the editor so that they work on any folder tree. */
namespace kestrune::presetmenu
{
constexpr int copyId = 1;
constexpr int pasteId = 2;
constexpr int saveAsId = 3;
/** The preset at position k of the file list has the item id k + 4. */
constexpr int firstPresetId = 4;

constexpr int maximumNameLength = 32;

/** The menu and, in menu order, the preset file behind each preset item. */
struct Contents
{
    juce::PopupMenu menu;
    juce::Array<juce::File> presetFiles;
};

/** Copy, paste and save-as, then the User, Factory and Designer sections,
    each the tree of its folder (listFolder in presets/PresetMenuTree.h):
    three levels deep, preset files only; a missing folder lists nothing. */
Contents build (const juce::File& userFolder, const juce::File& factoryFolder, const juce::File& designerFolder);

/** The index the previous (direction -1) or next (+1) arrow goes to; it wraps
    around at both ends of a list of numPresets files. */
int step (int currentIndex, int numPresets, int direction) noexcept;

/** Where "Save as..." writes and under which preset name: a name longer than
    32 characters is cut to its first 31, and the file named after it. */
struct SaveTarget
{
    juce::String name;
    juce::File file;
};
SaveTarget saveTarget (const juce::File& chosenFile);
} // namespace kestrune::presetmenu
