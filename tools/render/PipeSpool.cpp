#include "PipeSpool.h"

#if ! JUCE_WINDOWS

 #include <cerrno>
 #include <cstdlib>
 #include <fcntl.h>
 #include <poll.h>
 #include <unistd.h>

namespace PipeSpool
{
namespace
{
/** A temporary file without a name: the system's own anonymous one where it
    has one, else a named one unlinked at once. */
NativeDescriptors::Owned makeSpool()
{
    const char* folder = std::getenv ("TMPDIR");

    if (folder == nullptr || *folder == 0)
        folder = "/tmp";

 #ifdef O_TMPFILE
    if (const auto anonymous = ::open (folder, O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600); anonymous >= 0)
        return NativeDescriptors::Owned (anonymous);
 #endif

    std::string path = std::string (folder) + "/kestrune-render-pipe-XXXXXX";
    const auto named = ::mkostemp (path.data(), O_CLOEXEC);

    if (named >= 0)
        ::unlink (path.c_str());

    return NativeDescriptors::Owned (named);
}

/** Waits until the pipe has something to read or has ended; false (errno
    set) if waiting failed. */
bool waitForPipe (int pipe, const juce::String& name, const std::function<void (const juce::String&)>& tell, bool& toldOfWaiting)
{
    pollfd readable { pipe, POLLIN, 0 };

    for (;;)
    {
        const auto ready = ::poll (&readable, 1, toldOfWaiting ? -1 : noteAfterMilliseconds);

        if (ready > 0)
            return true;

        if (ready < 0 && errno != EINTR)
            return false;

        if (ready == 0 && ! toldOfWaiting)
        {
            toldOfWaiting = true;

            if (tell)
                tell ("note: waiting for audio on " + name + " (a named pipe)");
        }
    }
}
} // namespace

juce::Result readToEnd (int pipe, const juce::String& name, const std::function<void (const juce::String&)>& tell,
                        NativeDescriptors::Owned& spool)
{
    const auto failed = [&name] (const juce::String& reason) { return juce::Result::fail ("cannot read " + name + ": " + reason); };

    spool = makeSpool();

    if (! spool.isOpen())
        return failed ("no temporary file can hold what arrives through the pipe (" + NativeDescriptors::lastError() + ")");

    char buffer[65536];
    bool toldOfWaiting = false;

    for (;;)
    {
        // Until a writer has come and gone, the pipe reads as empty and poll
        // reports nothing: that is waited for, not taken as its end.
        if (! waitForPipe (pipe, name, tell, toldOfWaiting))
            return failed (NativeDescriptors::lastError());

        const auto got = NativeDescriptors::readSome (pipe, buffer, sizeof (buffer));

        if (got == 0)
            break;

        if (got < 0)
        {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                continue;

            return failed (NativeDescriptors::lastError());
        }

        if (! NativeDescriptors::writeAll (spool.get(), buffer, (size_t) got))
            return failed ("the temporary file that holds what arrives through the pipe cannot be written ("
                           + NativeDescriptors::lastError() + ")");
    }

    if (! NativeDescriptors::seekTo (spool.get(), 0))
        return failed (NativeDescriptors::lastError());

    return juce::Result::ok();
}
} // namespace PipeSpool

#endif
