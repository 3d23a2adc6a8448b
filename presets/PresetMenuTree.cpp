/*
 * Builds the preset menu's tree by reading the disk afresh on each call. listFolder walks the
 * first level and hands each folder to listSecondLevel, which hands its own folders to
 * listThirdLevel, where the descent ends. The order comes from sortedChildren at each level, and
 * entries are appended in that order.
 */
#include "presets/PresetMenuTree.h"

#include "core/SettingsFileRead.h"
#include "presets/PresetMenuOrder.h"

namespace kestrune::presetmenu
{
namespace
{
MenuEntry presetEntry (const juce::File& file)
{
    return { file.getFileNameWithoutExtension(), file, {} };
}

MenuEntry subMenu (const juce::String& title, std::vector<MenuEntry> entries)
{
    // The default File is what isSubMenu() tests, so a sub-menu with no entries still counts as
    // one.
    return { title, {}, std::move (entries) };
}

/** The deepest level: its preset files only. */
std::vector<MenuEntry> listThirdLevel (const juce::File& folder, bool foldersFirst)
{
    std::vector<MenuEntry> entries;

    // Folders fail isPresetFile here, which bounds the depth even if links form a loop.
    for (const auto& file : sortedChildren (folder, foldersFirst))
        if (isPresetFile (file))
            entries.push_back (presetEntry (file));

    return entries;
}

/** The second level lists `folder`, the sibling that the first-level entry
    `entry` is looked up as; its folders are looked up inside `entry`. */
std::vector<MenuEntry> listSecondLevel (const juce::File& entry, const juce::File& folder, bool foldersFirst)
{
    std::vector<MenuEntry> entries;

    for (const auto& child : sortedChildren (folder, foldersFirst))
    {
        const auto title = child.getFileNameWithoutExtension();
        // With entry "Vol.2" and folder "Vol", a child "Vol/Soft.1" is looked up as "Vol.2/Soft".
        const auto thirdLevel = entry.getChildFile (title);

        if (child.isDirectory() && thirdLevel.exists())
            entries.push_back (subMenu (title, listThirdLevel (thirdLevel, foldersFirst)));
        else if (isPresetFile (child))
            entries.push_back (presetEntry (child));
    }

    return entries;
}
} // namespace

bool isPresetFile (const juce::File& file)
{
    // The extension is tested first, so other names cost no file check.
    return file.hasFileExtension (presetExtension) && settingsfile::isRegularFile (file);
}

std::vector<MenuEntry> listFolder (const juce::File& folder, bool foldersFirst)
{
    std::vector<MenuEntry> entries;

    for (const auto& entry : sortedChildren (folder, foldersFirst))
    {
        if (entry.isDirectory())
        {
            const auto title = entry.getFileNameWithoutExtension();
            // For a name without a dot this is the entry itself.
            const auto secondLevel = folder.getChildFile (title);

            if (secondLevel.exists())
                entries.push_back (subMenu (title, listSecondLevel (entry, secondLevel, foldersFirst)));
        }
        else if (isPresetFile (entry))
        {
            entries.push_back (presetEntry (entry));
        }
    }

    return entries;
}
} // namespace kestrune::presetmenu
