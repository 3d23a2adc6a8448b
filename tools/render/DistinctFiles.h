#pragma once

#include "OutputPlaces.h"

#include "core/SettingsFileRead.h"

#include <optional>
#include <vector>

/** No output may be an input or another output.

    An output replaces what stands at its place; if that is a file the
    command reads (the take being rendered, the state restored, the preset
    loaded), the user's file is gone, and if two outputs share a place, the
    second silently replaces the first.  Names say little about this: a
    link, "..", a second hard link, /proc/self/fd/N or /dev/stdout lead to
    the same file by another name, and on Windows a name in other case does.
    So files are compared by what the system says they are: their device
    and number (FileIdentity), and for an output not made yet, its folder's
    identity and its name there.  Standard output is the file or pipe that
    descriptor 1 is, however it is named.

    The comparison comes before anything is read or rendered.
*/
namespace DistinctFiles
{
/** One file of the command, as compared and as the message names it. */
struct File
{
    juce::String role; // "the input", "the state of --state-in", "the output", "--state-out", ...
    juce::String name; // quoted, as messages name it

    /** What is there; none for an output not made yet. */
    std::optional<kestrune::settingsfile::FileIdentity> identity;

    /** An output not made yet: its folder and its name there. */
    std::optional<kestrune::settingsfile::FileIdentity> folder;
    NativePaths::Path nameInFolder;
};

/** A file that is read, by the identity of what was opened. */
File input (const juce::String& role, const juce::String& name, const kestrune::settingsfile::FileIdentity& identity);

/** A place that is written (OutputPlaces::resolve), by what stands there now. */
File output (const juce::String& role, const OutputPlaces::Place& place);

/** Ok if no output is an input or another output; if one is, which, in one
    line. */
juce::Result check (const std::vector<File>& inputs, const std::vector<File>& outputs);
} // namespace DistinctFiles
