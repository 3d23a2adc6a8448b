#include "InterruptCleanup.h"

#include <array>
#include <atomic>
#include <cstring>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <fcntl.h>
 #include <pthread.h>
 #include <unistd.h>
#endif

namespace InterruptCleanup
{
namespace
{
/** One file the handler removes.  `claimed` hands the slot to one owner;
    `armed` tells the handler that the name is complete, so the handler never
    reads a name half copied.  Lock-free atomics are the only shared state a
    signal handler may read. */
struct Slot
{
    std::atomic<bool> claimed { false };
    std::atomic<bool> armed { false };
#if JUCE_WINDOWS
    wchar_t path[4096] {};
#else
    int folder = -1;
    char name[256] {}; // a name in a folder: NAME_MAX and its terminator
#endif
};

std::array<Slot, 8> slots;

#if ! JUCE_WINDOWS
volatile std::sig_atomic_t interrupted = 0;

static_assert (std::atomic<bool>::is_always_lock_free, "the handler reads these flags");

const int handledSignals[] = { SIGINT, SIGTERM, SIGHUP };

extern "C" void removeRegisteredFilesAndExit (int signalNumber)
{
    // A second signal while the files are being removed (a slow file
    // system, an impatient user) ends the program without waiting for that.
    if (interrupted == 0)
    {
        interrupted = 1;

        for (auto& slot : slots)
            if (slot.armed.load())
                ::unlinkat (slot.folder, slot.name, 0);
    }

    ::_exit (128 + signalNumber);
}
#else
std::atomic<bool> interrupted { false };

/** Windows calls this on a thread of its own for Ctrl+C, Ctrl+Break and a
    closed console window; the exit statuses are those of the signals that
    mean the same on Linux (SIGINT, SIGHUP). */
BOOL WINAPI removeRegisteredFilesAndExit (DWORD event)
{
    if (! interrupted.exchange (true))
        for (auto& slot : slots)
            if (slot.armed.load())
                ::DeleteFileW (slot.path);

    const bool isInterrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    ::ExitProcess (isInterrupt ? 128 + SIGINT : 129);
    return TRUE;
}
#endif

/** A free slot, claimed; -1 if none. */
int claimSlot()
{
    for (int i = 0; i < (int) slots.size(); ++i)
        if (bool expected = false; slots[(size_t) i].claimed.compare_exchange_strong (expected, true))
            return i;

    return -1;
}
} // namespace

void install()
{
#if ! JUCE_WINDOWS
    struct sigaction action
    {};
    action.sa_handler = removeRegisteredFilesAndExit;
    sigemptyset (&action.sa_mask);

    // SA_NODEFER: a second signal of the same kind interrupts the handler
    // itself, which then exits at once.
    action.sa_flags = SA_NODEFER;

    for (const auto signalNumber : handledSignals)
    {
        struct sigaction inherited
        {};

        if (::sigaction (signalNumber, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            continue;

        ::sigaction (signalNumber, &action, nullptr);
    }
#else
    ::SetConsoleCtrlHandler (removeRegisteredFilesAndExit, TRUE);
#endif
}

#if JUCE_WINDOWS
RemovedOnInterrupt::RemovedOnInterrupt (const std::wstring& path)
{
    if (path.size() >= sizeof (Slot::path) / sizeof (wchar_t) || (slot = claimSlot()) < 0)
        return;

    auto& own = slots[(size_t) slot];
    std::memcpy (own.path, path.c_str(), (path.size() + 1) * sizeof (wchar_t));
    own.armed.store (true);
}
#else
RemovedOnInterrupt::RemovedOnInterrupt (int folderDescriptor, const std::string& name)
{
    if (name.size() >= sizeof (Slot::name) || (slot = claimSlot()) < 0)
        return;

    auto& own = slots[(size_t) slot];
    own.folder = folderDescriptor;
    std::memcpy (own.name, name.c_str(), name.size() + 1);
    own.armed.store (true);
}
#endif

RemovedOnInterrupt::~RemovedOnInterrupt()
{
    if (slot < 0)
        return;

    auto& own = slots[(size_t) slot];
    own.armed.store (false);
    own.claimed.store (false);
}

SignalsHeld::SignalsHeld()
{
#if ! JUCE_WINDOWS
    sigset_t held;
    sigemptyset (&held);

    for (const auto signalNumber : handledSignals)
        sigaddset (&held, signalNumber);

    ::pthread_sigmask (SIG_BLOCK, &held, &previous);
#endif
}

SignalsHeld::~SignalsHeld()
{
#if ! JUCE_WINDOWS
    ::pthread_sigmask (SIG_SETMASK, &previous, nullptr);
#endif
}
} // namespace InterruptCleanup
