#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/** A WAV file put together chunk by chunk, with every liberty that careless
    or hostile writers take: chunks in any order, sizes that lie, pad bytes
    left out, a RIFF size that was never corrected. */
class ChunkedWav
{
public:
    using Bytes = std::vector<std::uint8_t>;

    /** "RIFF" (its size counted at the end unless riffSize() sets one) or
        "RF64" (its size all ones, the true sizes in a ds64 chunk). */
    explicit ChunkedWav (const char* riffId = "RIFF");

    /** A chunk whose header gives the body's own length, padded if odd. */
    ChunkedWav& chunk (const char* id, const Bytes& body);

    /** An odd-sized chunk written without the pad byte after it. */
    ChunkedWav& chunkWithoutPad (const char* id, const Bytes& body);

    /** A chunk whose header claims `claimedLength` whatever the body holds
        (no pad byte added). */
    ChunkedWav& chunkClaiming (const char* id, std::uint32_t claimedLength, const Bytes& body);

    /** A chunk whose header claims `claimedLength`, its body padded if odd. */
    ChunkedWav& paddedChunkClaiming (const char* id, std::uint32_t claimedLength, const Bytes& body);

    /** Raw bytes, no chunk header. */
    ChunkedWav& raw (const Bytes& bytes);

    /** The size the RIFF header states, instead of the true one. */
    ChunkedWav& riffSize (std::uint32_t size);

    juce::MemoryBlock bytes() const;

private:
    juce::String riffId;
    juce::MemoryOutputStream body;
    std::optional<std::uint32_t> statedRiffSize;
};

/** A 16-byte format chunk body: tag, channels, rate, byte rate, block
    align, bits. */
ChunkedWav::Bytes formatChunk (int tag, int numChannels, int sampleRate, int bitsPerSample);

/** A 40-byte WAVE_FORMAT_EXTENSIBLE format chunk body whose sub-format GUID
    is the standard one carrying `subFormatTag` (1 integer, 3 float). */
ChunkedWav::Bytes extensibleFormatChunk (int subFormatTag, int numChannels, int sampleRate, int bitsPerSample);

/** A ds64 chunk body: RIFF size, data size, sample count, no table. */
ChunkedWav::Bytes ds64Chunk (juce::int64 riffSize, juce::int64 dataSize, juce::int64 sampleCount);

/** Deterministic bytes that look like nothing in particular. */
ChunkedWav::Bytes noiseBytes (size_t count, int seed);

/** Interleaved 16-bit samples as their bytes. */
ChunkedWav::Bytes bytesOf (const std::vector<std::int16_t>& samples);

/** The bytes of a text, zeros inside it included. */
ChunkedWav::Bytes bytesOf (const std::string& text);

/** The bytes of a literal, zeros inside it included, without the one that
    ends it. */
template <size_t size>
ChunkedWav::Bytes bytesOf (const char (&literal)[size])
{
    return bytesOf (std::string (literal, size - 1));
}
