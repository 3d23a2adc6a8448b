#pragma once

#include "core/KestruneNebulastride.h"

#include <string>

namespace kestrune::testing
{
/** The processor's saved state, as a host would store it. */
inline juce::MemoryBlock saveState (KestruneNebulastride& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** Any bytes packed the way the framework packs state XML: magic number,
    length, the bytes and a zero byte.  They need not be XML, nor UTF-8. */
inline juce::MemoryBlock binaryOf (const std::string& bytes)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) bytes.size());
    out.write (bytes.data(), bytes.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** The same for a string's bytes. */
inline juce::MemoryBlock binaryOf (const juce::String& text)
{
    return binaryOf (std::string (text.toRawUTF8()));
}

inline juce::MemoryBlock binaryOf (const char* text)
{
    return binaryOf (std::string (text));
}

/** Restores a state written out as XML text. */
inline void restoreXml (KestruneNebulastride& processor, const juce::String& xmlText)
{
    const auto block = binaryOf (xmlText);
    processor.setStateInformation (block.getData(), (int) block.getSize());
}
} // namespace kestrune::testing
