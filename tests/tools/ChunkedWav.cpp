/*
 * Builds WAV files in memory piece by piece, so that a test decides both what the headers state
 * and what the bodies hold. Chunk calls append to one growing stream in the order they are made,
 * and bytes() puts the outer header in front once the length is known. The free functions make
 * chunk bodies through a memory stream, whose integers come out little-endian as WAV needs.
 */
#include "ChunkedWav.h"


ChunkedWav::ChunkedWav (const char* id) : riffId (id)
{
    // The stream starts at the form type, so its length is just what a RIFF size counts: the file
    // less its first 8 bytes. Without chunks that is 4, in a file of 12 bytes.
    body.write ("WAVE", 4);
}

ChunkedWav& ChunkedWav::chunk (const char* id, const Bytes& bytes)
{
    return paddedChunkClaiming (id, (std::uint32_t) bytes.size(), bytes);
}

ChunkedWav& ChunkedWav::paddedChunkClaiming (const char* id, std::uint32_t claimedLength, const Bytes& bytes)
{
    chunkClaiming (id, claimedLength, bytes);

    // The pad depends on the real length, not the claimed one: 3 bytes claimed as 100 take 8 + 3 +
    // 1 bytes here.
    if (bytes.size() % 2 != 0)
        body.writeByte (0);

    return *this;
}

ChunkedWav& ChunkedWav::chunkWithoutPad (const char* id, const Bytes& bytes)
{
    return chunkClaiming (id, (std::uint32_t) bytes.size(), bytes);
}

ChunkedWav& ChunkedWav::chunkClaiming (const char* id, std::uint32_t claimedLength, const Bytes& bytes)
{
    body.write (id, 4);
    body.writeInt ((int) claimedLength);
    return raw (bytes);
}

ChunkedWav& ChunkedWav::raw (const Bytes& bytes)
{
    body.write (bytes.data(), bytes.size());
    return *this;
}

ChunkedWav& ChunkedWav::riffSize (std::uint32_t size)
{
    statedRiffSize = size;
    return *this;
}

juce::MemoryBlock ChunkedWav::bytes() const
{
    const auto trueSize = riffId == "RF64" ? 0xffffffffu : (std::uint32_t) body.getDataSize();
    juce::MemoryOutputStream file;
    file.write (riffId.toRawUTF8(), 4);
    // A stated size wins even when it is 0, and it replaces the all-ones size of RF64 too.
    file.writeInt ((int) statedRiffSize.value_or (trueSize));
    file.write (body.getData(), body.getDataSize());
    return file.getMemoryBlock();
}

namespace
{
ChunkedWav::Bytes bytesIn (const juce::MemoryOutputStream& stream)
{
    const auto* data = static_cast<const std::uint8_t*> (stream.getData());
    return { data, data + stream.getDataSize() };
}

void writeCommonFields (juce::MemoryOutputStream& out, int tag, int numChannels, int sampleRate, int bitsPerSample)
{
    // Bytes per frame: 2 channels of 16 bits give 4, so 48000 Hz gives a byte rate of 192000.
    const auto blockAlign = numChannels * bitsPerSample / 8;
    out.writeShort ((short) tag);
    out.writeShort ((short) numChannels);
    out.writeInt (sampleRate);
    out.writeInt (sampleRate * blockAlign);
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) bitsPerSample);
}
} // namespace

ChunkedWav::Bytes formatChunk (int tag, int numChannels, int sampleRate, int bitsPerSample)
{
    juce::MemoryOutputStream out;
    writeCommonFields (out, tag, numChannels, sampleRate, bitsPerSample);
    return bytesIn (out);
}

ChunkedWav::Bytes extensibleFormatChunk (int subFormatTag, int numChannels, int sampleRate, int bitsPerSample)
{
    static constexpr std::uint8_t guidTail[14] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
    juce::MemoryOutputStream out;
    writeCommonFields (out, 0xfffe, numChannels, sampleRate, bitsPerSample);
    // Counts the bytes after this field: 2 for the valid bits, 4 for the channel mask, 16 for the
    // GUID.
    out.writeShort (22);
    out.writeShort ((short) bitsPerSample);
    out.writeInt (numChannels == 1 ? 0x4 : 0x3); // front centre, or front left and right
    // The tag forms the first two bytes of the GUID; guidTail supplies the other 14.
    out.writeShort ((short) subFormatTag);
    out.write (guidTail, sizeof (guidTail));
    return bytesIn (out);
}

ChunkedWav::Bytes ds64Chunk (juce::int64 riffSize, juce::int64 dataSize, juce::int64 sampleCount)
{
    juce::MemoryOutputStream out;
    out.writeInt64 (riffSize);
    out.writeInt64 (dataSize);
    out.writeInt64 (sampleCount);
    out.writeInt (0);
    return bytesIn (out);
}

ChunkedWav::Bytes noiseBytes (size_t count, int seed)
{
    juce::Random random (seed);
    ChunkedWav::Bytes bytes (count);

    for (auto& byte : bytes)
        byte = (std::uint8_t) random.nextInt (256);

    return bytes;
}

ChunkedWav::Bytes bytesOf (const std::vector<std::int16_t>& samples)
{
    juce::MemoryOutputStream out;

    for (const auto sample : samples)
        out.writeShort (sample);

    return bytesIn (out);
}

ChunkedWav::Bytes bytesOf (const std::string& text)
{
    const auto* data = reinterpret_cast<const std::uint8_t*> (text.data());
    return { data, data + text.size() };
}
