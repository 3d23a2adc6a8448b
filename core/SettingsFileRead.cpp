#include "core/SettingsFileRead.h"

#include "core/SystemErrorText.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <cerrno>
 #include <cstring>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace kestrune::settingsfile
{
namespace
{
juce::String tooLarge (juce::int64 maxBytes, juce::int64 size)
{
    return "it is larger than " + describeSize (maxBytes) + " (" + juce::String (size) + " bytes)";
}

#if JUCE_WINDOWS
juce::String systemReason (DWORD error)
{
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return "no such file";

    return systemErrorText (error);
}

/** Closes a handle when it goes. */
struct OpenHandle
{
    HANDLE handle;
    ~OpenHandle()
    {
        if (handle != INVALID_HANDLE_VALUE) ::CloseHandle (handle);
    }
};

juce::Result readOpened (HANDLE handle, juce::int64 maxBytes, juce::MemoryBlock& contents, FileIdentity& identity)
{
    // Devices (NUL, CON, COM1) and pipes are no files; a folder opens only
    // with backup semantics, and says so in its attributes.
    switch (::GetFileType (handle))
    {
        case FILE_TYPE_DISK: break;
        case FILE_TYPE_PIPE: return juce::Result::fail ("it is a pipe, not a file");
        case FILE_TYPE_CHAR: return juce::Result::fail ("it is a device, not a file");
        default: return juce::Result::fail ("it is not a file");
    }

    BY_HANDLE_FILE_INFORMATION information {};

    if (! ::GetFileInformationByHandle (handle, &information))
        return juce::Result::fail (systemReason (::GetLastError()));

    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return juce::Result::fail ("it is a folder");

    identity.device = information.dwVolumeSerialNumber;
    identity.file = ((juce::uint64) information.nFileIndexHigh << 32) | information.nFileIndexLow;

    const auto size = (juce::int64) (((juce::uint64) information.nFileSizeHigh << 32) | information.nFileSizeLow);

    if (size > maxBytes)
        return juce::Result::fail (tooLarge (maxBytes, size));

    juce::MemoryOutputStream bytes (contents, false);
    char buffer[16384];

    for (;;)
    {
        DWORD got = 0;

        if (! ::ReadFile (handle, buffer, (DWORD) sizeof (buffer), &got, nullptr))
            return juce::Result::fail (systemReason (::GetLastError()));

        if (got == 0)
            break;

        // A file that grows while it is read is cut off at the limit.
        if ((juce::int64) bytes.getDataSize() + got > maxBytes)
            return juce::Result::fail (tooLarge (maxBytes, (juce::int64) bytes.getDataSize() + got));

        bytes.write (buffer, got);
    }

    return juce::Result::ok();
}
#else
juce::String kindOf (mode_t mode)
{
    if (S_ISDIR (mode)) return "it is a folder";
    if (S_ISFIFO (mode)) return "it is a named pipe, not a file";
    if (S_ISCHR (mode)) return "it is a character device, not a file";
    if (S_ISBLK (mode)) return "it is a block device, not a file";
    if (S_ISSOCK (mode)) return "it is a socket, not a file";
    return "it is not a regular file";
}

juce::String systemReason (int error)
{
    return error == ENOENT ? juce::String ("no such file") : juce::String (std::strerror (error));
}

juce::Result readOpened (int descriptor, juce::int64 maxBytes, juce::MemoryBlock& contents, FileIdentity& identity)
{
    struct stat status
    {};

    if (::fstat (descriptor, &status) != 0)
        return juce::Result::fail (systemReason (errno));

    if (! S_ISREG (status.st_mode))
        return juce::Result::fail (kindOf (status.st_mode));

    identity.device = (juce::uint64) status.st_dev;
    identity.file = (juce::uint64) status.st_ino;

    if ((juce::int64) status.st_size > maxBytes)
        return juce::Result::fail (tooLarge (maxBytes, (juce::int64) status.st_size));

    // It is a regular file: reads may now wait for the disk, as they should.
    if (const auto flags = ::fcntl (descriptor, F_GETFL); flags >= 0)
        ::fcntl (descriptor, F_SETFL, flags & ~O_NONBLOCK);

    juce::MemoryOutputStream bytes (contents, false);
    char buffer[16384];

    for (;;)
    {
        const auto got = ::read (descriptor, buffer, sizeof (buffer));

        if (got < 0)
        {
            if (errno == EINTR)
                continue;

            return juce::Result::fail (systemReason (errno));
        }

        if (got == 0)
            break;

        // A file that grows while it is read is cut off at the limit.
        if ((juce::int64) bytes.getDataSize() + got > maxBytes)
            return juce::Result::fail (tooLarge (maxBytes, (juce::int64) bytes.getDataSize() + got));

        bytes.write (buffer, (size_t) got);
    }

    return juce::Result::ok();
}
#endif
} // namespace

NativePath nativePathOf (const juce::File& file)
{
#if JUCE_WINDOWS
    return file.getFullPathName().toWideCharPointer();
#else
    return file.getFullPathName().toStdString();
#endif
}

juce::Result readRegularFile (const NativePath& path, juce::int64 maxBytes, juce::MemoryBlock& contents)
{
    FileIdentity identity;
    return readRegularFile (path, maxBytes, contents, identity);
}

juce::Result readRegularFile (const NativePath& path, juce::int64 maxBytes, juce::MemoryBlock& contents, FileIdentity& identity)
{
    contents.reset();
    identity = {};
    auto result = juce::Result::ok();

#if JUCE_WINDOWS
    // FILE_FLAG_BACKUP_SEMANTICS lets a folder open, so that it can be told
    // apart from a missing file.
    const OpenHandle opened { ::CreateFileW (path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr) };

    if (opened.handle == INVALID_HANDLE_VALUE)
        return juce::Result::fail (systemReason (::GetLastError()));

    result = readOpened (opened.handle, maxBytes, contents, identity);
#else
    // O_NONBLOCK: opening a named pipe for reading would otherwise wait
    // until some program opens it for writing.  O_NOCTTY: a terminal named
    // here must not become ours.
    const auto descriptor = ::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (descriptor < 0)
        return juce::Result::fail (systemReason (errno));

    result = readOpened (descriptor, maxBytes, contents, identity);
    ::close (descriptor);
#endif

    if (result.failed())
    {
        contents.reset();
        identity = {};
    }

    return result;
}

juce::Result readRegularFile (const juce::File& file, juce::MemoryBlock& contents)
{
    if (file.getFullPathName().isEmpty())
    {
        contents.reset();
        return juce::Result::fail ("no such file");
    }

    return readRegularFile (nativePathOf (file), maxSize, contents);
}

bool isRegularFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return false;

#if JUCE_WINDOWS
    // Pipes and devices have no place in a folder on Windows: what is there
    // and no folder is a file.
    return file.existsAsFile();
#else
    struct stat status
    {};
    return ::stat (nativePathOf (file).c_str(), &status) == 0 && S_ISREG (status.st_mode);
#endif
}

juce::String describeSize (juce::int64 bytes)
{
    if (bytes >= (1 << 20) && bytes % (1 << 20) == 0)
        return juce::String (bytes >> 20) + " MiB";

    if (bytes >= (1 << 10) && bytes % (1 << 10) == 0)
        return juce::String (bytes >> 10) + " KiB";

    return juce::String (bytes) + " bytes";
}
} // namespace kestrune::settingsfile
