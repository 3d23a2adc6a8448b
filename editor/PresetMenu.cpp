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

    void addPreset (juce::PopupMenu& menu, const juce::File& file)
    {
        names.add (file.getFileNameWithoutExtension());
        contents.presetFiles.add (file);
        menu.addItem (names.size(), names[names.size() - 1], true, false);
    }

    /** Lists a folder: its presets, and its sub-folders as sub-menus of
        presets and of one more level of sub-folders. A folder is looked up
        by its name without extension, so "Vol.2" lists the folder "Vol". */
    void listFolder (juce::PopupMenu& menu, const juce::File& folder, bool foldersFirst)
    {
        for (const auto& entry : sortedChildren (folder, foldersFirst))
        {
            if (entry.isDirectory())
            {
                const auto title = entry.getFileNameWithoutExtension();
                const auto secondLevel = folder.getChildFile (title);

                if (secondLevel.exists())
                    menu.addSubMenu (title, listSecondLevel (entry, secondLevel, foldersFirst));
            }
            else if (entry.hasFileExtension (presetExtension))
            {
                addPreset (menu, entry);
            }
        }
    }

private:
    juce::PopupMenu listSecondLevel (const juce::File& entry, const juce::File& folder, bool foldersFirst)
    {
        juce::PopupMenu subMenu;

        for (const auto& child : sortedChildren (folder, foldersFirst))
        {
            const auto title = child.getFileNameWithoutExtension();
            const auto thirdLevel = entry.getChildFile (title);

            if (child.isDirectory() && thirdLevel.exists())
            {
                // The deepest level lists presets only; its folders are not entered.
                juce::PopupMenu innerMenu;
                for (const auto& file : sortedChildren (thirdLevel, foldersFirst))
                    if (file.hasFileExtension (presetExtension))
                        addPreset (innerMenu, file);

                subMenu.addSubMenu (title, innerMenu);
            }
            else if (child.hasFileExtension (presetExtension))
            {
                addPreset (subMenu, child);
            }
        }

        return subMenu;
    }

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
        builder.listFolder (contents.menu, folderOfKind[section.kind], section.foldersFirst);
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
