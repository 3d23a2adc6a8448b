#include "PresetLibrary.h"

#include "Quoted.h"

#include "presets/PresetFolders.h"
#include "presets/PresetMenuOrder.h"
#include "presets/PresetMenuTree.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <sys/stat.h>
#endif

namespace PresetLibrary
{
namespace
{
/** The presets of a folder's menu tree in menu order, each with the titles
    of the sub-menus it is in. */
void collect (const std::vector<kestrune::presetmenu::MenuEntry>& entries, const juce::String& kind, const juce::String& subFolder,
              std::vector<Preset>& presets)
{
    for (const auto& entry : entries)
    {
        if (entry.isSubMenu())
            collect (entry.entries, kind, subFolder + (subFolder.isEmpty() ? "" : "/") + entry.title, presets);
        else
            presets.push_back ({ kind, subFolder, entry.title, entry.file });
    }
}

/** Whether a path leads to anything (links followed), by its native name. */
bool existsAt (const NativePaths::Path& path)
{
#if JUCE_WINDOWS
    return ::GetFileAttributesW (path.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat status
    {};
    return ::stat (path.c_str(), &status) == 0;
#endif
}

juce::StringArray componentsOf (const juce::String& path)
{
    juce::StringArray components;
    components.addTokens (path, "/", {});
    components.removeEmptyStrings();
    return components;
}

/** Whether the name's components are the last ones of the preset's kind,
    sub-folders and name, case ignored. */
bool isNamedBy (const Preset& preset, const juce::StringArray& nameComponents)
{
    auto components = componentsOf (preset.folder());
    components.add (preset.name);

    if (nameComponents.isEmpty() || nameComponents.size() > components.size())
        return false;

    const auto offset = components.size() - nameComponents.size();

    for (int i = 0; i < nameComponents.size(); ++i)
        if (! components[offset + i].equalsIgnoreCase (nameComponents[i]))
            return false;

    return true;
}
} // namespace

juce::String Preset::folder() const
{
    return subFolder.isEmpty() ? kind : kind + "/" + subFolder;
}

std::vector<Preset> list (const juce::File& factoryFolder, const juce::File& userFolder, const juce::File& designerFolder)
{
    const juce::File folderOfKind[] = { factoryFolder, userFolder, designerFolder };
    std::vector<Preset> presets;

    for (const auto& section : kestrune::presetmenu::sections)
        if (folderOfKind[section.kind] != juce::File())
            collect (kestrune::presetmenu::listFolder (folderOfKind[section.kind], section.foldersFirst),
                     kestrune::presetFolders::kindNames[section.kind], {}, presets);

    return presets;
}

std::vector<Preset> listInstalled()
{
    return list (presetFolder (0), presetFolder (1), presetFolder (2));
}

std::vector<Preset> find (const std::vector<Preset>& presets, const juce::String& name)
{
    auto withoutExtension = name;

    if (withoutExtension.endsWithIgnoreCase (kestrune::presetmenu::presetExtension))
        withoutExtension = withoutExtension.dropLastCharacters (kestrune::presetmenu::presetExtension.length());

    const auto nameComponents = componentsOf (withoutExtension);
    std::vector<Preset> found;

    for (const auto& preset : presets)
        if (isNamedBy (preset, nameComponents))
            found.push_back (preset);

    return found;
}

juce::Result locate (const NativePaths::Path& asFile, const juce::String& name, NativePaths::Path& preset, juce::StringArray& fits)
{
    preset = asFile;

    if (existsAt (asFile))
        return juce::Result::ok();

    const auto found = find (listInstalled(), name);

    if (found.size() == 1)
    {
        preset = NativePaths::fromFile (found.front().file);
        return juce::Result::ok();
    }

    if (found.empty())
        return juce::Result::fail ("cannot read the preset " + quoted (name)
                                   + ": no such file, and no installed preset of that name (see --list-presets)");

    for (const auto& fit : found)
        fits.add (fit.folder() + "/" + fit.name + ": " + quoted (fit.file));

    return juce::Result::fail ("the preset name " + quoted (name) + " fits " + juce::String ((int) found.size())
                               + " installed presets; name one with its folders, or by its path:");
}
} // namespace PresetLibrary
