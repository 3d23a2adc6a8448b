// The renderer finds the audio of a WAV file with its own chunk walk and
// hands the framework's reader only those bytes.  Every sample it reads must
// be the one the framework's reader gives for the same audio in a plain,
// well-formed file, bit for bit: for every sample format, both format chunk
// forms, RIFF and RF64, in every layout the walk accepts, and for every seed
// of the WAV fuzzer.  (The framework does not read 64-bit float; there the
// samples must be the doubles rounded to the nearest float.)

#include "ChunkedWav.h"
#include "RenderToolSupport.h"

#include "tools/render/WavFiles.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace
{
using Bytes = ChunkedWav::Bytes;

/** A format chunk's body and the audio bytes it describes. */
struct Parts
{
    Bytes format, audio;

    int bits() const { return format[14] | (format[15] << 8); }
    int numChannels() const { return format[2] | (format[3] << 8); }
    bool isFloat64() const { return bits() == 64; }
};

/** The plainest file of these parts: "RIFF", "WAVE", "fmt ", "data". */
juce::MemoryBlock wellFormed (const Parts& parts)
{
    return ChunkedWav().chunk ("fmt ", parts.format).chunk ("data", parts.audio).bytes();
}

juce::uint32 uint32At (const juce::MemoryBlock& file, size_t offset)
{
    return juce::ByteOrder::littleEndianInt (static_cast<const char*> (file.getData()) + offset);
}

/** The format and the audio of a file by the RIFF rules alone: chunks one
    after the other, each padded to an even length, the first format and
    audio chunks, the audio's length from the ds64 chunk in an RF64 file and
    no longer than the file.  Nothing if it has no format or audio chunk
    there. */
std::optional<Parts> partsOf (const juce::MemoryBlock& file)
{
    const auto* bytes = static_cast<const std::uint8_t*> (file.getData());
    const auto size = file.getSize();
    const auto idAt = [bytes] (size_t position) { return juce::String (reinterpret_cast<const char*> (bytes) + position, 4); };

    if (size < 12 || (idAt (0) != "RIFF" && idAt (0) != "RF64") || idAt (8) != "WAVE")
        return std::nullopt;

    std::optional<Bytes> format, audio;
    juce::uint64 rf64AudioLength = 0;

    for (size_t position = 12; position + 8 <= size;)
    {
        const auto id = idAt (position);
        juce::uint64 length = uint32At (file, position + 4);
        const auto body = position + 8;

        if (id == "ds64" && body + 16 <= size)
            rf64AudioLength = juce::ByteOrder::littleEndianInt64 (bytes + body + 8);

        if (id == "data" && idAt (0) == "RF64")
            length = rf64AudioLength;

        const auto available = juce::jmin ((juce::uint64) (size - body), length);

        if (id == "fmt " && ! format)
            format.emplace (bytes + body, bytes + body + available);
        else if (id == "data" && ! audio)
            audio.emplace (bytes + body, bytes + body + available);

        position = (size_t) juce::jmin ((juce::uint64) size, body + length + (length & 1));
    }

    if (! format || ! audio || format->size() < 16)
        return std::nullopt;

    return Parts { *format, *audio };
}

struct Samples
{
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool isFloat = false;
    juce::AudioBuffer<float> audio;
};

Samples samplesOf (juce::AudioFormatReader& reader)
{
    Samples samples { reader.sampleRate, (int) reader.bitsPerSample, reader.usesFloatingPointData,
                      juce::AudioBuffer<float> ((int) reader.numChannels, (int) reader.lengthInSamples) };

    // The renderer's own call: float samples, one channel array each.
    reader.read (samples.audio.getArrayOfWritePointers(), (int) reader.numChannels, 0, (int) reader.lengthInSamples);
    return samples;
}

/** The doubles of a 64-bit float file as floats: rounded to the nearest,
    beyond the float range an infinity of the sign, NaN as NaN. */
Samples float64Samples (const Parts& parts, double sampleRate)
{
    const auto numChannels = parts.numChannels();
    const auto numFrames = (int) (parts.audio.size() / (size_t) (8 * numChannels));
    Samples samples { sampleRate, 64, true, juce::AudioBuffer<float> (numChannels, numFrames) };

    for (int frame = 0; frame < numFrames; ++frame)
    {
        for (int channel = 0; channel < numChannels; ++channel)
        {
            double value;
            std::memcpy (&value, parts.audio.data() + (size_t) (8 * (frame * numChannels + channel)), 8);
            const auto largest = (double) std::numeric_limits<float>::max();
            const auto rounded = std::isnan (value)          ? std::numeric_limits<float>::quiet_NaN()
                               : std::abs (value) <= largest ? (float) value
                               : value > 0                   ? std::numeric_limits<float>::infinity()
                                                             : -std::numeric_limits<float>::infinity();
            samples.audio.setSample (channel, frame, rounded);
        }
    }

    return samples;
}

/** What the framework's reader makes of the parts in a well-formed file. */
Samples expectedSamples (const Parts& parts)
{
    const auto rate = (double) (juce::uint32) juce::ByteOrder::littleEndianInt (parts.format.data() + 4);

    if (parts.isFloat64())
        return float64Samples (parts, rate);

    const auto plain = wellFormed (parts);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (plain.getData(), plain.getSize(), false), true));
    EXPECT_NE (reader, nullptr) << "the framework reads the well-formed file";
    return reader != nullptr ? samplesOf (*reader) : Samples {};
}

