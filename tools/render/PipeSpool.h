#pragma once

#include "NativeDescriptors.h"

#include <functional>

/** A named pipe (or standard input that is one, as /dev/stdin) made into a
    file that can be read as the renderer reads files.

    The WAV readers find their way through a file by jumping about in it, and
    need to know where it ends: a stream of unknown length has a header that
    says so only by convention (sox writes a length of 0x7ffff000, others all
    ones), and only the end of the pipe tells how much audio there is.  So
    the pipe is read to its end first, into a temporary file that has no name
    from the start (nothing is left behind, even by a killed process), and
    that file is what the readers read, exactly as they would read a file
    holding the same bytes.

    A pipe with nothing in it makes the reading wait, which would look like
    a hang: once it has waited a second, `tell` hears of it
    ("note: waiting for audio on 'x' (a named pipe)"), and the wait goes on
    (Ctrl-C ends it as usual).  The pipe ends when its last writer closes it;
    before any writer came, it has not ended but is waited for.
*/
namespace PipeSpool
{
/** How long the reading waits before `tell` hears of it. */
constexpr int noteAfterMilliseconds = 1000;

/** Reads all of `pipe` (open for reading without waiting, O_NONBLOCK) into
    `spool`, which is then at its start; `name` (quoted) stands for the pipe
    in the note and the error. */
juce::Result readToEnd (int pipe, const juce::String& name, const std::function<void (const juce::String&)>& tell,
                        NativeDescriptors::Owned& spool);
} // namespace PipeSpool
