#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The chunks of a RIFF or RF64 WAVE file, found as the framework's WAV
    reader finds them.

    Everything the renderer learns about an input's layout beyond what the
    framework's reader reports (where the audio starts, the chunks to hide
    from it, the format of samples it cannot read) comes from this one walk,
    so that it always agrees with the reader about which bytes are which:
    the same sizes, padding, RF64 lengths and stopping rules.
*/
namespace WavChunkWalk
{
/** A chunk name as the reader compares it: four bytes, little-endian. */
juce::uint32 idOf (const char* name) noexcept;

/** The chunks the framework's WAV reader decodes beyond format and audio. */
bool isDecodedMetadata (juce::uint32 id) noexcept;

struct Chunk
{
    juce::uint32 id = 0;
    juce::int64 headerPosition = 0; // the 8-byte header: id, 32-bit length
    juce::int64 bodyPosition = 0;   // headerPosition + 8

    /** The length the file declares for the body, which may reach past the
        end of a file that was cut short: the header's, or for the audio of
        an RF64 file the 64-bit length of its "ds64" chunk. */
    juce::uint64 declaredLength = 0;
};

/** Every chunk header the reader visits, in file order, from the stream's
    current position; the position is left wherever the walk ends.  Empty
    for a stream that is no RIFF or RF64 WAVE file. */
std::vector<Chunk> walk (juce::InputStream& wavFile);

/** The last chunk of this name (the one the reader keeps), or nullptr. */
const Chunk* findLast (const std::vector<Chunk>& chunks, const char* name) noexcept;
} // namespace WavChunkWalk
