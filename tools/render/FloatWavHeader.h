#pragma once

#include <juce_core/juce_core.h>

/** The header of the renderer's 32-bit float WAV files, in the form every
    common tool reads without complaint.

    The framework's writer gives a mono or stereo float file a bare 16-byte
    format chunk (tag 3, IEEE float) behind a 52-byte JUNK chunk that it
    keeps free for an RF64 header.  The WAV rules want more of a format that
    is not integer PCM: the format chunk's extension size field (cbSize, 18
    bytes in all) and a "fact" chunk with the frame count.  sox warns about
    the bare chunk ("wave header missing extended part of fmt chunk").

    WAVE_FORMAT_EXTENSIBLE is no cure: sox 14.4 takes the 22 bytes of the
    extensible format chunk for the sub-format and then looks for the
    extension size once more, so it warns about a 40-byte chunk just the
    same (libsndfile's own extensible float files included).  The form sox
    itself writes for float, and libsndfile, Python's wave readers and the
    framework read silently, is tag 3 with cbSize 0 and a "fact" chunk.

    The same 84 bytes hold it: the 18-byte format chunk, the "fact" chunk
    and a smaller JUNK chunk.  The audio stays where it was, byte for byte.

    Every chunk written has a non-empty body and none is one the framework's
    reader decodes as metadata: the renderer reads its own files back through
    that reader's walk (WavChunkWalk.h), where an empty chunk of an unknown
    name ends the walk before the audio.
*/
namespace FloatWavHeader
{
/** Rewrites the header of a finished file in place.  A file whose header is
    not the framework's plain float layout (an RF64 file, whose header the
    writer makes extensible) is left as it is; false only if rewriting
    failed. */
bool complete (const juce::File& wavFile);
} // namespace FloatWavHeader
