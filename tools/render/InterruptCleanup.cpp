#include "InterruptCleanup.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <unistd.h>
#endif

namespace InterruptCleanup
{
namespace
{
/** One path the handler removes.  `claimed` hands the slot to one owner;
    `armed` tells the handler that `path` is complete, so the handler never
    reads a path half copied.  Lock-free atomics are the only shared state a
    signal handler may read. */
struct Slot
{
    std::atomic<bool> claimed { false };
    std::atomic<bool> armed { false };
    char path[4096] {}; // PATH_MAX on Linux
};

std::array<Slot, 8> slots;

#if ! JUCE_WINDOWS
volatile std::sig_atomic_t interrupted = 0;

static_assert (std::atomic<bool>::is_always_lock_free, "the handler reads these flags");

extern "C" void removeRegisteredFilesAndExit (int signalNumber)
{
    // A second signal while the files are being removed (a slow file
    // system, an impatient user) ends the program without waiting for that.
    if (interrupted == 0)
    {
        interrupted = 1;

        for (auto& slot : slots)
            if (slot.armed.load())
                ::unlink (slot.path);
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
            {
                wchar_t wide[sizeof (Slot::path)];
                if (::MultiByteToWideChar (CP_UTF8, 0, slot.path, -1, wide, (int) std::size (wide)) > 0)
                    ::DeleteFileW (wide);
            }

    const bool isInterrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    ::ExitProcess (isInterrupt ? 128 + SIGINT : 129);
    return TRUE;
}
#endif
} // namespace

void install()
{
#if ! JUCE_WINDOWS
    struct sigaction action {};
    action.sa_handler = removeRegisteredFilesAndExit;
    sigemptyset (&action.sa_mask);

    // SA_NODEFER: a second signal of the same kind interrupts the handler
    // itself, which then exits at once.
    action.sa_flags = SA_NODEFER;

    for (const auto signalNumber : { SIGINT, SIGTERM, SIGHUP })
        ::sigaction (signalNumber, &action, nullptr);
#else
    ::SetConsoleCtrlHandler (removeRegisteredFilesAndExit, TRUE);
#endif
}

RemovedOnInterrupt::RemovedOnInterrupt (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();

    if (path.size() >= sizeof (Slot::path))
        return;

    for (int i = 0; i < (int) slots.size(); ++i)
    {
        auto& candidate = slots[(size_t) i];

        if (bool expected = false; candidate.claimed.compare_exchange_strong (expected, true))
        {
            std::memcpy (candidate.path, path.c_str(), path.size() + 1);
            candidate.armed.store (true);
            slot = i;
            return;
        }
    }
}

RemovedOnInterrupt::~RemovedOnInterrupt()
{
    if (slot < 0)
        return;

    auto& own = slots[(size_t) slot];
    own.armed.store (false);
    own.claimed.store (false);
}
} // namespace InterruptCleanup
