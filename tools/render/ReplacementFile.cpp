#include "ReplacementFile.h"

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

namespace
{
constexpr int attempts = 100;

/** ".kestrune-" and eight random lower-case letters and digits. */
std::string randomName()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".kestrune-";

    for (int i = 0; i < 8; ++i)
        name += letters[juce::Random::getSystemRandom().nextInt ((int) sizeof (letters) - 1)];

    return name;
}

#if ! JUCE_WINDOWS
kestrune::settingsfile::FileIdentity identityAt (const struct stat& status)
{
    return kestrune::settingsfile::FileIdentity { (juce::uint64) status.st_dev, (juce::uint64) status.st_ino };
}
#endif
} // namespace

ReplacementFile::ReplacementFile (const NativePaths::Path& targetPath)
    : target (targetPath)
{
    const auto folderPath = NativePaths::folderOf (target);

#if JUCE_WINDOWS
    for (int attempt = 0; attempt < attempts && ! file.isOpen(); ++attempt)
    {
        path = NativePaths::childOf (folderPath, randomName().c_str());
        // DELETE: a file that is not to be kept is removed through this
        // handle, wherever its folder has gone meanwhile.
        const auto handle = ::CreateFileW (path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);

        if (handle == INVALID_HANDLE_VALUE)
        {
            if (const auto error = ::GetLastError(); error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            {
                openResult = juce::Result::fail (NativeDescriptors::windowsReason (error));
                return;
            }

            continue;
        }

        const auto descriptor = ::_open_osfhandle ((intptr_t) handle, _O_RDWR | _O_BINARY);

        if (descriptor < 0)
        {
            ::CloseHandle (handle);
            ::DeleteFileW (path.c_str());
            openResult = juce::Result::fail (NativeDescriptors::lastError());
            return;
        }

        file = NativeDescriptors::Owned (descriptor);
        exists = true;
        removedOnInterrupt.emplace (path);
    }
#else
    // The folder is held open: every later step finds the file through it,
    // whatever happens to the folder's name.  O_PATH needs no permission to
    // read the folder, only to pass through to it.
 #ifdef O_PATH
    folder = NativeDescriptors::Owned (::open (folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
 #else
    folder = NativeDescriptors::Owned (::open (folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
 #endif

    if (! folder.isOpen())
    {
        openResult = juce::Result::fail (NativeDescriptors::lastError());
        return;
    }

    if (const auto identity = NativeDescriptors::identityOf (folder.get()))
        folderIdentity = *identity;

    for (int attempt = 0; attempt < attempts && ! file.isOpen(); ++attempt)
    {
        name = randomName();

        // Created and registered with no signal in between; 0644 as the
        // framework's file streams create files, less what the umask takes.
        const InterruptCleanup::SignalsHeld signalsHeld;
        file = NativeDescriptors::Owned (::openat (folder.get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));

        if (file.isOpen())
        {
            exists = true;
            removedOnInterrupt.emplace (folder.get(), name);
        }
        else if (errno != EEXIST)
        {
            openResult = juce::Result::fail (NativeDescriptors::lastError());
            return;
        }
    }
#endif

    if (! file.isOpen())
    {
        openResult = juce::Result::fail ("no free temporary name");
        return;
    }

    if (const auto identity = NativeDescriptors::identityOf (file.get()))
        fileIdentity = *identity;
}

ReplacementFile::~ReplacementFile()
{
    discard();
}

void ReplacementFile::discard()
{
#if JUCE_WINDOWS
    // Marked for removal through the open handle, the file goes when it is
    // closed, even if its folder was moved or renamed and the path no longer
    // leads to it.  Wine removes such a file by the path it was opened by,
    // which then leads nowhere; emptied first, it at least takes none of
    // the disk with it.
    if (exists && file.isOpen())
    {
        const auto handle = reinterpret_cast<HANDLE> (::_get_osfhandle (file.get()));

        if (::SetFilePointerEx (handle, LARGE_INTEGER {}, nullptr, FILE_BEGIN))
            ::SetEndOfFile (handle);

        FILE_DISPOSITION_INFO disposition { TRUE };
        ::SetFileInformationByHandle (handle, FileDispositionInfo, &disposition, sizeof (disposition));
    }
#endif

    file.close();

    if (exists)
    {
#if JUCE_WINDOWS
        ::DeleteFileW (path.c_str());
#else
        // Only if the name still leads to our file: whatever someone put
        // there instead is theirs.
        struct stat status
        {};

        if (::fstatat (folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && identityAt (status) == fileIdentity)
            ::unlinkat (folder.get(), name.c_str(), 0);
#endif
        exists = false;
    }

    removedOnInterrupt.reset();
}

juce::Result ReplacementFile::failure (const juce::String& message)
{
    discard();
    return juce::Result::fail (message);
}

juce::Result ReplacementFile::replaceTarget (juce::int64 expectedLength, const juce::String& targetName,
                                             const std::function<juce::Result (int)>& checkContents, bool clearReadOnly)
{
    if (openResult.failed())
        return openResult;

    const auto writingFailed = [&targetName] (const juce::String& reason) {
        return "writing " + targetName + " failed (" + reason + ")";
    };

    if (! NativeDescriptors::syncToDisk (file.get()))
        return failure (writingFailed (NativeDescriptors::lastError()));

    if (const auto length = NativeDescriptors::lengthOf (file.get()); length != expectedLength)
        return failure (writingFailed ("the file is " + juce::String (length) + " bytes long where " + juce::String (expectedLength)
                                       + " were written"));

    if (checkContents)
        if (auto checked = checkContents (file.get()); checked.failed())
            return failure (checked.getErrorMessage());

#if JUCE_WINDOWS
    // The file stays open until it is in place (it was opened for others to
    // rename and remove), so that a move that fails can still remove it
    // through its handle, wherever its folder has gone.  Its data are on
    // the disk already.
    const auto attributes = ::GetFileAttributesW (target.c_str());
    const auto wasReadOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;

    if (wasReadOnly && clearReadOnly)
        ::SetFileAttributesW (target.c_str(), attributes & ~(DWORD) FILE_ATTRIBUTE_READONLY);

    if (! ::MoveFileExW (path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    {
        const auto error = ::GetLastError();

        if (wasReadOnly && clearReadOnly)
            ::SetFileAttributesW (target.c_str(), attributes);

        if (::GetFileAttributesW (NativePaths::folderOf (target).c_str()) == INVALID_FILE_ATTRIBUTES)
            return failure ("cannot write " + targetName + ": its folder was moved or removed while the output was written");

        return failure ("cannot move the finished file to " + targetName + " (" + NativeDescriptors::windowsReason (error) + ")");
    }

    exists = false;
    file.close();
#else
    juce::ignoreUnused (clearReadOnly);

    if (! file.close())
        return failure (writingFailed (NativeDescriptors::lastError()));

    // A folder moved or removed while the file was written: its old name no
    // longer leads to it, and the output would land where no one looks.
    struct stat status
    {};

    if (::stat (NativePaths::folderOf (target).c_str(), &status) != 0 || identityAt (status) != folderIdentity)
        return failure ("cannot write " + targetName + ": its folder was moved or removed while the output was written");

    if (::fstatat (folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || identityAt (status) != fileIdentity)
        return failure ("cannot write " + targetName + ": its temporary file was removed or replaced while the output was written");

    if (::renameat (folder.get(), name.c_str(), folder.get(), NativePaths::nameOf (target).c_str()) != 0)
        return failure ("cannot move the finished file to " + targetName + " (" + NativeDescriptors::lastError() + ")");

    exists = false;
#endif

    removedOnInterrupt.reset();
    return juce::Result::ok();
}
