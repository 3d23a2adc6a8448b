#include "FloatWavHeader.h"

#include <cstring>

namespace FloatWavHeader
{
namespace
{
// The framework's layout: "RIFF" size "WAVE", "JUNK" 52, "fmt " 16, "data".
constexpr int junkAt = 12, plainFormatAt = 72, dataAt = 96, headerSize = 104;

// The same space from junkAt: "fmt " 8 + 18, "fact" 8 + 4, "JUNK" 8 + the rest.
constexpr int formatBodySize = 18, factBodySize = 4;
constexpr int junkBodySize = (dataAt - junkAt) - (8 + formatBodySize) - (8 + factBodySize) - 8;
static_assert (junkBodySize > 0 && junkBodySize % 2 == 0, "the JUNK chunk keeps a body, and an even one");

constexpr int formatIeeeFloat = 3;

const char* bytesAt (const juce::MemoryBlock& header, int position)
{
    return static_cast<const char*> (header.getData()) + position;
}

juce::uint32 uint32At (const juce::MemoryBlock& header, int position)
{
    return juce::ByteOrder::littleEndianInt (bytesAt (header, position));
}

juce::uint16 uint16At (const juce::MemoryBlock& header, int position)
{
    return juce::ByteOrder::littleEndianShort (bytesAt (header, position));
}

bool isChunk (const juce::MemoryBlock& header, int position, const char* id, juce::uint32 length)
{
    return std::memcmp (bytesAt (header, position), id, 4) == 0 && uint32At (header, position + 4) == length;
}

bool isPlainFloatLayout (const juce::MemoryBlock& header)
{
    return header.getSize() == (size_t) headerSize
        && std::memcmp (bytesAt (header, 0), "RIFF", 4) == 0
        && std::memcmp (bytesAt (header, 8), "WAVE", 4) == 0
        && isChunk (header, junkAt, "JUNK", 52)
        && isChunk (header, plainFormatAt, "fmt ", 16)
        && uint16At (header, plainFormatAt + 8) == formatIeeeFloat
        && uint16At (header, plainFormatAt + 22) == 32
        && std::memcmp (bytesAt (header, dataAt), "data", 4) == 0;
}

/** The bytes from junkAt to dataAt in the completed layout. */
juce::MemoryBlock completedChunks (const juce::MemoryBlock& plainHeader)
{
    const auto blockAlign = uint16At (plainHeader, plainFormatAt + 20);
    const auto dataBytes = uint32At (plainHeader, dataAt + 4);

    juce::MemoryOutputStream out;

    // The 16 bytes the writer wrote (tag, channels, rate, bytes per second,
    // block align, bits), then the extension size: no extension.
    out.write ("fmt ", 4);
    out.writeInt (formatBodySize);
    out.write (bytesAt (plainHeader, plainFormatAt + 8), 16);
    out.writeShort (0);

    out.write ("fact", 4);
    out.writeInt (factBodySize);
    out.writeInt ((int) (blockAlign > 0 ? dataBytes / blockAlign : 0)); // frames

    out.write ("JUNK", 4);
    out.writeInt (junkBodySize);
    out.writeRepeatedByte (0, (size_t) junkBodySize);

    jassert (out.getDataSize() == (size_t) (dataAt - junkAt));
    return out.getMemoryBlock();
}
} // namespace

bool complete (const juce::File& wavFile)
{
    juce::MemoryBlock header;

    {
        juce::FileInputStream in (wavFile);

        if (in.failedToOpen())
            return false;

        in.readIntoMemoryBlock (header, headerSize);
    }

    if (! isPlainFloatLayout (header))
        return true;

    const auto chunks = completedChunks (header);
    juce::FileOutputStream out (wavFile);

    if (out.failedToOpen() || ! out.setPosition (junkAt) || ! out.write (chunks.getData(), chunks.getSize()))
        return false;

    out.flush();
    return out.getStatus().wasOk();
}
} // namespace FloatWavHeader
