#pragma once

#include <juce_core/juce_core.h>

/** Writing a preset file over the one a user already has.

    The new contents go to a temporary file in the same folder, and only a
    file proven complete replaces the old one: every write's result is
    checked (a disk that fills up may take part of a write without an
    error, which the framework's file stream lets pass), the data is flushed
    to the disk, and the file's length is compared with what was written.
    Then a rename puts it in place in one step, so the old file is either
    still there, untouched, or replaced by the whole new one.  On any
    failure the temporary file is removed.

    The temporary file's name starts with a dot and ends in ".tmp", so that
    neither a preset menu nor a listing of presets ever shows it.
*/
namespace kestrune::settingsfile
{
/** Replaces (or creates) `target` with `size` bytes, as described above.
    On failure `target` is as it was, and the message says why, in words
    that read on from "cannot write 'NAME': ". */
juce::Result replaceWithData (const juce::File& target, const void* data, size_t size);
} // namespace kestrune::settingsfile
