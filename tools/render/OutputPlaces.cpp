#include "OutputPlaces.h"

#include "InterruptCleanup.h"
#include "Quoted.h"

#if JUCE_WINDOWS
 #include <cstdio>
 #include <io.h>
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
#if defined(__linux__)
/** Whether a file's attributes forbid replacing it, for root as for anyone
    (Linux's immutable and append-only flags). */
bool isImmutable (const juce::File& file)
{
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (descriptor < 0)
        return false;

    int flags = 0;
    const auto known = ::ioctl (descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    ::close (descriptor);
    return known && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
}
#else
bool isImmutable (const juce::File&)
{
    return false;
}
#endif

#if ! JUCE_WINDOWS
/** Not writable for us, or (what stops root too) without a write bit for anyone. */
bool isReadOnly (const juce::File& file)
{
    const auto path = file.getFullPathName().toRawUTF8();
    struct stat status {};

    if (::stat (path, &status) != 0)
        return false;

    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;

    return ::access (path, W_OK) != 0;
}

/** The place for what a path (or the link at it) leads to, by its kind. */
juce::Result placeByKind (mode_t mode, const juce::File& named, const juce::File& target, bool isLink, Place& place)
{
    const auto refuse = [&] (const char* what)
    {
        return juce::Result::fail ("cannot write " + quoted (named) + ": " + (isLink ? "it leads to " : "it is ") + what);
    };

    if (S_ISREG (mode))
    {
        place.kind = Place::Kind::file;
        place.file = target;
        return juce::Result::ok();
    }

    if (S_ISFIFO (mode) || S_ISCHR (mode))
    {
        place.kind = Place::Kind::stream;
        place.file = named;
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
juce::Result followToMissingFile (const juce::File& named, Place& place)
{
    auto end = named;

    for (int hop = 0; hop < 40; ++hop)
    {
        struct stat status {};

        if (::lstat (end.getFullPathName().toRawUTF8(), &status) != 0)
        {
            place.kind = Place::Kind::file;
            place.file = end;
            return juce::Result::ok();
        }

        if (! S_ISLNK (status.st_mode))
            return placeByKind (status.st_mode, named, end, true, place);

        char target[PATH_MAX];
        const auto length = ::readlink (end.getFullPathName().toRawUTF8(), target, sizeof (target) - 1);

        if (length < 0)
            break;

        target[length] = 0;
        end = end.getParentDirectory().getChildFile (juce::String::fromUTF8 (target, (int) length));
    }

    return juce::Result::fail ("cannot write " + quoted (named) + ": its symbolic links lead nowhere a file can be made");
}
#else
bool isReadOnly (const juce::File& file)
{
    return ! file.hasWriteAccess();
}
#endif

/** Creates and removes a hidden file beside the target; the reason if it cannot. */
juce::String reasonFolderRefuses (const juce::File& target)
{
    juce::TemporaryFile probe (target, juce::TemporaryFile::useHiddenFile);
    InterruptCleanup::RemovedOnInterrupt removedOnInterrupt (probe.getFile());
    juce::FileOutputStream stream (probe.getFile());

    if (stream.failedToOpen())
        return stream.getStatus().getErrorMessage();

    return {};
}

juce::Result checkFile (const juce::File& target, bool replaceReadOnly)
{
    if (target.isDirectory())
        return juce::Result::fail ("cannot write " + quoted (target) + ": it is a folder");

    if (! target.getParentDirectory().isDirectory())
        return juce::Result::fail ("cannot write " + quoted (target) + ": its folder does not exist");

    if (const auto reason = reasonFolderRefuses (target); reason.isNotEmpty())
        return juce::Result::fail ("cannot write " + quoted (target) + ": its folder cannot be written (" + reason + ")");

    if (! target.existsAsFile())
        return juce::Result::ok();

    if (isImmutable (target))
        return juce::Result::fail ("cannot replace " + quoted (target) + ": it is marked immutable or append-only (see lsattr)");

    if (! replaceReadOnly && isReadOnly (target))
        return juce::Result::fail (quoted (target) + " is read-only: give --force to replace it");

    return juce::Result::ok();
}

juce::Result checkStream (const Place& place, bool isBinary)
{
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

    if (::access (place.file.getFullPathName().toRawUTF8(), W_OK) != 0)
        return juce::Result::fail ("cannot write " + quoted (place.file) + ": " + juce::String (std::strerror (errno)));

    return juce::Result::ok();
#endif
}
} // namespace

juce::String Place::describe() const
{
    return isStandardOutput ? juce::String ("standard output") : quoted (file);
}

Place standardOutput()
{
    Place place;
    place.kind = Place::Kind::stream;
    place.isStandardOutput = true;
    return place;
}

juce::Result resolve (const juce::File& named, Place& place)
{
    place = {};
    place.file = named;

#if JUCE_WINDOWS
    if (named.isDirectory())
        return juce::Result::fail ("cannot write " + quoted (named) + ": it is a folder");

    return juce::Result::ok();
#else
    const auto path = named.getFullPathName().toRawUTF8();
    struct stat status {};

    // Nothing there yet: a new file.
    if (::lstat (path, &status) != 0)
        return juce::Result::ok();

    if (! S_ISLNK (status.st_mode))
        return placeByKind (status.st_mode, named, named, false, place);

    if (::stat (path, &status) != 0)
    {
        if (errno == ELOOP)
            return juce::Result::fail ("cannot write " + quoted (named) + ": its symbolic links go round in a loop");

        return followToMissingFile (named, place);
    }

    // The file the link finally leads to, which is the one to replace.  The
    // kernel's own answer: /dev/stdout and the like lead through links that
    // no reading of link texts could follow.
    juce::File target = named;

    if (S_ISREG (status.st_mode))
    {
        char* real = ::realpath (path, nullptr);

        if (real == nullptr)
            return juce::Result::fail ("cannot write " + quoted (named) + ": where its symbolic link leads cannot be read ("
                                       + juce::String (std::strerror (errno)) + ")");

        target = juce::File (juce::String::fromUTF8 (real));
        std::free (real);
    }

    return placeByKind (status.st_mode, named, target, true, place);
#endif
}

juce::Result check (const Place& place, bool replaceReadOnly, bool isBinary)
{
    if (place.kind == Place::Kind::stream)
        return checkStream (place, isBinary);

    return checkFile (place.file, replaceReadOnly);
}
} // namespace OutputPlaces
