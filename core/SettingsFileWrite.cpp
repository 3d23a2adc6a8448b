#include "core/SettingsFileWrite.h"

#include "core/SettingsFileRead.h"
#include "core/SystemErrorText.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace kestrune::settingsfile
{
namespace
{
juce::String shortBy (juce::int64 found, size_t expected)
{
    return "the written file holds " + juce::String (found) + " bytes instead of " + juce::String ((juce::int64) expected);
}

#if JUCE_WINDOWS
juce::Result lastError()
{
    return juce::Result::fail (systemErrorText (::GetLastError()));
}

/** Writes a new file; `created` tells whether it now exists (and is ours to remove). */
juce::Result writeChecked (const NativePath& path, const char* data, size_t size, bool& created)
{
    const auto handle = ::CreateFileW (path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return lastError();

    created = true;
    auto result = juce::Result::ok();

    for (auto remaining = size; remaining > 0 && result.wasOk();)
    {
        DWORD written = 0;
        const auto chunk = (DWORD) juce::jmin (remaining, (size_t) 1 << 20);

        if (! ::WriteFile (handle, data, chunk, &written, nullptr))
            result = lastError();
        else if (written == 0)
            result = juce::Result::fail ("the disk took no more bytes");

        data += written;
        remaining -= written;
    }

    LARGE_INTEGER length {};

    if (result.wasOk() && ! ::FlushFileBuffers (handle))
        result = lastError();

    if (result.wasOk() && ! ::GetFileSizeEx (handle, &length))
        result = lastError();

    if (result.wasOk() && (juce::uint64) length.QuadPart != size)
        result = juce::Result::fail (shortBy ((juce::int64) length.QuadPart, size));

    if (! ::CloseHandle (handle) && result.wasOk())
        result = lastError();

    return result;
}

juce::Result moveOver (const NativePath& from, const NativePath& to)
{
    return ::MoveFileExW (from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? juce::Result::ok()
                                                                                                        : lastError();
}

void removeFile (const NativePath& path)
{
    ::DeleteFileW (path.c_str());
}
#else
juce::Result lastError()
{
    return juce::Result::fail (systemErrorText ((unsigned long) errno));
}

/** Writes a new file; `created` tells whether it now exists (and is ours to remove). */
juce::Result writeChecked (const NativePath& path, const char* data, size_t size, bool& created)
{
    // O_EXCL: the name is new, so nothing another program put there is
    // written into.  Read and write for the owner, read for others, as the
    // framework's own file stream creates files.
    const auto descriptor = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);

    if (descriptor < 0)
        return lastError();

    created = true;
    auto result = juce::Result::ok();

    for (auto remaining = size; remaining > 0 && result.wasOk();)
    {
        // A full disk may take part of a write and say nothing; the next
        // write then fails with the reason.
        const auto written = ::write (descriptor, data, remaining);

        if (written < 0 && errno == EINTR)
            continue;

        if (written < 0)
            result = lastError();
        else if (written == 0)
            result = juce::Result::fail ("the disk took no more bytes");
        else
        {
            data += written;
            remaining -= (size_t) written;
        }
    }

    struct stat status
    {};

    // Some file systems report a full disk only when the data reaches it.
    if (result.wasOk() && ::fsync (descriptor) != 0)
        result = lastError();

    if (result.wasOk() && ::fstat (descriptor, &status) != 0)
        result = lastError();

    if (result.wasOk() && (juce::uint64) status.st_size != size)
        result = juce::Result::fail (shortBy ((juce::int64) status.st_size, size));

    if (::close (descriptor) != 0 && result.wasOk())
        result = lastError();

    return result;
}

juce::Result moveOver (const NativePath& from, const NativePath& to)
{
    return ::rename (from.c_str(), to.c_str()) == 0 ? juce::Result::ok() : lastError();
}

void removeFile (const NativePath& path)
{
    ::unlink (path.c_str());
}
#endif
} // namespace

juce::Result replaceWithData (const juce::File& target, const void* data, size_t size)
{
    if (target.getFullPathName().isEmpty())
        return juce::Result::fail ("no file is named");

    const auto temporary = target.getSiblingFile ("." + target.getFileName() + "."
                                                  + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()) + ".tmp");
    const auto temporaryPath = nativePathOf (temporary);

    bool created = false;
    auto result = writeChecked (temporaryPath, static_cast<const char*> (data), size, created);

    if (result.wasOk())
        result = moveOver (temporaryPath, nativePathOf (target));

    if (result.failed() && created)
        removeFile (temporaryPath);

    return result;
}
} // namespace kestrune::settingsfile
