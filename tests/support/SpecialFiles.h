#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

/** Files that are no regular files, made where a preset could be: what a
    reader must recognise without opening (a named pipe blocks the opener)
    or without reading to the end (a device never ends). */
namespace kestrune::testing
{
inline void makeNamedPipe (const juce::File& file)
{
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0644), 0) << file.getFullPathName() << ": " << std::strerror (errno);
}

/** A bound Unix socket (bound from inside its folder: a socket's path may
    be at most 107 bytes long). */
inline void makeSocket (const juce::File& file)
{
    const auto descriptor = ::socket (AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE (descriptor, 0) << std::strerror (errno);

    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto name = file.getFileName().toStdString();
    ASSERT_LT (name.size(), sizeof (address.sun_path));
    std::memcpy (address.sun_path, name.c_str(), name.size() + 1);

    const auto previous = juce::File::getCurrentWorkingDirectory();
    file.getParentDirectory().setAsCurrentWorkingDirectory();
    const auto bound = ::bind (descriptor, reinterpret_cast<const sockaddr*> (&address), sizeof (address));
    const auto error = errno;
    previous.setAsCurrentWorkingDirectory();
    ::close (descriptor);
    ASSERT_EQ (bound, 0) << file.getFullPathName() << ": " << std::strerror (error);
}

inline void makeLink (const juce::File& link, const char* target)
{
    ASSERT_EQ (::symlink (target, link.getFullPathName().toRawUTF8()), 0) << link.getFullPathName() << ": " << std::strerror (errno);
}

/** Notices whoever waits to read from a named pipe, and lets them go.

    Opening a pipe to write, without waiting, succeeds only while some
    program has it open to read: a reader that opened it the ordinary way is
    stuck there until a writer comes.  After a grace of a second (a reader
    that opens it without waiting and closes it at once is no waiter), this
    watch looks every few milliseconds, and if it finds a reader, records
    it and closes its own end, which ends the reader's wait with an empty
    read: a test of something that must never wait then fails instead of
    hanging. */
class PipeWaitWatch
{
public:
    explicit PipeWaitWatch (const juce::File& pipe)
        : path (pipe.getFullPathName().toStdString()), watcher ([this] { watch(); })
    {
    }

    ~PipeWaitWatch()
    {
        stop = true;
        watcher.join();
    }

    /** Whether a reader was found waiting (and let go). */
    bool someoneWaited() const { return found.load(); }

private:
    void watch()
    {
        const auto start = std::chrono::steady_clock::now();

        while (! stop)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

            if (std::chrono::steady_clock::now() - start < std::chrono::seconds (1))
                continue;

            const auto descriptor = ::open (path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);

            if (descriptor >= 0)
            {
                found = true;
                ::close (descriptor);
            }
        }
    }

    const std::string path;
    std::atomic<bool> stop { false }, found { false };
    std::thread watcher;
};
} // namespace kestrune::testing
