#include "WavChunkWalk.h"

#include <algorithm>
#include <array>
#include <limits>

namespace WavChunkWalk
{
juce::uint32 idOf (const char* name) noexcept
{
    return juce::ByteOrder::littleEndianInt (name);
}

bool isDecodedMetadata (juce::uint32 id) noexcept
{
    static constexpr std::array<const char*, 10> names {
        "bext", "smpl", "inst", "INST", "cue ", "axml", "iXML", "LIST", "acid", "Trkn"
    };

    return std::any_of (names.begin(), names.end(), [id] (const char* name) { return idOf (name) == id; });
}

namespace
{
/** Chunks the reader knows: a chunk of any other name and size zero ends
    its walk. */
bool isKnownToReader (juce::uint32 id) noexcept
{
    return id == idOf ("fmt ") || id == idOf ("data") || isDecodedMetadata (id);
}
} // namespace

/* The reader's walk: after "RIFF" size "WAVE" (or "RF64" -1 "WAVE" "ds64"
   ...), chunk after chunk while the position lies before the RIFF end and
   the stream is not exhausted, each chunk followed by a pad byte if its size
   is odd. */
std::vector<Chunk> walk (juce::InputStream& in)
{
    std::vector<Chunk> chunks;
    juce::uint64 end = 0;
    juce::int64 rf64DataLength = 0;
    const auto firstId = (juce::uint32) in.readInt();
    const bool isRF64 = firstId == idOf ("RF64");

    if (isRF64)
        in.skipNextBytes (4);
    else if (firstId == idOf ("RIFF"))
        end = (juce::uint64) (juce::uint32) in.readInt() + (juce::uint64) in.getPosition();
    else
        return chunks;

    const auto startOfRiffChunk = in.getPosition();

    if ((juce::uint32) in.readInt() != idOf ("WAVE"))
        return chunks;

    if (isRF64 && (juce::uint32) in.readInt() == idOf ("ds64"))
    {
        const auto length = (juce::uint32) in.readInt();

        if (length < 28)
            return chunks;

        const auto chunkEnd = in.getPosition() + length + (length & 1);
        end = (juce::uint64) in.readInt64() + (juce::uint64) startOfRiffChunk;
        rf64DataLength = in.readInt64();
        in.setPosition (chunkEnd);
    }

    while ((juce::uint64) in.getPosition() < end && ! in.isExhausted())
    {
        Chunk chunk;
        chunk.headerPosition = in.getPosition();
        chunk.id = (juce::uint32) in.readInt();
        const auto length = (juce::uint32) in.readInt();
        chunk.bodyPosition = in.getPosition();
        chunk.declaredLength = length;
        auto chunkEnd = in.getPosition() + length + (length & 1);

        // An RF64 file's audio length is the one in "ds64"; the reader takes
        // none at all from a data header there.
        if (chunk.id == idOf ("data") && isRF64)
        {
            chunk.declaredLength = 0;

            if (rf64DataLength > 0)
            {
                // A length this close to the int64 limit leaves no chunk after it.
                if (rf64DataLength > std::numeric_limits<juce::int64>::max() - in.getPosition() - 1)
                    break;

                chunk.declaredLength = (juce::uint64) rf64DataLength;
                chunkEnd = in.getPosition() + rf64DataLength + (rf64DataLength & 1);
            }
        }

        if (! isKnownToReader (chunk.id) && chunkEnd <= in.getPosition())
            break;

        chunks.push_back (chunk);
        in.setPosition (chunkEnd);
    }

    return chunks;
}

const Chunk* findLast (const std::vector<Chunk>& chunks, const char* name) noexcept
{
    const auto id = idOf (name);
    const auto found = std::find_if (chunks.rbegin(), chunks.rend(), [id] (const Chunk& chunk) { return chunk.id == id; });
    return found == chunks.rend() ? nullptr : &*found;
}
} // namespace WavChunkWalk
