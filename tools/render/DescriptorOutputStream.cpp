#include "DescriptorOutputStream.h"


DescriptorOutputStream::DescriptorOutputStream (int fileDescriptor, bool ownsDescriptor, bool canSeek)
    : descriptor (fileDescriptor), owns (ownsDescriptor), seekable (canSeek)
{
}

DescriptorOutputStream::~DescriptorOutputStream()
{
    if (owns)
        NativeDescriptors::Owned closedHere (descriptor);
}

bool DescriptorOutputStream::setPosition (juce::int64 newPosition)
{
    if (newPosition == position)
        return true;

    if (! seekable || error.isNotEmpty())
        return false;

    if (! NativeDescriptors::seekTo (descriptor, newPosition))
    {
        error = NativeDescriptors::lastError();
        return false;
    }

    position = newPosition;
    return true;
}

bool DescriptorOutputStream::write (const void* data, size_t numBytes)
{
    if (error.isNotEmpty())
        return false;

    if (! NativeDescriptors::writeAll (descriptor, data, numBytes))
    {
        error = NativeDescriptors::lastError();
        return false;
    }

    position += (juce::int64) numBytes;
    length = juce::jmax (length, position);
    return true;
}
