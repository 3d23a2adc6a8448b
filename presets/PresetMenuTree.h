#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** What the preset menu lists of a folder, as a tree: presets and sub-menus
    of presets, in menu order.  The editor's menu (editor/PresetMenu.h) shows
    this tree and the renderer's --list-presets prints it, so both offer
    exactly the same presets under the same names. */
namespace kestrune::presetmenu
{
/** One item of the menu: a preset, or a sub-menu holding more items. */
struct MenuEntry
{
    juce::String title;             // a preset's file name without extension, or a sub-menu's title
    juce::File file;                // the preset's file; none for a sub-menu
    std::vector<MenuEntry> entries; // a sub-menu's items

    bool isSubMenu() const { return file == juce::File(); }
};

/** True for what the menu offers as a preset: a regular file (or a link to
    one) whose extension is ".kpreset", case ignored.  A named pipe, socket
    or device of that name is no preset: loading it could only wait or fail. */
bool isPresetFile (const juce::File& file);

/** A folder's items, three levels deep, as the menu lists them.

    The folder's entries come in their order (PresetMenuOrder.h).  A preset
    file is an item.  A folder is a sub-menu titled with its name without
    extension, and that name is what is looked up: the sub-menu lists the
    folder's sibling of that name (so "Vol.2" lists "Vol", and nothing
    unless "Vol" exists).  Inside it, a folder again becomes a sub-menu,
    looked up by its name without extension in the first folder; that third
    level lists its preset files only, and the folders below it are not
    entered.  A sub-menu is listed even when it holds no preset; anything
    else is skipped. */
std::vector<MenuEntry> listFolder (const juce::File& folder, bool foldersFirst);
} // namespace kestrune::presetmenu