/** The two sets of samples are the same, bit for bit. */
void expectIdentical (const Samples& expected, const Samples& actual)
{
    ASSERT_EQ (actual.audio.getNumChannels(), expected.audio.getNumChannels());
    ASSERT_EQ (actual.audio.getNumSamples(), expected.audio.getNumSamples());
    EXPECT_EQ (actual.sampleRate, expected.sampleRate);
    EXPECT_EQ (actual.bitsPerSample, expected.bitsPerSample);
    EXPECT_EQ (actual.isFloat, expected.isFloat);

    for (int channel = 0; channel < expected.audio.getNumChannels(); ++channel)
        ASSERT_EQ (std::memcmp (actual.audio.getReadPointer (channel), expected.audio.getReadPointer (channel),
                                sizeof (float) * (size_t) expected.audio.getNumSamples()),
                   0)
            << "channel " << channel;
}

/** The renderer's reader on the file; nothing if it refuses it. */
std::optional<Samples> rendererSamples (const juce::MemoryBlock& file, juce::String& refusal)
{
    WavFiles::Input input;
    const auto opened = WavFiles::openInput (std::make_unique<juce::MemoryInputStream> (file, true), "input.wav", input);
    refusal = opened.getErrorMessage();

    if (opened.failed())
        return std::nullopt;

    return samplesOf (*input.reader);
}

//==============================================================================
struct Encoding
{
    const char* name;
    int subFormatTag, bits;
};

constexpr Encoding encodings[] = {
    { "16-bit integer", 1, 16 },
    { "24-bit integer", 1, 24 },
    { "32-bit integer", 1, 32 },
    { "32-bit float", 3, 32 },
    { "64-bit float", 3, 64 },
};

/** The layouts the walk reads the same as the well-formed one. */
enum class Layout
{
    wellFormed,
    emptyUnknownChunkFirst,
    riffSizeTooSmall,
    metadataAround,
    oddChunkWithoutPad,
    formatAfterAudio,
};

constexpr Layout layouts[] = { Layout::wellFormed, Layout::emptyUnknownChunkFirst, Layout::riffSizeTooSmall,
                               Layout::metadataAround, Layout::oddChunkWithoutPad, Layout::formatAfterAudio };

const char* nameOf (Layout layout)
{
    switch (layout)
    {
        case Layout::wellFormed: return "well-formed";
        case Layout::emptyUnknownChunkFirst: return "an empty unknown chunk before the audio";
        case Layout::riffSizeTooSmall: return "a RIFF size that ends before the audio";
        case Layout::metadataAround: return "metadata chunks around the audio";
        case Layout::oddChunkWithoutPad: return "an odd chunk without its pad byte";
        case Layout::formatAfterAudio: return "the format after the audio";
    }

    return "";
}

