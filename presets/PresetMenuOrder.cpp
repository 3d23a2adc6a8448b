#include "presets/PresetMenuOrder.h"

namespace kestrune::presetmenu
{
namespace
{
struct EntryOrder
{
    bool foldersFirst;

    int compareElements (const juce::File& a, const juce::File& b) const
    {
        return compareEntries (a, b, foldersFirst);
    }
};
} // namespace

int compareEntries (const juce::File& a, const juce::File& b, bool foldersFirst)
{
    if (foldersFirst)
    {
        const bool aIsFolder = a.isDirectory();
        const bool bIsFolder = b.isDirectory();

        if (aIsFolder != bIsFolder)
            return aIsFolder ? -1 : 1;
    }

    return a.getFullPathName().compareNatural (b.getFullPathName(), false);
}

juce::Array<juce::File> sortedChildren (const juce::File& folder, bool foldersFirst)
{
    auto children = folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*");
    EntryOrder order { foldersFirst };
    children.sort (order, true);
    return children;
}
} // namespace kestrune::presetmenu
