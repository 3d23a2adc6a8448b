#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** What a WAV file's format chunk ("fmt ") says about its audio, and
    whether the renderer reads that audio.

    The fields are taken as the file stores them, unsigned 16 and 32 bits,
    so that a message shows the file's own numbers (65535 channels, not a
    sign-extended 4294967295).  A WAVE_FORMAT_EXTENSIBLE chunk names its
    encoding by a sub-format GUID; the GUIDs of the standard family carry a
    plain format tag in their first two bytes, so both forms end up as one
    tag here and are judged alike.
*/
namespace WavFormat
{
/** What the renderer reads, as the end of a refusal. */
inline constexpr const char* whatIsRead =
    "the renderer reads WAV files (RIFF or RF64, plain or extensible) of 16-, 24- or 32-bit integer "
    "or 32- or 64-bit float samples";

constexpr std::uint16_t tagPcm = 0x0001;
constexpr std::uint16_t tagIeeeFloat = 0x0003;
constexpr std::uint16_t tagExtensible = 0xfffe;

/** The bytes of a format chunk that say anything about the audio: the
    16 of every format, 40 with the extensible one's extension. */
constexpr size_t bytesRead = 40;

/** How an extensible format chunk names its encoding. */
enum class SubFormat
{
    none,         // not an extensible chunk: the tag itself is the encoding
    standard,     // a GUID of the standard family, which carries a tag
    ambisonicPcm, // ambisonic B-format, integer samples (read as integer PCM)
    ambisonicFloat,
    unknown
};

struct Fields
{
    /** False if the chunk is too short for what its tag needs. */
    bool complete = false;
    size_t chunkLength = 0;

    std::uint16_t fileTag = 0;  // the tag as the file stores it
    std::uint16_t encoding = 0; // the tag, or the one an extensible chunk's GUID carries
    SubFormat subFormat = SubFormat::none;
    std::uint16_t numChannels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;

    bool isInteger() const noexcept;
    bool isFloat() const noexcept;
    int bytesPerFrame() const noexcept { return (int) numChannels * (int) (bitsPerSample / 8); }

    /** The same audio described: what a second format chunk must repeat
        for the file to be unambiguous. */
    bool describesTheSameAs (const Fields& other) const noexcept;
};

/** The fields of a format chunk whose declared length is chunkLength and
    whose first bytes (up to bytesRead) are given. */
Fields parse (const std::vector<std::uint8_t>& firstBytes, size_t chunkLength);

/** Ok if the renderer reads this encoding and channel count (the sample
    rate is judged by the caller); otherwise why not, as the rest of a
    sentence that begins with the file's name ("holds mu-law samples (WAV
    format 7); the renderer reads ..."). */
juce::Result check (const Fields&);
} // namespace WavFormat
