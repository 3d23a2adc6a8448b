#include "OutputPlaces.h"

#include "Quoted.h"
#include "ReplacementFile.h"
#include "StandardDescriptors.h"

#if JUCE_WINDOWS
 #include <cstdio>
 #include <io.h>
 #include <windows.h>
#else
 #include <cerrno>
 #include <climits>
 #include <cstdlib>
 #include <cstring>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

#if defined(__linux__)
 #include <linux/fs.h>
 #include <sys/ioctl.h>
#endif

namespace OutputPlaces
{
namespace
{
using NativePaths::Path;

juce::Result cannotWrite (const Path& path, const juce::String& reason)
{
    return juce::Result::fail ("cannot write " + quotedPath (path) + ": " + reason);
}

#if defined(__linux__)
/** Whether a file's attributes forbid replacing it, for root as for anyone
    (Linux's immutable and append-only flags). */
bool isImmutable (const Path& path)
{
    const auto descriptor = ::open (path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (descriptor < 0)
        return false;

    int flags = 0;
    const auto known = ::ioctl (descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    ::close (descriptor);
    return known && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
}
#else
bool isImmutable (const Path&)
{
    return false;
}
#endif

#if ! JUCE_WINDOWS
/** Not writable for us, or (what stops root too) without a write bit for anyone. */
bool isReadOnly (const Path& path)
{
    struct stat status
    {};

    if (::stat (path.c_str(), &status) != 0)
        return false;

    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;

    return ::access (path.c_str(), W_OK) != 0;
}

/** Why nothing can be looked up at a path (lstat or stat failed with `error`):
    a folder in the way that is a file, a name too long, no permission. */
juce::Result refusalForLookup (const Path& named, int error)
{
    if (error == ENOTDIR)
    {
        // The folder it names, or one further up, is no folder.
        for (auto folder = NativePaths::folderOf (named); folder.size() > 1; folder = NativePaths::folderOf (folder))
        {
            struct stat status
            {};

            if (::stat (folder.c_str(), &status) == 0)
            {
                if (! S_ISDIR (status.st_mode))
                    return cannotWrite (named, quotedPath (folder) + " is a file, not a folder");

                break;
            }
        }

        return cannotWrite (named, "a part of its path is not a folder");
    }

    if (error == ENAMETOOLONG)
        return cannotWrite (named, "its name is too long for the system (" + juce::String (std::strerror (error)) + ")");

    if (error == ELOOP)
        return cannotWrite (named, "its symbolic links go round in a loop");

    return cannotWrite (named, std::strerror (error));
}

/** The place for what a path (or the link at it) leads to, by its kind. */
juce::Result placeByKind (mode_t mode, const Path& named, const Path& target, bool isLink, Place& place)
{
    const auto refuse = [&] (const char* what) {
        return cannotWrite (named, juce::String (isLink ? "it leads to " : "it is ") + what);
    };

    if (S_ISREG (mode))
    {
        place.kind = Place::Kind::file;
        place.path = target;
        return juce::Result::ok();
    }

    if (S_ISFIFO (mode) || S_ISCHR (mode))
    {
        place.kind = Place::Kind::stream;
        place.path = named;
        return juce::Result::ok();
    }

    if (S_ISDIR (mode))
        return refuse ("a folder");

    if (S_ISBLK (mode))
        return refuse ("a block device (files, pipes and character devices are written)");

    if (S_ISSOCK (mode))
        return refuse ("a socket");

    return refuse ("neither a file, a pipe nor a character device");
}

/** The file that a symbolic link leading nowhere yet would create: the
    end of its chain of links, read link by link. */
juce::Result followToMissingFile (const Path& named, Place& place)
{
    auto end = named;

    for (int hop = 0; hop < 40; ++hop)
    {
        struct stat status
        {};

        if (::lstat (end.c_str(), &status) != 0)
        {
            if (errno != ENOENT)
                return refusalForLookup (named, errno);

            place.kind = Place::Kind::file;
            place.path = end;
            return juce::Result::ok();
        }

        if (! S_ISLNK (status.st_mode))
            return placeByKind (status.st_mode, named, end, true, place);

        char target[PATH_MAX];
        const auto length = ::readlink (end.c_str(), target, sizeof (target) - 1);

        if (length < 0)
            break;

        const Path text (target, (size_t) length);
        end = text[0] == '/' ? text : NativePaths::folderOf (end) + "/" + text;
    }

    return cannotWrite (named, "its symbolic links lead nowhere a file can be made");
}
#else
bool isReadOnly (const Path& path)
{
    const auto attributes = ::GetFileAttributesW (path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}
#endif

/** Creates and removes a temporary file beside the target; the reason if it cannot. */
juce::String reasonFolderRefuses (const Path& target)
{
    ReplacementFile probe (target);
    return probe.getOpenResult().failed() ? probe.getOpenResult().getErrorMessage() : juce::String();
}

juce::Result checkFolder (const Path& target)
{
    const auto folder = NativePaths::folderOf (target);

#if JUCE_WINDOWS
    const auto attributes = ::GetFileAttributesW (folder.c_str());

    if (attributes == INVALID_FILE_ATTRIBUTES)
        return cannotWrite (target, "its folder does not exist");

    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return cannotWrite (target, quotedPath (folder) + " is a file, not a folder");
#else
    struct stat status
    {};

    if (::stat (folder.c_str(), &status) != 0)
        return errno == ENOENT ? cannotWrite (target, "its folder does not exist") : refusalForLookup (target, errno);

    if (! S_ISDIR (status.st_mode))
        return cannotWrite (target, quotedPath (folder) + " is a file, not a folder");
#endif

    if (const auto reason = reasonFolderRefuses (target); reason.isNotEmpty())
        return cannotWrite (target, "its folder cannot be written (" + reason + ")");

    return juce::Result::ok();
}

bool existsAsFile (const Path& path)
{
#if JUCE_WINDOWS
    const auto attributes = ::GetFileAttributesW (path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
#else
    struct stat status
    {};
    return ::stat (path.c_str(), &status) == 0 && S_ISREG (status.st_mode);
#endif
}

juce::Result checkFile (const Place& place)
{
    if (auto folder = checkFolder (place.path); folder.failed())
        return folder;

    if (! existsAsFile (place.path))
        return juce::Result::ok();

    if (isImmutable (place.path))
        return juce::Result::fail ("cannot replace " + quotedPath (place.path) + ": it is marked immutable or append-only (see lsattr)");

    if (! place.replaceReadOnly && isReadOnly (place.path))
        return juce::Result::fail (quotedPath (place.path) + " is read-only: give --force to replace it");

    return juce::Result::ok();
}

juce::Result checkStream (const Place& place, bool isBinary)
{
    if (place.isStandardOutput && StandardDescriptors::standardOutputWasClosed())
        return juce::Result::fail ("cannot write to standard output: it is closed");

#if JUCE_WINDOWS
    if (place.isStandardOutput && isBinary && ::_isatty (::_fileno (stdout)))
        return juce::Result::fail ("standard output is a terminal: redirect it to a file or pipe it to a program");

    return juce::Result::ok();
#else
    if (place.isStandardOutput)
    {
        const auto flags = ::fcntl (STDOUT_FILENO, F_GETFL);

        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
            return juce::Result::fail ("cannot write to standard output: it is not open for writing");

        if (isBinary && ::isatty (STDOUT_FILENO))
            return juce::Result::fail ("standard output is a terminal: redirect it to a file or pipe it to a program");

        return juce::Result::ok();
    }

    if (::access (place.path.c_str(), W_OK) != 0)
        return cannotWrite (place.path, std::strerror (errno));

    return juce::Result::ok();
#endif
}
} // namespace

juce::String Place::describe() const
{
    return isStandardOutput ? juce::String ("standard output") : quotedPath (path);
}

Place standardOutput()
{
    Place place;
    place.kind = Place::Kind::stream;
    place.isStandardOutput = true;
    return place;
}

juce::Result resolve (const Path& given, Place& place)
{
    const auto named = NativePaths::absolute (given);
    place = {};
    place.path = named;

    if (NativePaths::nameOf (named).empty())
        return cannotWrite (named, "it names a folder, not a file");

#if JUCE_WINDOWS
    const auto attributes = ::GetFileAttributesW (named.c_str());

    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return cannotWrite (named, "it is a folder");

    return juce::Result::ok();
#else
    struct stat status
    {};

    // Nothing there yet: a new file.
    if (::lstat (named.c_str(), &status) != 0)
        return errno == ENOENT ? juce::Result::ok() : refusalForLookup (named, errno);

    if (! S_ISLNK (status.st_mode))
        return placeByKind (status.st_mode, named, named, false, place);

    if (::stat (named.c_str(), &status) != 0)
    {
        if (errno == ELOOP)
            return cannotWrite (named, "its symbolic links go round in a loop");

        return followToMissingFile (named, place);
    }

    // The file the link finally leads to, which is the one to replace.  The
    // kernel's own answer: /dev/stdout and the like lead through links that
    // no reading of link texts could follow.
    auto target = named;

    if (S_ISREG (status.st_mode))
    {
        char* real = ::realpath (named.c_str(), nullptr);

        if (real == nullptr)
            return cannotWrite (named, "where its symbolic link leads cannot be read (" + juce::String (std::strerror (errno)) + ")");

        target = real;
        std::free (real);
    }

    return placeByKind (status.st_mode, named, target, true, place);
#endif
}

juce::Result check (const Place& place, bool isBinary)
{
    if (place.kind == Place::Kind::stream)
        return checkStream (place, isBinary);

    return checkFile (place);
}
} // namespace OutputPlaces
