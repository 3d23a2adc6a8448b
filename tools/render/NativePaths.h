#pragma once

#include "core/SettingsFileRead.h"

#include <string>
#include <vector>

/** The names of the files a user gives the renderer, as the system has them.

    On Linux a file name is a string of bytes, whatever their encoding: a
    name made on a system with another locale, or by a program that never
    cared, need not be UTF-8.  The framework's strings would read such a
    name as text and give it back changed, so the renderer opens, creates,
    renames and removes a user's files by the very bytes it was given, and
    turns a name into text only for its messages.

    On Windows a name is UTF-16.  The C runtime's narrow argv holds the
    command line in the ANSI code page, which has no "ü" in some systems and
    no CJK or emoji in any, so the renderer reads the wide command line
    instead, carries each argument as UTF-8 through the parser (WTF-8 for a
    name holding an unpaired surrogate, which Windows allows), and turns it
    back into the UTF-16 it was.
*/
namespace NativePaths
{
using Path = kestrune::settingsfile::NativePath;

/** The name a command-line argument stands for. */
Path fromArgument (const std::string& argument);

/** The native name of a file the framework names (ours, or found by a listing). */
Path fromFile (const juce::File& file);

#if JUCE_WINDOWS
/** The arguments after the program name, from the wide command line, each
    as UTF-8 (WTF-8). */
std::vector<std::string> wideCommandLineArguments();
#endif

/** A name as messages show it: its text where it is valid UTF-8 (on Windows
    UTF-16), every byte that is not as \xNN (\uNNNN for an unpaired surrogate),
    control characters included, so that a message stays on one line. */
juce::String display (const Path& path);

/** The path made absolute against the current folder; ".." and links are
    left for the system to follow, as they lead.  Empty stays empty. */
Path absolute (const Path& path);

/** The folder part of an absolute path and its last component. */
Path folderOf (const Path& path);
Path nameOf (const Path& path);

/** A name in a folder. */
Path childOf (const Path& folder, const char* asciiName);
} // namespace NativePaths
