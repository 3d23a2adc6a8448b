#pragma once

#include <juce_core/juce_core.h>

/** The places a command writes to (OUT.wav, --state-out, --save-preset),
    checked before anything is rendered or written: a render whose result
    could not be saved is not worth its time, and an output written before
    another one fails would leave half of what was asked for.

    What counts as read-only: a file that this user may not write, and one
    that no one may write by its permission bits (chmod a-w).  The second
    holds for root too, who may write anything: the permission bits are how
    a user marks a file as one to keep, and the renderer replaces files by
    renaming a new one over them, which needs no permission on the file at
    all.  So a file marked read-only is replaced only when asked (--force),
    by anyone.
*/
namespace OutputPlaces
{
/** Ok if the file can be written there, replacing a read-only one only if
    replaceReadOnly; if not, why, in one line:
    - a folder stands in its place;
    - its folder is missing, or this user cannot create files in it (tried
      with a hidden temporary file, as the writers themselves work, which
      answers for every user, root included, and every kind of file system);
    - it exists and is read-only, and replaceReadOnly is false;
    - it exists and is immutable or append-only (chattr +i, +a): then not
      even root can replace it, --force or not. */
juce::Result check (const juce::File& target, bool replaceReadOnly);
} // namespace OutputPlaces
