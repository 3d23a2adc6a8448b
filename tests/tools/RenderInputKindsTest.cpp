// An input that kestrune-render does not read is refused in one line that
// says what the file is (another audio format, a WAV encoding it does not
// decode, not audio at all) and what it reads, with the file's own numbers.

#include "ChunkedWav.h"
#include "RenderToolSupport.h"

#include <functional>
#include <string>

namespace
{
using Bytes = ChunkedWav::Bytes;

const std::string whatIsRead = "; the renderer reads WAV files (RIFF or RF64, plain or extensible) of 16-, 24- or 32-bit "
                               "integer or 32- or 64-bit float samples";

juce::MemoryBlock blockOf (const Bytes& bytes)
{
    return { bytes.data(), bytes.size() };
}

juce::MemoryBlock wavOf (const Bytes& format)
{
    return ChunkedWav().chunk ("fmt ", format).chunk ("data", noiseBytes (400, 1)).bytes();
}

/** The same with a format chunk whose channel count is any 16-bit number. */
juce::MemoryBlock wavWithChannels (int numChannels)
{
    auto format = formatChunk (1, 2, 48000, 16);
    format[2] = (std::uint8_t) (numChannels & 0xff);
    format[3] = (std::uint8_t) (numChannels >> 8);
    return wavOf (format);
}

/** A signature, then filler: what the first bytes of a file of that kind hold. */
juce::MemoryBlock startingWith (const Bytes& signature)
{
    auto bytes = signature;
    const auto filler = noiseBytes (200, 2);
    bytes.insert (bytes.end(), filler.begin(), filler.end());
    return blockOf (bytes);
}

Bytes concatenated (std::initializer_list<Bytes> parts)
{
    Bytes bytes;

    for (const auto& part : parts)
        bytes.insert (bytes.end(), part.begin(), part.end());

    return bytes;
}

/** An Ogg page header: "OggS", version, flags, granule, serial, sequence,
    checksum, one segment of 30 bytes; the codec's first packet follows. */
Bytes oggPageWith (const Bytes& packet)
{
    Bytes page { 'O', 'g', 'g', 'S', 0, 2 };
    page.resize (26, 0);
    page.push_back (1);
    page.push_back (30);
    return concatenated ({ page, packet });
}

/** An ID3v2.3 tag of 16 bytes of padding (the size in four 7-bit bytes). */
const Bytes id3Tag { 'I', 'D', '3', 3, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };

/** An MPEG-1 Layer III frame header: 128 kbit/s, 44.1 kHz. */
const Bytes mp3Frame { 0xff, 0xfb, 0x90, 0x64 };

const Bytes wave64Start { 'r', 'i', 'f', 'f', 0x2e, 0x91, 0xcf, 0x11, 0xa5, 0xd6, 0x28, 0xdb, 0x04, 0xc1, 0x00, 0x00 };

struct KindCase
{
    const char* name;
    std::function<juce::MemoryBlock()> file;
    std::string refusal;
};

void PrintTo (const KindCase& kindCase, std::ostream* stream)
{
    *stream << kindCase.name;
}

const KindCase kindCases[] = {
    // WAV files of encodings that are not plain samples.
    { "MuLaw", [] { return wavOf (formatChunk (7, 1, 8000, 8)); }, "holds mu-law samples (WAV format 7)" + whatIsRead },
    { "ALaw", [] { return wavOf (formatChunk (6, 1, 8000, 8)); }, "holds A-law samples (WAV format 6)" + whatIsRead },
    { "MicrosoftAdpcm", [] { return wavOf (formatChunk (2, 2, 44100, 4)); }, "holds Microsoft ADPCM samples (WAV format 2)" + whatIsRead },
    { "ImaAdpcm", [] { return wavOf (formatChunk (0x11, 1, 22050, 4)); }, "holds IMA ADPCM samples (WAV format 17 = 0x0011)" + whatIsRead },
    { "Mp3InWav", [] { return wavOf (formatChunk (0x55, 2, 44100, 0)); }, "holds MP3 audio (WAV format 85 = 0x0055)" + whatIsRead },
    { "MuLawExtensible", [] { return wavOf (extensibleFormatChunk (7, 1, 8000, 8)); },
      "holds mu-law samples (WAV format 7 within an extensible format chunk)" + whatIsRead },
    { "UnknownEncoding", [] { return wavOf (formatChunk (0x1234, 2, 48000, 16)); },
      "holds audio in WAV format 4660 = 0x1234, an encoding the renderer does not know" + whatIsRead },
    { "EightBitIntegers", [] { return wavOf (formatChunk (1, 2, 48000, 8)); },
      "holds 8-bit integer samples; only 16-, 24- or 32-bit integer and 32- or 64-bit float are supported" },
    { "SixteenBitFloats", [] { return wavOf (formatChunk (3, 2, 48000, 16)); },
      "holds 16-bit float samples; only 16-, 24- or 32-bit integer and 32- or 64-bit float are supported" },

    // Channel counts as the file states them.
    { "Channels65535", [] { return wavWithChannels (65535); }, "has 65535 channels; only mono and stereo are supported" },
    { "ThreeChannels", [] { return wavWithChannels (3); }, "has 3 channels; only mono and stereo are supported" },
    { "NoChannels", [] { return wavWithChannels (0); }, "has no channels; only mono and stereo are supported" },

    // Other kinds of file.
    { "Aiff", [] { return startingWith (concatenated ({ bytesOf ("FORM"), { 0, 0, 1, 0 }, bytesOf ("AIFFCOMM") })); }, "is an AIFF file" + whatIsRead },
    { "AiffC", [] { return startingWith (concatenated ({ bytesOf ("FORM"), { 0, 0, 1, 0 }, bytesOf ("AIFCFVER") })); }, "is an AIFF-C file" + whatIsRead },
    { "Flac", [] { return startingWith (concatenated ({ bytesOf ("fLaC"), { 0, 0, 0, 34 } })); }, "is a FLAC file" + whatIsRead },
    { "OggVorbis", [] { return startingWith (oggPageWith (bytesOf ("\x01vorbis"))); }, "is an Ogg Vorbis file" + whatIsRead },
    { "OggOpus", [] { return startingWith (oggPageWith (bytesOf ("OpusHead"))); }, "is an Ogg Opus file" + whatIsRead },
    { "Mp3", [] { return startingWith (mp3Frame); }, "is an MP3 file" + whatIsRead },
    { "Mp3WithId3Tag", [] { return startingWith (concatenated ({ id3Tag, mp3Frame })); }, "is an MP3 file with an ID3 tag" + whatIsRead },
    { "FlacWithId3Tag", [] { return startingWith (concatenated ({ id3Tag, bytesOf ("fLaC") })); }, "is a FLAC file with an ID3 tag" + whatIsRead },
    { "Caf", [] { return startingWith (concatenated ({ bytesOf ("caff"), { 0, 1, 0, 0 } })); }, "is a CAF file (Core Audio Format)" + whatIsRead },
    { "Wave64", [] { return startingWith (wave64Start); }, "is a Wave64 (W64) file" + whatIsRead },
    { "Bw64", [] { return startingWith (concatenated ({ bytesOf ("BW64"), { 0xff, 0xff, 0xff, 0xff }, bytesOf ("WAVEds64") })); },
      "is a BW64 file (the broadcast successor of RF64)" + whatIsRead },
    { "BigEndianWav", [] { return startingWith (concatenated ({ bytesOf ("RIFX"), { 0, 0, 1, 0 }, bytesOf ("WAVEfmt ") })); },
      "is a big-endian WAV file (RIFX)" + whatIsRead },
    { "RiffOfAnotherForm", [] { return startingWith (concatenated ({ bytesOf ("RIFF"), { 0, 1, 0, 0 }, bytesOf ("AVI LIST") })); },
      "is a RIFF file of form 'AVI ', not WAVE audio" + whatIsRead },
    { "Mp4", [] { return startingWith (concatenated ({ { 0, 0, 0, 0x18 }, bytesOf ("ftypM4A ") })); }, "is an MP4 or M4A file" + whatIsRead },
    { "Text", [] { return blockOf (bytesOf ("just some words\n")); }, "is not an audio file the renderer recognises" + whatIsRead },
    { "Empty", [] { return juce::MemoryBlock(); }, "is empty" + whatIsRead },
    { "CutInsideTheWavHeader", [] { return blockOf (bytesOf ("RIFF\x04\0\0\0WA")); }, "is too short to be a WAV file (10 bytes)" + whatIsRead },
};

class RenderInputKindTest : public RenderToolTest,
                            public ::testing::WithParamInterface<KindCase>
{
};
} // namespace

TEST_P (RenderInputKindTest, IsRefusedSayingWhatTheFileIsAndWhatIsRead)
{
    const auto render = renderDryOverEarlierOutput (folder, GetParam().file());
    expectRefusal (render, GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P (Cases, RenderInputKindTest, ::testing::ValuesIn (kindCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
