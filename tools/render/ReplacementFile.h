#pragma once

#include "InterruptCleanup.h"
#include "NativeDescriptors.h"
#include "NativePaths.h"

#include <functional>
#include <optional>

/** A new file written beside the one it is to replace, and moved over it
    only once it is proven whole.

    It has a short hidden name of its own (".kestrune-" and eight random
    letters), whatever the target is called: a name derived from the
    target's would be too long for the system where the target's name is
    near the limit itself.  It is created in the target's folder (a rename
    cannot cross file systems), registered for removal on a signal
    (InterruptCleanup.h), and written through its descriptor.

    Before it replaces anything, replaceTarget() proves it: the data is on
    the disk (a disk that filled up, or a device that failed, says so at the
    latest there), the open file is as long as what was written, the
    caller's own check of its contents passes, it closes without an error,
    the folder is still the folder it was made in (not moved or removed
    meanwhile) and the temporary name still leads to this very file.  Only
    then is it renamed over the target.  A failure anywhere removes it,
    found through the folder it was made in even if that folder has moved,
    and leaves the target as it was.
*/
class ReplacementFile
{
public:
    /** Creates the file beside `target` (an absolute path); see getOpenResult. */
    explicit ReplacementFile (const NativePaths::Path& target);

    /** Removes the file unless it replaced the target. */
    ~ReplacementFile();

    /** Whether it could be created; if not, the system's reason. */
    juce::Result getOpenResult() const { return openResult; }

    /** The open file, to write into; valid while getOpenResult() is ok and
        until replaceTarget(). */
    int getDescriptor() const noexcept { return file.get(); }

    /** Proves the file (see above) and renames it over the target; on any
        failure removes it and says why, naming the target as `name`.
        `checkContents` is given the open descriptor, if not empty.
        `clearReadOnly`: a target marked read-only is replaced all the same
        (Windows refuses to rename over one otherwise). */
    juce::Result replaceTarget (juce::int64 expectedLength, const juce::String& name,
                                const std::function<juce::Result (int descriptor)>& checkContents, bool clearReadOnly);

    /** Removes the file now; what replaceTarget does on a failure. */
    void discard();

private:
    juce::Result failure (const juce::String& message);

    const NativePaths::Path target;
#if JUCE_WINDOWS
    std::wstring path;
#else
    NativeDescriptors::Owned folder;
    kestrune::settingsfile::FileIdentity folderIdentity;
    std::string name;
#endif
    NativeDescriptors::Owned file;
    kestrune::settingsfile::FileIdentity fileIdentity;
    std::optional<InterruptCleanup::RemovedOnInterrupt> removedOnInterrupt;
    juce::Result openResult { juce::Result::ok() };
    bool exists = false;

    JUCE_DECLARE_NON_COPYABLE (ReplacementFile)
};
