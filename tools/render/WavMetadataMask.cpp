#include "WavMetadataMask.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace WavMetadataMask
{
namespace
{
juce::uint32 idOf (const char* name) noexcept
{
    return juce::ByteOrder::littleEndianInt (name);
}

/** The chunks the framework's WAV reader decodes beyond format and audio. */
bool isDecodedMetadata (juce::uint32 id) noexcept
{
    static constexpr std::array<const char*, 10> names {
        "bext", "smpl", "inst", "INST", "cue ", "axml", "iXML", "LIST", "acid", "Trkn"
    };

    return std::any_of (names.begin(), names.end(), [id] (const char* name) { return idOf (name) == id; });
}

/** Chunks the reader knows: a chunk of any other name and size zero ends
    its walk. */
bool isKnownToReader (juce::uint32 id) noexcept
{
    return id == idOf ("fmt ") || id == idOf ("data") || isDecodedMetadata (id);
}

/** The stream positions of the headers to rename, in increasing order,
    found by the reader's own walk:
    after "RIFF" size "WAVE" (or "RF64" -1 "WAVE" "ds64" ...), chunk after
    chunk while the position lies before the RIFF end and the stream is not
    exhausted, each chunk followed by a pad byte if its size is odd. */
std::vector<juce::int64> headersToRename (juce::InputStream& in)
{
    std::vector<juce::int64> offsets;
    juce::uint64 end = 0;
    juce::int64 rf64DataLength = 0;
    const auto firstId = (juce::uint32) in.readInt();
    const bool isRF64 = firstId == idOf ("RF64");

    if (isRF64)
        in.skipNextBytes (4);
    else if (firstId == idOf ("RIFF"))
        end = (juce::uint64) (juce::uint32) in.readInt() + (juce::uint64) in.getPosition();
    else
        return offsets;

    const auto startOfRiffChunk = in.getPosition();

    if ((juce::uint32) in.readInt() != idOf ("WAVE"))
        return offsets;

    if (isRF64 && (juce::uint32) in.readInt() == idOf ("ds64"))
    {
        const auto length = (juce::uint32) in.readInt();

        if (length < 28)
            return offsets;

        const auto chunkEnd = in.getPosition() + length + (length & 1);
        end = (juce::uint64) in.readInt64() + (juce::uint64) startOfRiffChunk;
        rf64DataLength = in.readInt64();
        in.setPosition (chunkEnd);
    }

    while ((juce::uint64) in.getPosition() < end && ! in.isExhausted())
    {
        const auto header = in.getPosition();
        const auto id = (juce::uint32) in.readInt();
        const auto length = (juce::uint32) in.readInt();
        auto chunkEnd = in.getPosition() + length + (length & 1);

        if (id == idOf ("data") && isRF64 && rf64DataLength > 0)
        {
            // A length this close to the int64 limit leaves no chunk after it.
            if (rf64DataLength > std::numeric_limits<juce::int64>::max() - in.getPosition() - 1)
                break;

            chunkEnd = in.getPosition() + rf64DataLength + (rf64DataLength & 1);
        }

        if (! isKnownToReader (id) && chunkEnd <= in.getPosition())
            break;

        // An empty chunk costs nothing to decode, and renamed it would end
        // the walk, hiding what follows.
        if (isDecodedMetadata (id) && length > 0)
            offsets.push_back (header);

        in.setPosition (chunkEnd);
    }

    return offsets;
}

/** The source stream with the four bytes at each listed position read as "JUNK". */
class RenamedChunksStream : public juce::InputStream
{
public:
    RenamedChunksStream (std::unique_ptr<juce::InputStream> sourceStream, std::vector<juce::int64> renamedOffsets)
        : source (std::move (sourceStream)), offsets (std::move (renamedOffsets))
    {
    }

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 newPosition) override { return source->setPosition (newPosition); }

    int read (void* destination, int maxBytes) override
    {
        const auto first = source->getPosition();
        const auto count = source->read (destination, maxBytes);
        auto* bytes = static_cast<char*> (destination);

        // Only the headers that start fewer than four bytes before the block
        // can reach into it.
        for (auto offset = std::lower_bound (offsets.begin(), offsets.end(), first - 3);
             offset != offsets.end() && *offset < first + count;
             ++offset)
        {
            for (juce::int64 i = 0; i < 4; ++i)
                if (const auto at = *offset + i - first; at >= 0 && at < count)
                    bytes[at] = "JUNK"[i];
        }

        return count;
    }

private:
    std::unique_ptr<juce::InputStream> source;
    std::vector<juce::int64> offsets;
};
} // namespace

std::unique_ptr<juce::InputStream> hideDecodedMetadata (std::unique_ptr<juce::InputStream> wavFile)
{
    const auto start = wavFile->getPosition();
    auto offsets = headersToRename (*wavFile);
    wavFile->setPosition (start);

    if (offsets.empty())
        return wavFile;

    return std::make_unique<RenamedChunksStream> (std::move (wavFile), std::move (offsets));
}
} // namespace WavMetadataMask
