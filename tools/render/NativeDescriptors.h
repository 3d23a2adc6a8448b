#pragma once

#include "core/SettingsFileRead.h"

#include <optional>

/** The few calls the renderer makes on open files, the same on Linux (file
    descriptors) and Windows (the C runtime's descriptors over its handles),
    each telling whether it did all it was asked: a short write is finished
    or reported, an interrupted call is made again, and the reason of a
    failure is the system's own. */
namespace NativeDescriptors
{
using kestrune::settingsfile::FileIdentity;

/** Closes a descriptor when it goes, unless released. */
class Owned
{
public:
    Owned() = default;
    explicit Owned (int descriptor) noexcept : fd (descriptor) {}
    Owned (Owned&& other) noexcept : fd (other.release()) {}
    Owned& operator= (Owned&& other) noexcept;
    ~Owned();

    int get() const noexcept { return fd; }
    bool isOpen() const noexcept { return fd >= 0; }
    int release() noexcept;

    /** Closes it now; false (errno set) if the system reported an error,
        which for a file just written can be the first news of a full disk. */
    bool close();

private:
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE (Owned)
};

/** Reads up to `size` bytes: the count read (0 at the end), -1 on an error. */
juce::int64 readSome (int descriptor, void* buffer, size_t size);

/** Writes all `size` bytes, however many calls it takes; false (errno set)
    if the system refused some of them. */
bool writeAll (int descriptor, const void* data, size_t size);

/** Moves to a position from the start; false if the descriptor cannot seek. */
bool seekTo (int descriptor, juce::int64 position);

/** Reads `size` bytes at `position` without moving; false if fewer are there. */
bool readAt (int descriptor, juce::int64 position, void* buffer, size_t size);

/** Waits until what was written is on the disk, where a full disk or a
    failing device also reports writes that seemed to succeed. */
bool syncToDisk (int descriptor);

/** The length of the open file, -1 if it has none. */
juce::int64 lengthOf (int descriptor);

/** The identity of the open file (SettingsFileRead.h), none if unknown. */
std::optional<FileIdentity> identityOf (int descriptor);

/** The system's reason for the last call that failed. */
juce::String lastError();

#if JUCE_WINDOWS
/** Windows' own words for one of its error codes (GetLastError). */
juce::String windowsReason (unsigned long error);
#endif
} // namespace NativeDescriptors
