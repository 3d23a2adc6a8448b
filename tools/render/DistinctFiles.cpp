#include "DistinctFiles.h"

#include "NativeDescriptors.h"
#include "StandardDescriptors.h"

#include <cstdio>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <sys/stat.h>
#endif

namespace DistinctFiles
{
namespace
{
using kestrune::settingsfile::FileIdentity;

/** What a path leads to now, links followed; none if nothing is there. */
std::optional<FileIdentity> identityAt (const NativePaths::Path& path)
{
#if JUCE_WINDOWS
    // No access asked for: only the file's identity is wanted, which even a
    // file opened exclusively by another program tells.
    const auto handle = ::CreateFileW (path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;

    BY_HANDLE_FILE_INFORMATION information {};
    const auto known = ::GetFileInformationByHandle (handle, &information);
    ::CloseHandle (handle);

    if (! known)
        return std::nullopt;

    return FileIdentity { information.dwVolumeSerialNumber,
                          ((juce::uint64) information.nFileIndexHigh << 32) | information.nFileIndexLow };
#else
    struct stat status
    {};

    if (::stat (path.c_str(), &status) != 0)
        return std::nullopt;

    return FileIdentity { (juce::uint64) status.st_dev, (juce::uint64) status.st_ino };
#endif
}

bool sameName (const NativePaths::Path& a, const NativePaths::Path& b)
{
#if JUCE_WINDOWS
    // Windows' file systems take names in any case as the same name.
    return ::CompareStringOrdinal (a.c_str(), (int) a.size(), b.c_str(), (int) b.size(), TRUE) == CSTR_EQUAL;
#else
    return a == b;
#endif
}

bool isSameFile (const File& a, const File& b)
{
    if (a.identity || b.identity)
        return a.identity && b.identity && *a.identity == *b.identity;

    return a.folder && b.folder && *a.folder == *b.folder && sameName (a.nameInFolder, b.nameInFolder);
}
} // namespace

File input (const juce::String& role, const juce::String& name, const FileIdentity& identity)
{
    return { role, name, identity, std::nullopt, {} };
}

File output (const juce::String& role, const OutputPlaces::Place& place)
{
    File file { role, place.describe(), std::nullopt, std::nullopt, {} };

    if (place.isStandardOutput)
    {
        file.name = "'-' (standard output)";

        if (! StandardDescriptors::standardOutputWasClosed())
            file.identity = NativeDescriptors::identityOf (::fileno (stdout));

        return file;
    }

    file.identity = identityAt (place.path);

    if (! file.identity && place.kind == OutputPlaces::Place::Kind::file)
    {
        file.folder = identityAt (NativePaths::folderOf (place.path));
        file.nameInFolder = NativePaths::nameOf (place.path);
    }

    return file;
}

juce::Result check (const std::vector<File>& inputs, const std::vector<File>& outputs)
{
    for (size_t i = 0; i < outputs.size(); ++i)
    {
        const auto& written = outputs[i];

        for (const auto& read : inputs)
            if (isSameFile (written, read))
                return juce::Result::fail (written.role + " " + written.name + " is " + read.role + " " + read.name
                                           + ": an output never replaces a file the command reads");

        for (size_t j = 0; j < i; ++j)
            if (isSameFile (written, outputs[j]))
                return juce::Result::fail (outputs[j].role + " " + outputs[j].name + " and " + written.role + " " + written.name
                                           + " are the same file: each output needs a file of its own");
    }

    return juce::Result::ok();
}
} // namespace DistinctFiles
