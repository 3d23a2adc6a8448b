#pragma once

#include "NativeDescriptors.h"

/** A regular file read through the descriptor it was opened with, so that
    what is read is the very file that was asked what it is (and compared
    with the outputs): nothing can be swapped in under its name meanwhile.

    The length is asked of the open file at every call, as the framework's
    file stream asks it of the file's name: a file that is shortened while it
    is read shows it. */
class DescriptorInputStream : public juce::InputStream
{
public:
    explicit DescriptorInputStream (NativeDescriptors::Owned descriptor);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destination, int maxBytes) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;

private:
    NativeDescriptors::Owned descriptor;
    juce::int64 position = 0;
    bool positionKnown = true; // false after a seek the system refused

    JUCE_DECLARE_NON_COPYABLE (DescriptorInputStream)
};
