/*
 * Opens the renderer's input without waiting and decides from the open descriptor whether it can
 * be read as a file. open() fills an Opened with path, identity and descriptor, and takeStream()
 * later moves that descriptor into the one stream it can give. A named pipe is first drained into
 * a spool, whose descriptor then takes the pipe's place. On Windows a pipe is refused, so isPipe
 * stays false there.
 */
#include "InputFiles.h"

#include "DescriptorInputStream.h"
#include "PipeSpool.h"
#include "Quoted.h"

#include <cerrno>
#include <cstring>

#if JUCE_WINDOWS
 #include <fcntl.h>
 #include <io.h>
 #include <windows.h>
#else
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace InputFiles
{
namespace
{
#if JUCE_WINDOWS
// A missing file and a missing folder on the way to it get the same short text; other codes get
// the system's wording.
juce::String reasonOf (DWORD error)
{
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return "no such file";

    return NativeDescriptors::windowsReason (error);
}
#else
// After a failed open with ENXIO this can name a socket, or a device node with no device behind
// it.
juce::String kindOf (mode_t mode)
{
    if (S_ISDIR (mode)) return "it is a folder";
    if (S_ISCHR (mode)) return "it is a character device, not a WAV file or a named pipe";
    if (S_ISBLK (mode)) return "it is a block device, not a WAV file or a named pipe";
    if (S_ISSOCK (mode)) return "it is a socket, not a WAV file or a named pipe";
    return "it is neither a file nor a named pipe";
}
#endif
} // namespace

juce::String Opened::describe() const
{
    return quotedPath (path);
}

// On failure `stream` is left null, because it is cleared first and filled only in the last step.
juce::Result Opened::takeStream (const std::function<void (const juce::String&)>& tell, std::unique_ptr<juce::InputStream>& stream)
{
    stream.reset();

    // The first stream takes the descriptor with it, so a second call ends here, as does a call
    // after open() refused the input.
    if (! descriptor.isOpen())
        return juce::Result::fail ("cannot read " + describe() + " twice");

#if ! JUCE_WINDOWS
    if (isPipe)
    {
        NativeDescriptors::Owned spool;

        if (auto read = PipeSpool::readToEnd (descriptor.get(), describe(), tell, spool); read.failed())
            return read;

        // The move closes the pipe and takes over the spool, so the step below treats both kinds
        // of input alike.
        descriptor = std::move (spool);
    }
#else
    juce::ignoreUnused (tell);
#endif

    stream = std::make_unique<DescriptorInputStream> (std::move (descriptor));
    return juce::Result::ok();
}

// Everything from an earlier use of `opened` is reset first, which also closes a descriptor it
// still held.
juce::Result open (const NativePaths::Path& given, Opened& opened)
{
    // Set before anything can fail, since each refusal names the input through describe().
    opened.path = NativePaths::absolute (given);
    opened.identity = {};
    opened.isPipe = false;
    opened.descriptor = {};

    // The reason is worked out as the argument, before the descriptor is closed here, so the close
    // cannot overwrite the error code it is read from.
    const auto refuse = [&opened] (const juce::String& reason) {
        opened.descriptor = {};
        return juce::Result::fail ("cannot read " + opened.describe() + ": " + reason);
    };

#if JUCE_WINDOWS
    // Backup semantics let a folder open, so that it is told apart from a
    // missing file; sharing everything keeps other programs' hands free.
    const auto handle = ::CreateFileW (opened.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return refuse (reasonOf (::GetLastError()));

    // Folders also report the disk type, so only the directory attribute tells them from files.
    const auto type = ::GetFileType (handle);
    BY_HANDLE_FILE_INFORMATION information {};
    const auto isFolder = type == FILE_TYPE_DISK && ::GetFileInformationByHandle (handle, &information)
                       && (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;

    if (type != FILE_TYPE_DISK || isFolder)
    {
        ::CloseHandle (handle);
        return refuse (isFolder                 ? "it is a folder"
                       : type == FILE_TYPE_PIPE ? "it is a pipe, not a WAV file"
                                                : "it is a device, not a WAV file");
    }

    // On success the descriptor owns the handle and closing it closes both; only on failure must
    // the handle be closed by itself.
    const auto descriptor = ::_open_osfhandle ((intptr_t) handle, _O_RDONLY | _O_BINARY);

    if (descriptor < 0)
    {
        ::CloseHandle (handle);
        return refuse (NativeDescriptors::lastError());
    }

    opened.descriptor = NativeDescriptors::Owned (descriptor);
#else
    // O_NONBLOCK: opening a named pipe would wait for a writer; O_NOCTTY: a
    // terminal named here must not become ours.
    opened.descriptor = NativeDescriptors::Owned (::open (opened.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));

    if (! opened.descriptor.isOpen())
    {
        // Copied at once, because the stat below may change errno.
        const auto error = errno;
        struct stat status
        {};

        // A socket cannot be opened at all; say what it is.
        if (error == ENXIO && ::stat (opened.path.c_str(), &status) == 0)
            return refuse (kindOf (status.st_mode));

        return refuse (error == ENOENT ? juce::String ("no such file") : juce::String (std::strerror (error)));
    }

    struct stat status
    {};

    if (::fstat (opened.descriptor.get(), &status) != 0)
        return refuse (NativeDescriptors::lastError());

    if (S_ISFIFO (status.st_mode))
        opened.isPipe = true;
    else if (! S_ISREG (status.st_mode))
        return refuse (kindOf (status.st_mode));

    // A file's reads may wait for the disk, as they should; a pipe's wait is
    // PipeInputStream's to watch.
    if (! opened.isPipe)
        if (const auto flags = ::fcntl (opened.descriptor.get(), F_GETFL); flags >= 0)
            ::fcntl (opened.descriptor.get(), F_SETFL, flags & ~O_NONBLOCK);
#endif

    // Without an identity the input is refused, even though it opened; otherwise `opened` would
    // keep the empty one set at the start.
    const auto identity = NativeDescriptors::identityOf (opened.descriptor.get());

    if (! identity)
        return refuse (NativeDescriptors::lastError());

    opened.identity = *identity;
    return juce::Result::ok();
}
} // namespace InputFiles
