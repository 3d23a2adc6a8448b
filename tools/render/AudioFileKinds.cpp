#include "AudioFileKinds.h"

#include <array>
#include <cstring>

namespace AudioFileKinds
{
namespace
{
/** The first bytes of a file, as many as it has up to the array's size. */
struct Start
{
    std::array<std::uint8_t, 64> bytes {};
    int size = 0;

    bool has (int offset, const char* text) const
    {
        const auto length = (int) std::strlen (text);
        return offset + length <= size && std::memcmp (bytes.data() + offset, text, (size_t) length) == 0;
    }

    bool hasBytes (int offset, const std::uint8_t* expected, int length) const
    {
        return offset + length <= size && std::memcmp (bytes.data() + offset, expected, (size_t) length) == 0;
    }
};

Start readStart (juce::InputStream& in)
{
    Start start;
    start.size = juce::jmax (0, in.read (start.bytes.data(), (int) start.bytes.size()));
    return start;
}

/** The GUID that opens a Wave64 file: "riff" and twelve fixed bytes. */
constexpr std::uint8_t wave64Riff[16] = { 'r', 'i', 'f', 'f', 0x2e, 0x91, 0xcf, 0x11,
                                          0xa5, 0xd6, 0x28, 0xdb, 0x04, 0xc1, 0x00, 0x00 };

/** An MPEG audio frame header: eleven sync bits, then a version, layer,
    bit rate and sample rate that are not the reserved values. */
juce::String mpegKindOf (const Start& start)
{
    if (start.size < 4 || start.bytes[0] != 0xff || (start.bytes[1] & 0xe0) != 0xe0)
        return {};

    const auto b1 = start.bytes[1], b2 = start.bytes[2];

    // ADTS, the stream form of AAC, shares the sync word; its layer is 0.
    if ((b1 & 0xf6) == 0xf0)
        return "an AAC file (ADTS)";

    const auto version = (b1 >> 3) & 3, layer = (b1 >> 1) & 3, bitRate = b2 >> 4, rate = (b2 >> 2) & 3;

    if (version == 1 || layer == 0 || bitRate == 15 || rate == 3)
        return {};

    return layer == 1 ? "an MP3 file" : layer == 2 ? "an MPEG audio file (Layer II)"
                                                   : "an MPEG audio file (Layer I)";
}

juce::String oggKindOf (const Start& start)
{
    // The first page's packet begins after 27 header bytes and one segment
    // size: the codec's identification header.
    if (start.has (28, "\x01vorbis"))
        return "an Ogg Vorbis file";

    if (start.has (28, "OpusHead"))
        return "an Ogg Opus file";

    if (start.has (28, "\x7f"
                       "FLAC"))
        return "an Ogg FLAC file";

    return "an Ogg file";
}

juce::String printableId (const Start& start, int offset)
{
    for (int i = offset; i < offset + 4; ++i)
        if (i >= start.size || start.bytes[(size_t) i] < 0x20 || start.bytes[(size_t) i] > 0x7e)
            return {};

    return juce::String (reinterpret_cast<const char*> (start.bytes.data()) + offset, 4);
}

/** The kind, as the phrase after "is", from the signatures alone; empty if
    none fits. */
juce::String kindOf (const Start& start)
{
    if (start.has (0, "RIFF") || start.has (0, "RF64"))
    {
        if (start.size < 12)
            return "too short to be a WAV file (" + juce::String (start.size) + " bytes)";

        const auto form = printableId (start, 8);
        return form.isNotEmpty() ? "a RIFF file of form '" + form + "', not WAVE audio" : "a RIFF file, but not of WAVE audio";
    }

    if (start.has (0, "BW64"))
        return "a BW64 file (the broadcast successor of RF64)";

    if (start.has (0, "RIFX"))
        return "a big-endian WAV file (RIFX)";

    if (start.hasBytes (0, wave64Riff, (int) sizeof (wave64Riff)))
        return "a Wave64 (W64) file";

    if (start.has (0, "FORM") && start.has (8, "AIFF"))
        return "an AIFF file";

    if (start.has (0, "FORM") && start.has (8, "AIFC"))
        return "an AIFF-C file";

    if (start.has (0, "fLaC"))
        return "a FLAC file";

    if (start.has (0, "OggS"))
        return oggKindOf (start);

    if (start.has (0, "caff"))
        return "a CAF file (Core Audio Format)";

    if (start.has (4, "ftyp"))
        return "an MP4 or M4A file";

    return mpegKindOf (start);
}

/** An ID3v2 tag: "ID3", two version bytes, flags and a size of four 7-bit
    bytes, then the tag, then (with flag 0x10) a 10-byte footer; what the
    tag is in front of comes after it. */
juce::String describeBehindId3 (juce::InputStream& in, juce::int64 tagStart, const Start& start)
{
    if (start.size >= 10)
    {
        juce::int64 tagSize = 0;

        for (int i = 6; i < 10; ++i)
            tagSize = (tagSize << 7) | (start.bytes[(size_t) i] & 0x7f);

        const auto footer = (start.bytes[5] & 0x10) != 0 ? 10 : 0;

        if (in.setPosition (tagStart + 10 + tagSize + footer))
            if (const auto behind = kindOf (readStart (in)); behind.isNotEmpty())
                return "is " + behind + " with an ID3 tag";
    }

    return "begins with an ID3 tag, as MP3 files do, but holds no audio the renderer recognises";
}
} // namespace

bool beginsAsWav (juce::InputStream& file)
{
    char start[12] {};
    return file.read (start, 12) == 12 && (std::memcmp (start, "RIFF", 4) == 0 || std::memcmp (start, "RF64", 4) == 0)
        && std::memcmp (start + 8, "WAVE", 4) == 0;
}

juce::String describe (juce::InputStream& file)
{
    const auto position = file.getPosition();
    const auto start = readStart (file);

    if (start.size == 0)
        return "is empty";

    if (start.has (0, "ID3"))
        return describeBehindId3 (file, position, start);

    if (const auto kind = kindOf (start); kind.isNotEmpty())
        return "is " + kind;

    return "is not an audio file the renderer recognises";
}
} // namespace AudioFileKinds
