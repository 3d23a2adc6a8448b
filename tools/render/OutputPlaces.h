#pragma once

#include "NativePaths.h"

#include <juce_core/juce_core.h>

/** The places a command writes to (OUT.wav, --state-out, --save-preset):
    what stands there, how it is written, and whether it can be, found out
    before anything is rendered or written: a render whose result could not
    be saved is not worth its time, and an output written before another one
    fails would leave half of what was asked for.

    A place is written, never replaced, unless it is a regular file.  A
    regular file (or nothing yet) is written under a temporary name beside it
    and renamed over it when complete and proven (ReplacementFile.h), so that
    a failed or interrupted command leaves the earlier file as it was.  A
    symbolic link is followed: the file it leads to is written so, and the
    link stays a link.  A named pipe, a character device (a terminal,
    /dev/null) and standard output are written straight into, front to back:
    renaming a file over /dev/null would replace the system's own node, and
    a reader at the end of a pipe only ever sees what is written into the
    pipe.  Anything else (a folder, a block device, a socket) is refused.

    What counts as read-only, for a regular file: a file that this user may
    not write, and one that no one may write by its permission bits
    (chmod a-w; on Windows, the read-only attribute).  The second holds for
    root too, who may write anything: the permission bits are how a user
    marks a file as one to keep, and renaming a new file over an old one
    needs no permission on the old one at all.  So a file marked read-only is
    replaced only when asked (--force), by anyone.

    Places are named by the very names the user gave (NativePaths.h).
*/
namespace OutputPlaces
{
/** Where one output goes, and how it is written there. */
struct Place
{
    enum class Kind
    {
        file,  // a regular file, or nothing yet: replaced through a temporary file
        stream // a named pipe, a character device or standard output: written straight into
    };

    Kind kind = Kind::file;

    /** file: the regular file to create or replace (for a symbolic link,
        the one it finally leads to), absolute; stream: the path to open for
        writing, empty for standard output. */
    NativePaths::Path path;

    bool isStandardOutput = false;

    /** --force was given: a read-only file may be replaced. */
    bool replaceReadOnly = false;

    /** How messages name it: its path in quotes, or "standard output". */
    juce::String describe() const;
};

/** Standard output, which "-" names on the command line. */
Place standardOutput();

/** What stands at a path, and so how an output is written there; if it
    cannot be written there at all (a folder, a block device, a socket, a
    symbolic link in a loop, a name too long, a folder in its path that is a
    file), why, in one line. */
juce::Result resolve (const NativePaths::Path& named, Place& place);

/** Ok if the output can be written there, replacing a read-only file only
    if place.replaceReadOnly; if not, why, in one line.

    For a file:
    - its folder is missing or is a file, or this user cannot create files
      in it (tried with a temporary file, as the writers themselves work,
      which answers for every user, root included, and every kind of file
      system);
    - it exists and is read-only, and replaceReadOnly is false;
    - it exists and is immutable or append-only (chattr +i, +a): then not
      even root can replace it, --force or not.
    For a stream: it cannot be opened for writing by this user; standard
    output is closed, or (for binary output) a terminal. */
juce::Result check (const Place& place, bool isBinary);
} // namespace OutputPlaces
