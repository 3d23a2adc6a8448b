#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** Reading a preset file or a saved state that someone named: a file in a
    preset folder, a --preset or --state-in of the renderer.

    Such a name can lead anywhere: to a named pipe that blocks whoever opens
    or reads it until some other program writes, to /dev/zero, which never
    ends, or to a recording of a hundred megabytes.  A preset or a state is
    well under a kilobyte, so only a regular file of sane size is read, and
    the reading itself is bounded: the file is opened without waiting, asked
    what it is through the opened descriptor (so that nothing can be swapped
    in between the question and the read), and never read beyond the limit,
    even if it grows while it is read.
*/
namespace kestrune::settingsfile
{
/** The most a preset file or a saved state may hold. */
constexpr juce::int64 maxSize = 1 << 20;

/** A file's name as the system takes it: on Linux the bytes themselves,
    whatever their encoding; on Windows UTF-16. */
#if JUCE_WINDOWS
using NativePath = std::wstring;
#else
using NativePath = std::string;
#endif

/** The native name of a file the framework names (UTF-8 on Linux). */
NativePath nativePathOf (const juce::File& file);

/** What makes two names one file: the device it is on and its number there
    (Linux: st_dev and st_ino; Windows: the volume's serial number and the
    file index), the same through links, "..", hard links and, on Windows,
    a name that differs in case. */
struct FileIdentity
{
    juce::uint64 device = 0, file = 0;

    bool operator== (const FileIdentity& other) const noexcept { return device == other.device && file == other.file; }
    bool operator!= (const FileIdentity& other) const noexcept { return ! operator== (other); }
};

/** Reads a whole regular file of at most maxBytes into `contents`, without
    ever waiting for another program.  On failure `contents` is left empty
    and the result's message says why, in words that read on from "cannot
    read 'NAME': " ("no such file", "it is a named pipe, not a file", "it is
    larger than 1 MiB (115343360 bytes)", the system's reason). */
juce::Result readRegularFile (const NativePath& path, juce::int64 maxBytes, juce::MemoryBlock& contents);

/** The same, telling also which file was read: the one that was opened and
    read, whatever its name leads to by now. */
juce::Result readRegularFile (const NativePath& path, juce::int64 maxBytes, juce::MemoryBlock& contents, FileIdentity& identity);

/** The same for a file the framework names, with the limit of a preset or state. */
juce::Result readRegularFile (const juce::File& file, juce::MemoryBlock& contents);

/** Whether a file the framework names is a regular file, or a link to one,
    asked without opening it (a named pipe would make an open wait): what a
    list of presets may offer.  Reading it is still readRegularFile's
    business, since the answer may change before then. */
bool isRegularFile (const juce::File& file);

/** "1 MiB", "512 KiB", "300 bytes": a limit as a person reads it. */
juce::String describeSize (juce::int64 bytes);
} // namespace kestrune::settingsfile
