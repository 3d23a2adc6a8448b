#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <string>

/** Ctrl-C, kill and a closed terminal in the middle of a write.

    The renderer writes every file under a temporary name beside it and
    renames it into place when complete, so an interrupted command must take
    its temporary files with it: a long render leaves gigabytes otherwise.

    A signal can arrive at any instruction, also inside the allocator or the
    framework, so the handler may do only what is safe there: it unlinks the
    files registered below, whose names were copied into fixed buffers
    beforehand, and ends the program with _exit.  Nothing else is flushed or
    destroyed, and nothing needs to be: the one thing left behind would be
    the files.  On Linux each file is registered by its folder's open
    descriptor and its name there, so that it is found even if the folder
    was moved meanwhile.
*/
namespace InterruptCleanup
{
/** Installs the handlers of SIGINT, SIGTERM and SIGHUP, each one only if
    the signal was not ignored when the program started: `nohup` (and a
    shell starting a background job) ignores some of them on purpose, and a
    command run so must go on when they come.  Each handler removes the
    registered files and ends the program with 128 + the signal's number
    (130, 143, 129), as a shell reports a command that the signal ended.  A
    second signal during that ends it at once. */
void install();

/** Keeps a file registered for removal on a signal while it lives:
    made right after the file is created (within SignalsHeld, so that no
    signal comes in between) and destroyed after it was renamed or removed.
    A handful exist at a time; were all slots taken, or the name too long,
    the file would simply not be removed on a signal. */
class RemovedOnInterrupt
{
public:
#if JUCE_WINDOWS
    explicit RemovedOnInterrupt (const std::wstring& path);
#else
    RemovedOnInterrupt (int folderDescriptor, const std::string& name);
#endif
    ~RemovedOnInterrupt();

private:
    int slot = -1;

    JUCE_DECLARE_NON_COPYABLE (RemovedOnInterrupt)
};

/** Holds back the signals above in this thread while it lives, so that a
    file can be created and registered with nothing in between; a signal
    that came meanwhile is handled when it ends. */
class SignalsHeld
{
public:
    SignalsHeld();
    ~SignalsHeld();

private:
#if ! JUCE_WINDOWS
    sigset_t previous {};
#endif

    JUCE_DECLARE_NON_COPYABLE (SignalsHeld)
};
} // namespace InterruptCleanup
