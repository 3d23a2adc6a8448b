/*
 * Gives the renderer one set of descriptor calls that behave alike on Windows and POSIX systems.
 * Reads and writes are built on readOnce and writeOnce, with loops around them that repeat
 * interrupted calls and finish partial transfers. A failure leaves its cause in errno or, on
 * Windows, in a thread-local code as well, so lastError() has to be asked on the same thread
 * before another call replaces it. Owned holds one descriptor and closes it when it is destroyed
 * or assigned another.
 */
#include "NativeDescriptors.h"

#include <cerrno>
#include <cstring>

#if JUCE_WINDOWS
 #include <io.h>
 #include <windows.h>
#else
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace NativeDescriptors
{
namespace
{
#if JUCE_WINDOWS
// The C runtime's descriptors are only the handles' numbers here: every call
// goes to Windows itself, whose own error code says why it failed (the
// runtime's errno turns a full disk into "Invalid argument").
thread_local DWORD windowsError = 0;

HANDLE handleOf (int descriptor) { return (HANDLE)::_get_osfhandle (descriptor); }

// Takes the result of a Windows call directly, so that nothing runs in between and replaces
// GetLastError. Success clears the stored code. Setting errno on failure also keeps a stale EINTR
// from making the retry loops repeat a call that really failed.
bool succeeded (BOOL result)
{
    windowsError = result ? 0 : ::GetLastError();

    // What the callers look at to tell a failure from an interruption.
    if (! result)
        errno = EIO;

    return result != FALSE;
}

int closeDescriptor (int descriptor)
{
    // _close reports through errno, so an older Windows code must not hide its reason from
    // lastError().
    windowsError = 0;
    return ::_close (descriptor);
}

// Windows takes a 32-bit count. Uncapped, a size of exactly 4 GiB would be cast to 0; capped, it
// goes out as four calls of 1 GiB if each is taken whole.
constexpr size_t largestCall = 1u << 30;

juce::int64 readOnce (int descriptor, void* buffer, size_t size)
{
    DWORD got = 0;

    // A pipe whose writer has closed it counts as the end of the data, returned as 0 like a POSIX
    // read.
    if (! succeeded (::ReadFile (handleOf (descriptor), buffer, (DWORD) juce::jmin (size, largestCall), &got, nullptr)))
        return windowsError == ERROR_BROKEN_PIPE || windowsError == ERROR_HANDLE_EOF ? 0 : -1;

    return (juce::int64) got;
}

juce::int64 writeOnce (int descriptor, const void* data, size_t size)
{
    DWORD written = 0;

    if (! succeeded (::WriteFile (handleOf (descriptor), data, (DWORD) juce::jmin (size, largestCall), &written, nullptr)))
        return -1;

    return (juce::int64) written;
}
#else
int closeDescriptor (int descriptor)
{
    return ::close (descriptor);
}
juce::int64 readOnce (int descriptor, void* buffer, size_t size) { return ::read (descriptor, buffer, size); }
juce::int64 writeOnce (int descriptor, const void* data, size_t size) { return ::write (descriptor, data, size); }
#endif
} // namespace

Owned& Owned::operator= (Owned&& other) noexcept
{
    // Without this check a self-move would close the descriptor and then keep its number.
    if (this != &other)
    {
        if (fd >= 0)
            closeDescriptor (fd);

        fd = other.release();
    }

    return *this;
}

// A failed close goes unnoticed here; code that must know calls close() first.
Owned::~Owned()
{
    if (fd >= 0)
        closeDescriptor (fd);
}

// Gives up ownership without closing; the caller must close what it receives.
int Owned::release() noexcept
{
    const auto released = fd;
    fd = -1;
    return released;
}

// True also when nothing is open. The descriptor is given up before the result is known, so the
// destructor finds nothing left to close.
bool Owned::close()
{
    // Linux closes the descriptor even when close reports an error, so it
    // is never closed twice.
    return fd < 0 || closeDescriptor (release()) == 0;
}

// May return fewer bytes than asked; 0 is the end and -1 a failure other than an interruption.
juce::int64 readSome (int descriptor, void* buffer, size_t size)
{
    for (;;)
    {
        const auto got = readOnce (descriptor, buffer, size);

        if (got >= 0 || errno != EINTR)
            return got;
    }
}

// On failure, part of the data may already be written. If 10 bytes are given and 6 taken, the next
// call offers the remaining 4.
bool writeAll (int descriptor, const void* data, size_t size)
{
    auto* bytes = static_cast<const char*> (data);

    // A call may take fewer bytes than given (a disk filling up takes what
    // still fits); the next call then says why it takes none.
    while (size > 0)
    {
        const auto written = writeOnce (descriptor, bytes, size);

        if (written < 0)
        {
            if (errno == EINTR)
                continue;

            return false;
        }

        // No progress without an error would loop forever, so it is reported as a full disk.
        if (written == 0)
        {
            errno = ENOSPC;
            return false;
        }

        bytes += written;
        size -= (size_t) written;
    }

    return true;
}

// Fails for a pipe, which has no position to set.
bool seekTo (int descriptor, juce::int64 position)
{
#if JUCE_WINDOWS
    LARGE_INTEGER distance {};
    distance.QuadPart = position;
    return ::GetFileType (handleOf (descriptor)) == FILE_TYPE_DISK
        && succeeded (::SetFilePointerEx (handleOf (descriptor), distance, nullptr, FILE_BEGIN));
#else
    return ::lseek (descriptor, (off_t) position, SEEK_SET) == (off_t) position;
#endif
}

// Succeeds only if all `size` bytes arrive; a file that ends earlier gives false with the buffer
// partly filled. Windows moves the descriptor's position here and pread does not, so callers
// cannot rely on it afterwards.
bool readAt (int descriptor, juce::int64 position, void* buffer, size_t size)
{
#if JUCE_WINDOWS
    if (! seekTo (descriptor, position))
        return false;

    auto* bytes = static_cast<char*> (buffer);

    while (size > 0)
    {
        const auto got = readSome (descriptor, bytes, size);

        if (got <= 0)
            return false;

        bytes += got;
        size -= (size_t) got;
    }

    return true;
#else
    auto* bytes = static_cast<char*> (buffer);

    while (size > 0)
    {
        const auto got = ::pread (descriptor, bytes, size, (off_t) position);

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            return false;

        bytes += got;
        size -= (size_t) got;
        // pread keeps no position, so it is advanced by hand: 60 of 100 bytes read at 44 leave 40
        // to read at 104.
        position += got;
    }

    return true;
#endif
}

bool syncToDisk (int descriptor)
{
#if JUCE_WINDOWS
    return succeeded (::FlushFileBuffers (handleOf (descriptor)));
#else
    for (;;)
    {
        if (::fsync (descriptor) == 0)
            return true;

        if (errno != EINTR)
            return false;
    }
#endif
}

juce::int64 lengthOf (int descriptor)
{
#if JUCE_WINDOWS
    LARGE_INTEGER size {};
    return succeeded (::GetFileSizeEx (handleOf (descriptor), &size)) ? (juce::int64) size.QuadPart : -1;
#else
    struct stat status
    {};
    return ::fstat (descriptor, &status) == 0 ? (juce::int64) status.st_size : -1;
#endif
}

// Two descriptors with equal pairs refer to the same file, whatever names they were opened by.
std::optional<FileIdentity> identityOf (int descriptor)
{
#if JUCE_WINDOWS
    BY_HANDLE_FILE_INFORMATION information {};
    const auto handle = handleOf (descriptor);

    if (handle == INVALID_HANDLE_VALUE || ! succeeded (::GetFileInformationByHandle (handle, &information)))
        return std::nullopt;

    // Widened before the shift, as a 32-bit value cannot be shifted by 32; high 1 and low 2 give
    // 4294967298.
    return FileIdentity { information.dwVolumeSerialNumber,
                          ((juce::uint64) information.nFileIndexHigh << 32) | information.nFileIndexLow };
#else
    struct stat status
    {};

    if (::fstat (descriptor, &status) != 0)
        return std::nullopt;

    return FileIdentity { (juce::uint64) status.st_dev, (juce::uint64) status.st_ino };
#endif
}

juce::String lastError()
{
#if JUCE_WINDOWS
    // Checked first, because errno then holds only the general EIO.
    if (windowsError != 0)
        return windowsReason (windowsError);
#endif

    return std::strerror (errno);
}

#if JUCE_WINDOWS
juce::String windowsReason (unsigned long error)
{
    wchar_t* text = nullptr;
    // The system allocates the text, hence the pointer to a pointer and LocalFree below. Inserts
    // are ignored because no arguments are passed for placeholders such as %1.
    const auto length = ::FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, (DWORD) error, 0, reinterpret_cast<wchar_t*> (&text), 0, nullptr);
    // System messages end in a line break, which trim removes; a code without a message gives, for
    // instance, "Windows error 5".
    juce::String reason = length > 0 ? juce::String (text, (size_t) length).trim() : "Windows error " + juce::String ((int) error);
    ::LocalFree (text);
    return reason;
}
#endif
} // namespace NativeDescriptors
