#pragma once

#include "NativeDescriptors.h"

/** Writes into an open descriptor, every call's result checked.

    The framework's file stream buffers what it is given and, when the buffer
    goes out, treats a write that took only part of it as a success: on a
    disk that fills up, a render's last kilobytes vanished and the command
    reported success.  Here nothing is buffered and every write goes on until
    all of it is taken or the system says why not; the first failure is kept
    and every later write refuses.

    A file can be gone back over (a header completed at the end); a pipe or
    a device is written front to back only. */
class DescriptorOutputStream : public juce::OutputStream
{
public:
    /** Closes the descriptor at the end only if it owns it (not standard output). */
    DescriptorOutputStream (int descriptor, bool ownsDescriptor, bool canSeek);
    ~DescriptorOutputStream() override;

    void flush() override {}
    bool setPosition (juce::int64 newPosition) override;
    juce::int64 getPosition() override { return position; }
    bool write (const void* data, size_t numBytes) override;

    /** How long the written file is: the furthest any write reached. */
    juce::int64 getLength() const noexcept { return length; }

    /** Why a write or a seek failed, or nothing. */
    juce::String getError() const { return error; }

private:
    const int descriptor;
    const bool owns, seekable;
    juce::int64 position = 0, length = 0;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (DescriptorOutputStream)
};
