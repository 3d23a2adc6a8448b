#pragma once

#include "BuiltPlugins.h"

/** Our own state block inside the state a host keeps for the plug-in.

    A host does not store the processor's block as it is: JUCE's VST3 host
    keeps an XML element with the plug-in component's state in base 64 (our
    block followed by the VST3 wrapper's private trailer), and its LV2 host
    keeps a Turtle text whose "StateString" property holds our block in the
    framework's base 64.  Its VST 2 host keeps a bank file of the kind
    hosts write as .fxb: a header, then the chunk the plug-in handed over
    (effGetChunk), which is our block.  These find the block and put another
    in its place,
    so that tests can read and set what the processor saves.
*/
namespace EmbeddedState
{
/** Our block, or an empty one if the host state does not hold one. */
juce::MemoryBlock extract (HostFormat, const juce::MemoryBlock& hostState);

/** The host state with our block replaced; empty if it holds none. */
juce::MemoryBlock replace (HostFormat, const juce::MemoryBlock& hostState, const juce::MemoryBlock& ourBlock);

/** The XML element of one of our blocks (copyXmlToBinary's format). */
std::unique_ptr<juce::XmlElement> elementOf (const juce::MemoryBlock& ourBlock);

/** Our block of an element. */
juce::MemoryBlock blockOf (const juce::XmlElement&);
} // namespace EmbeddedState
