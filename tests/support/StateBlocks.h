#pragma once

#include "core/KestruneNebulastride.h"

namespace kestrune::testing
{
/** The processor's saved state, as a host would store it. */
inline juce::MemoryBlock saveState (KestruneNebulastride& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** Any text packed the way the framework packs state XML: magic number,
    length, the text and a zero byte.  The text need not be XML at all. */
inline juce::MemoryBlock binaryOf (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

/** Restores a state written out as XML text. */
inline void restoreXml (KestruneNebulastride& processor, const juce::String& xmlText)
{
    const auto block = binaryOf (xmlText);
    processor.setStateInformation (block.getData(), (int) block.getSize());
}
} // namespace kestrune::testing
