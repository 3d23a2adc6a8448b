#include "WavMetadataMask.h"

#include "WavChunkWalk.h"

#include <algorithm>
#include <vector>

namespace WavMetadataMask
{
namespace
{
/** The stream positions of the headers to rename, in increasing order. */
std::vector<juce::int64> headersToRename (juce::InputStream& in)
{
    std::vector<juce::int64> offsets;

    // An empty chunk costs nothing to decode, and renamed it would end the
    // reader's walk, hiding what follows.
    for (const auto& chunk : WavChunkWalk::walk (in))
        if (WavChunkWalk::isDecodedMetadata (chunk.id) && chunk.declaredLength > 0)
            offsets.push_back (chunk.headerPosition);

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