/** The parts in that layout, in a RIFF or an RF64 file. */
juce::MemoryBlock fileOf (const Parts& parts, Layout layout, bool rf64)
{
    const auto build = [&] (juce::int64 statedRiffSize) {
        ChunkedWav wav (rf64 ? "RF64" : "RIFF");

        if (rf64)
            wav.chunk ("ds64", ds64Chunk (statedRiffSize, (juce::int64) parts.audio.size(), 0));
        else if (layout == Layout::riffSizeTooSmall)
            wav.riffSize (4 + 8 + 16);

        const auto addAudio = [&] { wav.paddedChunkClaiming ("data", rf64 ? 0xffffffffu : (std::uint32_t) parts.audio.size(), parts.audio); };
        const auto addFormat = [&] { wav.chunk ("fmt ", parts.format); };

        if (layout == Layout::emptyUnknownChunkFirst)
            wav.chunk ("abcd", {});

        if (layout != Layout::formatAfterAudio)
            addFormat();

        if (layout == Layout::metadataAround)
            wav.chunk ("LIST", bytesOf ("INFOINAM\x06\0\0\0Title")).chunk ("smpl", noiseBytes (36, 5));

        if (layout == Layout::oddChunkWithoutPad)
            wav.chunkWithoutPad ("abcd", noiseBytes (5, 6));

        addAudio();

        if (layout == Layout::formatAfterAudio)
            addFormat();

        if (layout == Layout::metadataAround)
            wav.chunk ("bext", noiseBytes (21, 7)).chunk ("iXML", bytesOf ("<BWFXML/>"));

        return wav.bytes();
    };

    // The true RIFF size only once the file's length is known.
    const auto sized = build (0);
    return build (layout == Layout::riffSizeTooSmall ? 0 : (juce::int64) sized.getSize() - 8);
}
} // namespace

TEST (WavReaderIdentity, EveryFormatInEveryAcceptedLayoutReadsAsTheFrameworkReadsTheWellFormedFile)
{
    int seed = 1;

    for (const auto& encoding : encodings)
    {
        for (const auto extensible : { false, true })
        {
            // Mono and stereo in turn; 37 frames make the 24-bit mono audio
            // odd-sized, so that it is padded too.
            const auto numChannels = 1 + (seed % 2);
            const auto format = extensible ? extensibleFormatChunk (encoding.subFormatTag, numChannels, 44100, encoding.bits)
                                           : formatChunk (encoding.subFormatTag, numChannels, 44100, encoding.bits);
            const Parts parts { format, noiseBytes ((size_t) (37 * numChannels * encoding.bits / 8), seed++) };
            const auto expected = expectedSamples (parts);

            for (const auto rf64 : { false, true })
            {
                for (const auto layout : layouts)
                {
                    SCOPED_TRACE (juce::String (encoding.name) + (extensible ? ", extensible" : ", plain") + (rf64 ? ", RF64, " : ", RIFF, ")
                                  + nameOf (layout));
                    juce::String refusal;
                    const auto actual = rendererSamples (fileOf (parts, layout, rf64), refusal);
                    ASSERT_TRUE (actual.has_value()) << refusal;
                    expectIdentical (expected, *actual);
                }
            }
        }
    }
}

TEST (WavReaderIdentity, EveryFuzzSeedReadsAsTheFrameworkReadsItsWellFormedForm)
{
    // The seeds that the RIFF rules alone take apart; the others (a pad
    // byte left out, a chunk that claims the whole disk) are the layout
    // tables' business.
    const juce::File corpus (KESTRUNE_WAV_FUZZ_CORPUS);
    int compared = 0;

    for (const auto& file : corpus.findChildFiles (juce::File::findFiles, false, "*.wav"))
    {
        SCOPED_TRACE (file.getFileName());
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        const auto parts = partsOf (bytes);

        if (! parts)
            continue;

        juce::String refusal;
        const auto actual = rendererSamples (bytes, refusal);
        ASSERT_TRUE (actual.has_value()) << refusal;
        expectIdentical (expectedSamples (*parts), *actual);
        ++compared;
    }

    EXPECT_GE (compared, 12) << corpus.getFullPathName();
}
