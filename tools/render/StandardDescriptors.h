#pragma once

/** Standard input, output and error as the program found them.

    A program started with one of them closed (`kestrune-render in.wav - >&-`)
    has that descriptor number free, and the next file or socket opened takes
    it: the framework's own message socket became "standard output", the
    render's bytes went into it, and the command hung once it was full (or,
    for a small preset, succeeded, having written nowhere).  So before
    anything else is opened, every closed one of them is given /dev/null,
    and the program remembers which were closed: writing to a standard
    output that was closed is then an error, not a write to whatever took
    its place.
*/
namespace StandardDescriptors
{
/** Opens /dev/null onto each of descriptors 0, 1 and 2 that is closed.
    Called first thing in main, before the framework starts. */
void reserve();

/** Whether standard output was closed when the program started. */
bool standardOutputWasClosed();
} // namespace StandardDescriptors
