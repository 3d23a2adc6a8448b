#include "EmbeddedState.h"

namespace
{
constexpr juce::uint32 xmlBlockMagic = 0x21324356;

/** The size of the block of ours that the bytes start with, or 0. */
size_t sizeOfLeadingBlock (const juce::MemoryBlock& bytes)
{
    if (bytes.getSize() < 9)
        return 0;

    const auto* data = static_cast<const char*> (bytes.getData());

    if (juce::ByteOrder::littleEndianInt (data) != xmlBlockMagic)
        return 0;

    const auto size = 8 + (size_t) juce::ByteOrder::littleEndianInt (data + 4) + 1;
    return size <= bytes.getSize() ? size : 0;
}

/** The span of the LV2 state's "StateString" literal, between its quotes. */
juce::Range<int> lv2StateLiteral (const juce::String& turtle)
{
    const auto property = turtle.indexOf (":StateString>");

    if (property < 0)
        return {};

    const auto open = turtle.indexOfChar (property, '"');
    const auto close = open < 0 ? -1 : turtle.indexOfChar (open + 1, '"');

    return close < 0 ? juce::Range<int>() : juce::Range<int> (open + 1, close);
}

/*  A bank of one opaque chunk ("FBCh"), big-endian: seven 32-bit words
    (the container's magic and size, the kind, the format version, the
    plug-in's ID and version, the number of programs), 128 bytes for later
    use, the chunk's size, then the chunk. */
constexpr size_t fxbChunkSizeOffset = 7 * 4 + 128;
constexpr size_t fxbChunkOffset = fxbChunkSizeOffset + 4;

/** The chunk inside a VST 2 bank, or an empty range if it is not one. */
juce::Range<size_t> fxbChunk (const juce::MemoryBlock& bank)
{
    const auto* data = static_cast<const char*> (bank.getData());

    if (bank.getSize() < fxbChunkOffset || juce::String (data, 4) != "CcnK" || juce::String (data + 8, 4) != "FBCh")
        return {};

    const auto size = (size_t) juce::ByteOrder::bigEndianInt (data + fxbChunkSizeOffset);
    return fxbChunkOffset + size <= bank.getSize() ? juce::Range<size_t> (fxbChunkOffset, fxbChunkOffset + size)
                                                   : juce::Range<size_t>();
}

juce::XmlElement* vst3ComponentState (juce::XmlElement& hostElement)
{
    return hostElement.hasTagName ("VST3PluginState") ? hostElement.getChildByName ("IComponent") : nullptr;
}
} // namespace

namespace EmbeddedState
{
juce::MemoryBlock extract (HostFormat format, const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock decoded;

    if (format == HostFormat::vst3)
    {
        auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        auto* component = head != nullptr ? vst3ComponentState (*head) : nullptr;

        if (component == nullptr || ! decoded.fromBase64Encoding (component->getAllSubText()))
            return {};
    }
    else if (format == HostFormat::vst2)
    {
        const auto chunk = fxbChunk (hostState);

        if (chunk.isEmpty())
            return {};

        decoded.append (static_cast<const char*> (hostState.getData()) + chunk.getStart(), chunk.getLength());
    }
    else
    {
        const auto turtle = hostState.toString();
        const auto literal = lv2StateLiteral (turtle);

        if (literal.isEmpty() || ! decoded.fromBase64Encoding (turtle.substring (literal.getStart(), literal.getEnd())))
            return {};
    }

    const auto size = sizeOfLeadingBlock (decoded);
    return size > 0 ? juce::MemoryBlock (decoded.getData(), size) : juce::MemoryBlock();
}

juce::MemoryBlock replace (HostFormat format, const juce::MemoryBlock& hostState, const juce::MemoryBlock& ourBlock)
{
    if (format == HostFormat::vst3)
    {
        auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        auto* component = head != nullptr ? vst3ComponentState (*head) : nullptr;
        juce::MemoryBlock componentBytes;

        if (component == nullptr || ! componentBytes.fromBase64Encoding (component->getAllSubText()))
            return {};

        const auto oldSize = sizeOfLeadingBlock (componentBytes);

        if (oldSize == 0)
            return {};

        // Our block, then the wrapper's trailer as it was.
        juce::MemoryBlock replaced (ourBlock);
        replaced.append (static_cast<const char*> (componentBytes.getData()) + oldSize, componentBytes.getSize() - oldSize);
        component->deleteAllTextElements();
        component->addTextElement (replaced.toBase64Encoding());

        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*head, result);
        return result;
    }

    if (format == HostFormat::vst2)
    {
        const auto chunk = fxbChunk (hostState);

        if (chunk.isEmpty())
            return {};

        // The header as it was, with the new chunk's size.
        juce::MemoryBlock bank (hostState.getData(), fxbChunkOffset);
        const auto size = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) ourBlock.getSize());
        bank.copyFrom (&size, (int) fxbChunkSizeOffset, sizeof (size));
        bank.append (ourBlock.getData(), ourBlock.getSize());
        return bank;
    }

    const auto turtle = hostState.toString();
    const auto literal = lv2StateLiteral (turtle);

    if (literal.isEmpty())
        return {};

    const auto replaced = turtle.replaceSection (literal.getStart(), literal.getLength(), ourBlock.toBase64Encoding());
    return juce::MemoryBlock (replaced.toRawUTF8(), replaced.getNumBytesAsUTF8());
}

std::unique_ptr<juce::XmlElement> elementOf (const juce::MemoryBlock& ourBlock)
{
    return juce::AudioProcessor::getXmlFromBinary (ourBlock.getData(), (int) ourBlock.getSize());
}

juce::MemoryBlock blockOf (const juce::XmlElement& element)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (element, block);
    return block;
}
} // namespace EmbeddedState
