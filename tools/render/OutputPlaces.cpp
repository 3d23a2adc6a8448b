#include "OutputPlaces.h"

#include "Quoted.h"

#if defined(__linux__)
 #include <fcntl.h>
 #include <linux/fs.h>
 #include <sys/ioctl.h>
 #include <sys/stat.h>
 #include <unistd.h>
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
#else
bool isImmutable (const juce::File&)
{
    return false;
}

bool isReadOnly (const juce::File& file)
{
    return ! file.hasWriteAccess();
}
#endif

/** Creates and removes a hidden file beside the target; the reason if it cannot. */
juce::String reasonFolderRefuses (const juce::File& target)
{
    juce::TemporaryFile probe (target, juce::TemporaryFile::useHiddenFile);
    juce::FileOutputStream stream (probe.getFile());

    if (stream.failedToOpen())
        return stream.getStatus().getErrorMessage();

    return {};
}
} // namespace

juce::Result check (const juce::File& target, bool replaceReadOnly)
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
} // namespace OutputPlaces
