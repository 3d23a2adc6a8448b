#include "presets/PresetFolders.h"

namespace kestrune::presetFolders
{
namespace
{
bool isKind (int kind) noexcept
{
    return kind >= 0 && kind < (int) std::size (kindNames);
}

juce::File folderBelow (const juce::File& base, int kind)
{
    // getChildFile accepts the forward slashes on every platform.
    return base.getChildFile (relativePath() + "/" + kindNames[kind]);
}
} // namespace

juce::String relativePath()
{
    return "Kestrune DSP, LLC/KestruneNebulastride/Presets";
}

juce::File machineWideFolder (int kind, const juce::File& machineBase)
{
    if (! isKind (kind) || ! machineBase.isDirectory())
        return {};

    return folderBelow (machineBase, kind);
}

juce::File linuxFolder (int kind, const juce::File& machineBase, const juce::File& userBase)
{
    if (! isKind (kind))
        return {};

    if (kind != 1 && machineBase.isDirectory())
        if (const auto installed = folderBelow (machineBase, kind); installed.isDirectory())
            return installed;

    // The user's folder need not exist yet (a fresh account has no
    // ~/.config): the editor creates the preset folders with their parents.
    if (userBase.getFullPathName().isEmpty() || ! userBase.getParentDirectory().isDirectory())
        return {};

    return folderBelow (userBase, kind);
}
} // namespace kestrune::presetFolders

juce::File presetFolder (int kind)
{
    using namespace kestrune::presetFolders;
    const auto machineBase = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);

#if JUCE_LINUX || JUCE_BSD
    return linuxFolder (kind, machineBase, juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
#else
    return machineWideFolder (kind, machineBase);
#endif
}
