#include "CanonicalWavStream.h"

#include <cstring>

namespace
{
/** Little-endian fields written into the header, one after the other. */
class HeaderWriter
{
public:
    explicit HeaderWriter (char* destination) : out (destination) {}

    HeaderWriter& id (const char* name)
    {
        std::memcpy (out, name, 4);
        out += 4;
        return *this;
    }

    HeaderWriter& u16 (juce::uint32 value) { return bytes (value, 2); }
    HeaderWriter& u32 (juce::uint32 value) { return bytes (value, 4); }
    HeaderWriter& u64 (juce::uint64 value) { return bytes (value, 8); }

private:
    HeaderWriter& bytes (juce::uint64 value, int count)
    {
        for (int i = 0; i < count; ++i)
            *out++ = (char) ((value >> (8 * i)) & 0xff);

        return *this;
    }

    char* out;
};

juce::int64 wholeFrameBytes (const WavChunkWalk::Layout& layout)
{
    const auto bytesPerFrame = (juce::uint64) juce::jmax (1, layout.format.bytesPerFrame());
    return (juce::int64) (layout.audioBytesPresent / bytesPerFrame * bytesPerFrame);
}
} // namespace

CanonicalWavStream::CanonicalWavStream (std::unique_ptr<juce::InputStream> source, const WavChunkWalk::Layout& layout)
    : file (std::move (source)),
      audioStartInFile (layout.audioStart),
      audioBytes (wholeFrameBytes (layout))
{
    writeHeader (layout.format);
}

void CanonicalWavStream::writeHeader (const WavFormat::Fields& format)
{
    const auto bytesPerFrame = (juce::uint32) juce::jmax (1, format.bytesPerFrame());
    const auto allOnes = (juce::uint32) 0xffffffff;

    HeaderWriter (header)
        .id ("RF64")
        .u32 (allOnes)
        .id ("WAVE")
        .id ("ds64")
        .u32 (28)
        .u64 ((juce::uint64) (headerSize + audioBytes - 8))
        .u64 ((juce::uint64) audioBytes)
        .u64 ((juce::uint64) audioBytes / bytesPerFrame)
        .u32 (0)
        .id ("fmt ")
        .u32 (16)
        .u16 (format.isFloat() ? WavFormat::tagIeeeFloat : WavFormat::tagPcm)
        .u16 (format.numChannels)
        .u32 (format.sampleRate)
        .u32 (format.sampleRate * bytesPerFrame)
        .u16 (bytesPerFrame)
        .u16 (format.bitsPerSample)
        .id ("data")
        .u32 (allOnes);
}

bool CanonicalWavStream::setPosition (juce::int64 newPosition)
{
    position = juce::jlimit ((juce::int64) 0, getTotalLength(), newPosition);
    return true;
}

int CanonicalWavStream::read (void* destination, int maxBytes)
{
    auto* out = static_cast<char*> (destination);
    int done = 0;

    if (position < headerSize && maxBytes > 0)
    {
        const auto count = (int) juce::jmin ((juce::int64) maxBytes, headerSize - position);
        std::memcpy (out, header + position, (size_t) count);
        position += count;
        done += count;
    }

    const auto wanted = (int) juce::jmin ((juce::int64) (maxBytes - done), getTotalLength() - position);

    if (wanted <= 0)
        return done;

    const auto inFile = audioStartInFile + (position - headerSize);
    int got = 0;

    if (file->getPosition() == inFile || file->setPosition (inFile))
    {
        // A read may bring fewer bytes than asked for before the end (a
        // pipe, a network file system); only one that brings none is the end.
        while (got < wanted)
        {
            const auto count = file->read (out + done + got, wanted - got);

            if (count <= 0)
                break;

            got += count;
        }
    }

    if (const auto audioEnd = position - headerSize + got; got < wanted)
        shortfallAt = shortfallAt < 0 ? audioEnd : juce::jmin (shortfallAt, audioEnd);

    position += got;
    return done + got;
}

std::optional<juce::int64> CanonicalWavStream::audioBytesBeforeTheFileEnded() const noexcept
{
    if (shortfallAt < 0)
        return std::nullopt;

    return shortfallAt;
}
