#include "DescriptorInputStream.h"

DescriptorInputStream::DescriptorInputStream (NativeDescriptors::Owned opened)
    : descriptor (std::move (opened))
{
    positionKnown = NativeDescriptors::seekTo (descriptor.get(), 0);
}

juce::int64 DescriptorInputStream::getTotalLength()
{
    return NativeDescriptors::lengthOf (descriptor.get());
}

bool DescriptorInputStream::isExhausted()
{
    return ! positionKnown || position >= getTotalLength();
}

int DescriptorInputStream::read (void* destination, int maxBytes)
{
    if (! positionKnown || maxBytes <= 0)
        return 0;

    auto* bytes = static_cast<char*> (destination);
    int total = 0;

    // A regular file gives what it has; fewer bytes than asked for only at
    // its end (or on an error, which reads as the end here too: the reader
    // above counts what arrived).
    while (total < maxBytes)
    {
        const auto got = NativeDescriptors::readSome (descriptor.get(), bytes + total, (size_t) (maxBytes - total));

        if (got <= 0)
            break;

        total += (int) got;
    }

    position += total;
    return total;
}

bool DescriptorInputStream::setPosition (juce::int64 newPosition)
{
    if (newPosition < 0)
        return false;

    positionKnown = NativeDescriptors::seekTo (descriptor.get(), newPosition);
    position = newPosition;
    return positionKnown;
}
