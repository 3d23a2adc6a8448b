#pragma once

#include <juce_core/juce_core.h>

/** The three preset folders, by kind: 0 Factory (delivered with the
    plug-in), 1 User (where the user saves), 2 Designer (from sound
    designers); an empty path if there is none.

    On Windows (and macOS) all three lie under the machine-wide application
    data folder, "Kestrune DSP, LLC/KestruneNebulastride/Presets/<kind>".
    On Linux that folder is /opt, which an ordinary user cannot write, so a
    user could never save a preset there: the User folder lies under the
    user's own application data folder (~/.config), and Factory and Designer
    are read from the machine-wide folder where it exists (a system-wide
    install) and from the user's folder otherwise. */
juce::File presetFolder (int kind);

namespace kestrune::presetFolders
{
/** The folder names of the three kinds, in kind order. */
constexpr const char* kindNames[] = { "Factory", "User", "Designer" };

/** Below an application data folder: "Kestrune DSP, LLC/KestruneNebulastride/Presets". */
juce::String relativePath();

/** presetFolder's choice for Linux, from the two base folders it looks in
    (the machine-wide and the user's application data folders). */
juce::File linuxFolder (int kind, const juce::File& machineBase, const juce::File& userBase);

/** presetFolder's choice elsewhere: every kind under the machine-wide base. */
juce::File machineWideFolder (int kind, const juce::File& machineBase);
} // namespace kestrune::presetFolders
