#pragma once

#include "NativeDescriptors.h"
#include "NativePaths.h"

#include <functional>
#include <memory>

/** The input WAV file (IN), opened by the name the user gave.

    It is opened without waiting (a named pipe would otherwise block the
    open until some program opens it for writing) and asked what it is
    through the open descriptor, so that the file compared with the outputs
    is the very one read.  A regular file is read as a file; a named pipe
    (or /dev/stdin when standard input is a pipe) is read to its end first,
    with a note when nothing arrives for a while, and then as a file holding
    what came through it (PipeSpool.h).  Anything else (a folder, a device,
    a socket) is refused before a byte is read.
*/
namespace InputFiles
{
class Opened
{
public:
    /** The name as given, made absolute. */
    NativePaths::Path path;

    kestrune::settingsfile::FileIdentity identity;
    bool isPipe = false;

    /** How messages name it: its path in quotes. */
    juce::String describe() const;

    /** The stream to read it from, once; for a pipe, once the pipe has
        ended (PipeSpool.h), and `tell` hears of a wait.  If it cannot be
        read, why in one line. */
    juce::Result takeStream (const std::function<void (const juce::String&)>& tell, std::unique_ptr<juce::InputStream>& stream);

private:
    friend juce::Result open (const NativePaths::Path&, Opened&);
    NativeDescriptors::Owned descriptor;
};

/** Opens IN, reading nothing yet; if it cannot be read, why in one line. */
juce::Result open (const NativePaths::Path& path, Opened& opened);
} // namespace InputFiles
