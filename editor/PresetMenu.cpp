#include "editor/PresetMenu.h"

namespace kestrune::presetmenu
{
namespace
{
/** Builds the menu while numbering its items: every item's id is the count
    of item texts so far, so preset ids follow the copy, paste and save-as
    items and run in the order of presetFiles. */
class MenuBuilder
{
public:
    explicit MenuBuilder (Contents& c) : contents (c) {}

    void addCommand (const juce::String& text)
    {
        names.add (text);
        contents.menu.addItem (names.size(), text, true, false);
    }

    /** Adds the items of a folder's tree, numbering presets as they come. */
    void addEntries (juce::PopupMenu& menu, const std::vector<MenuEntry>& entries)
    {
        for (const auto& entry : entries)
        {
            if (entry.isSubMenu())
            {
                juce::PopupMenu subMenu;
                addEntries (subMenu, entry.entries);
                menu.addSubMenu (entry.title, subMenu);
            }
            else
            {
                names.add (entry.title);
                contents.presetFiles.add (entry.file);
                menu.addItem (names.size(), entry.title, true, false);
            }
        }
    }

private:
    Contents& contents;
    juce::StringArray names;
};
} // namespace

Contents build (const juce::File& userFolder, const juce::File& factoryFolder, const juce::File& designerFolder)
{
    Contents contents;
    MenuBuilder builder (contents);

    builder.addCommand ("Copy to clipboard");
    builder.addCommand ("Paste from clipboard");
    builder.addCommand ("Save as...");

    const juce::File folderOfKind[] = { factoryFolder, userFolder, designerFolder };

    for (const auto& section : sections)
    {
        contents.menu.addSeparator();
        contents.menu.addSectionHeader (section.heading);
        builder.addEntries (contents.menu, listFolder (folderOfKind[section.kind], section.foldersFirst));
    }

    return contents;
}

int step (int currentIndex, int numPresets, int direction) noexcept
{
    if (direction < 0)
    {
        const int i = currentIndex - 1;
        return i < 0 ? numPresets - 1 : i;
    }

    const int i = currentIndex + 1;
    return i > numPresets - 1 ? 0 : i;
}

SaveTarget saveTarget (const juce::File& chosenFile)
{
    SaveTarget target { chosenFile.getFileNameWithoutExtension(), chosenFile };

    if (target.name.length() > maximumNameLength)
    {
        target.name = target.name.substring (0, maximumNameLength - 1);
        target.file = chosenFile.getParentDirectory().getChildFile (target.name + presetExtension);
    }

    target.file = target.file.withFileExtension (presetExtension);
    return target;
}
} // namespace kestrune::presetmenu
