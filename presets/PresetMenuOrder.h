#pragma once

#include <juce_core/juce_core.h>

/** How the preset library is listed: its three sections, the preset file
    extension and the order of a folder's entries.  The editor's preset menu
    (editor/PresetMenu.h) shows the library in this order, and the renderer
    lists and finds presets by it, so both name the same preset the same way. */
namespace kestrune::presetmenu
{
inline const juce::String presetExtension (".kpreset");

/** The menu's three sections in menu order: the preset folder each lists
    (its kind, as presetFolder numbers them), its heading, and whether its
    folders come before its presets. */
struct Section
{
    int kind;
    const char* heading;
    bool foldersFirst;
};

inline constexpr Section sections[] = {
    { 1, "USER PRESETS:", true },
    { 0, "KESTRUNE PRESETS:", true },
    // Designers name their folders to sit among their presets.
    { 2, "DESIGNER PRESETS:", false },
};

/** Orders two entries of a folder as people expect ("Preset 2" before
    "Preset 10", case ignored), with folders first when asked. */
int compareEntries (const juce::File& a, const juce::File& b, bool foldersFirst);

/** A folder's visible files and folders, not recursive, in that order. */
juce::Array<juce::File> sortedChildren (const juce::File& folder, bool foldersFirst);
} // namespace kestrune::presetmenu
