/*
 * Turns the raw bytes of a format chunk into Fields and judges whether they describe audio the
 * renderer reads. parse() checks the lengths before it decodes, and for an extensible chunk lets
 * readSubFormat() replace the encoding with the tag from a GUID it knows. The byte helpers test no
 * bounds and rely on those length checks. check() then goes through completeness, encoding, bit
 * depth and channel count in that order, so a refusal names the first of them that fails.
 */
#include "WavFormat.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace WavFormat
{
namespace
{
constexpr size_t plainLength = 16;
constexpr size_t extensibleLength = 40;
// The GUID's 16 bytes run from 24 to 39, so a chunk of extensibleLength bytes just holds it.
constexpr size_t subFormatOffset = 24;

/** The tail that every GUID of the standard sub-format family shares
    (xxxxxxxx-0000-0010-8000-00AA00389B71); its first two bytes are the tag. */
constexpr std::array<std::uint8_t, 14> standardGuidTail { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                          0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };

/** The ambisonic B-format GUIDs after their first four bytes (1: integer,
    3: float), which the framework's reader also knows. */
constexpr std::array<std::uint8_t, 12> ambisonicGuidTail { 0x21, 0x07, 0xd3, 0x11, 0x86, 0x44,
                                                           0xc8, 0xc1, 0xca, 0x00, 0x00, 0x00 };

// Little-endian: the bytes fe ff give 0xfffe. The caller must make sure that offset + 1 lies
// inside bytes.
std::uint16_t uint16At (const std::vector<std::uint8_t>& bytes, size_t offset)
{
    return (std::uint16_t) (bytes[offset] | (bytes[offset + 1] << 8));
}

std::uint32_t uint32At (const std::vector<std::uint8_t>& bytes, size_t offset)
{
    // The upper half is cast before the shift because a uint16_t would be promoted to a signed
    // int, which cannot hold 0x8000 or more shifted up by 16.
    return (std::uint32_t) uint16At (bytes, offset) | ((std::uint32_t) uint16At (bytes, offset + 2) << 16);
}

bool matchesAt (const std::vector<std::uint8_t>& bytes, size_t offset, const std::uint8_t* expected, size_t count)
{
    return std::memcmp (bytes.data() + offset, expected, count) == 0;
}

// Needs at least extensibleLength bytes. A standard GUID that starts with 07 00 sets encoding to
// 7. An unknown GUID leaves encoding at 0xfffe or, if its first four bytes look like an ambisonic
// one's, sets it to 1 or 3; that is why isInteger() and isFloat() look at subFormat as well as the
// tag.
void readSubFormat (const std::vector<std::uint8_t>& bytes, Fields& fields)
{
    const auto guidTag = uint16At (bytes, subFormatOffset);

    if (matchesAt (bytes, subFormatOffset + 2, standardGuidTail.data(), standardGuidTail.size()))
    {
        fields.subFormat = SubFormat::standard;
        fields.encoding = guidTag;
    }
    else if (uint32At (bytes, subFormatOffset) == tagPcm || uint32At (bytes, subFormatOffset) == tagIeeeFloat)
    {
        const auto isAmbisonic = matchesAt (bytes, subFormatOffset + 4, ambisonicGuidTail.data(), ambisonicGuidTail.size());
        fields.subFormat = ! isAmbisonic     ? SubFormat::unknown
                         : guidTag == tagPcm ? SubFormat::ambisonicPcm
                                             : SubFormat::ambisonicFloat;
        fields.encoding = guidTag;
    }
    else
    {
        fields.subFormat = SubFormat::unknown;
    }
}

struct NamedTag
{
    std::uint16_t tag;
    const char* name;
};

/** The encodings met in WAV files in practice, by the names their users
    know them by. */
constexpr NamedTag namedTags[] = {
    { 0x0000, "samples of an unknown encoding" },
    { 0x0002, "Microsoft ADPCM samples" },
    { 0x0006, "A-law samples" },
    { 0x0007, "mu-law samples" },
    { 0x0011, "IMA ADPCM samples" },
    { 0x0031, "GSM 6.10 audio" },
    { 0x0040, "G.721 ADPCM samples" },
    { 0x0050, "MPEG audio" },
    { 0x0055, "MP3 audio" },
    { 0x0092, "AC-3 audio" },
    { 0x00ff, "AAC audio" },
    { 0x0160, "Windows Media Audio" },
    { 0x0161, "Windows Media Audio" },
    { 0x0162, "Windows Media Audio" },
    { 0x0163, "Windows Media Audio" },
    { 0x1610, "AAC audio" },
    { 0x2000, "AC-3 audio" },
    { 0x674f, "Ogg Vorbis audio" },
    { 0x6750, "Ogg Vorbis audio" },
    { 0x6751, "Ogg Vorbis audio" },
    { 0x676f, "Ogg Vorbis audio" },
    { 0x6770, "Ogg Vorbis audio" },
    { 0x6771, "Ogg Vorbis audio" },
    { 0xf1ac, "FLAC audio" },
};

juce::String hex4 (std::uint16_t value)
{
    return "0x" + juce::String::toHexString ((int) value).paddedLeft ('0', 4);
}

/** "mu-law samples (WAV format 7)", "audio in WAV format 0x1234", ... */
juce::String describeEncoding (const Fields& fields)
{
    // These two cases come before the table search because their encoding may be 1 or 3, which
    // namedTags does not list, so the last line would report a plain tag as unknown.
    if (fields.subFormat == SubFormat::unknown)
        return "audio of an extensible sub-format (GUID) the renderer does not know";

    if (fields.subFormat == SubFormat::ambisonicFloat)
        return "ambisonic B-format float samples";

    const auto tag = fields.encoding;
    // Up to 9 the decimal and hex digits are the same, so the hex form is added from 10 on: tag
    // 0x0055 gives "MP3 audio (WAV format 85 = 0x0055)".
    const auto number = juce::String ((int) tag) + (tag > 9 ? " = " + hex4 (tag) : juce::String());
    const auto extensible = fields.subFormat == SubFormat::none ? juce::String() : " within an extensible format chunk";
    const auto* named = std::find_if (std::begin (namedTags), std::end (namedTags), [tag] (const NamedTag& entry) { return entry.tag == tag; });

    if (named != std::end (namedTags))
        return juce::String (named->name) + " (WAV format " + number + extensible + ")";

    return "audio in WAV format " + number + extensible + ", an encoding the renderer does not know";
}
} // namespace

bool Fields::isInteger() const noexcept
{
    return encoding == tagPcm
        && (subFormat == SubFormat::none || subFormat == SubFormat::standard || subFormat == SubFormat::ambisonicPcm);
}

// ambisonicFloat also carries tagIeeeFloat but is not accepted here, so check() refuses it by
// name, while the integer kind passes isInteger().
bool Fields::isFloat() const noexcept
{
    return encoding == tagIeeeFloat && (subFormat == SubFormat::none || subFormat == SubFormat::standard);
}

// chunkLength is left out, so a 16-byte and an 18-byte chunk with equal fields match. fileTag is
// compared, so a plain and an extensible PCM chunk do not.
bool Fields::describesTheSameAs (const Fields& other) const noexcept
{
    return complete == other.complete && fileTag == other.fileTag && encoding == other.encoding
        && subFormat == other.subFormat && numChannels == other.numChannels && sampleRate == other.sampleRate
        && bitsPerSample == other.bitsPerSample;
}

Fields parse (const std::vector<std::uint8_t>& firstBytes, size_t chunkLength)
{
    Fields fields;
    fields.chunkLength = chunkLength;

    // chunkLength is the declared length and firstBytes what was handed over; both must reach the
    // limit before a byte is decoded. The early return leaves complete false and the tag 0.
    if (chunkLength < plainLength || firstBytes.size() < plainLength)
        return fields;

    fields.fileTag = uint16At (firstBytes, 0);
    fields.encoding = fields.fileTag;
    fields.numChannels = uint16At (firstBytes, 2);
    fields.sampleRate = uint32At (firstBytes, 4);
    fields.bitsPerSample = uint16At (firstBytes, 14);
    fields.complete = true;

    if (fields.fileTag == tagExtensible)
    {
        // The plain fields stay filled in, so check() can tell from fileTag which of its too-short
        // messages applies.
        if (chunkLength < extensibleLength || firstBytes.size() < extensibleLength)
            fields.complete = false;
        else
            readSubFormat (firstBytes, fields);
    }

    return fields;
}

juce::Result check (const Fields& fields)
{
    const auto refuse = [] (const juce::String& why) { return juce::Result::fail (why + "; " + whatIsRead); };

    // Comes first because an incomplete chunk may still hold default zeros, and encoding 0 would
    // be reported as samples of an unknown encoding.
    if (! fields.complete)
        return juce::Result::fail (fields.fileTag == tagExtensible && fields.chunkLength >= plainLength
                                       ? "has an extensible format chunk of " + juce::String ((int) fields.chunkLength)
                                             + " bytes, too short to say its encoding (" + juce::String ((int) extensibleLength) + " needed)"
                                       : "has a format chunk of " + juce::String ((int) fields.chunkLength)
                                             + " bytes, too short to describe audio (" + juce::String ((int) plainLength) + " needed)");

    const auto bits = juce::String ((int) fields.bitsPerSample);
    const auto onlyThese = "; only 16-, 24- or 32-bit integer and 32- or 64-bit float are supported";

    if (fields.isInteger())
    {
        if (fields.bitsPerSample != 16 && fields.bitsPerSample != 24 && fields.bitsPerSample != 32)
            return juce::Result::fail ("holds " + bits + "-bit integer samples" + onlyThese);
    }
    else if (fields.isFloat())
    {
        if (fields.bitsPerSample != 32 && fields.bitsPerSample != 64)
            return juce::Result::fail ("holds " + bits + "-bit float samples" + onlyThese);
    }
    else
    {
        return refuse ("holds " + describeEncoding (fields));
    }

    // Channels are judged last, so a six-channel MP3 file is refused for its encoding, not its
    // channel count.
    if (fields.numChannels == 0)
        return juce::Result::fail ("has no channels; only mono and stereo are supported");

    if (fields.numChannels > 2)
        return juce::Result::fail ("has " + juce::String ((int) fields.numChannels) + " channels; only mono and stereo are supported");

    return juce::Result::ok();
}
} // namespace WavFormat
