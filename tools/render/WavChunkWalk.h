#pragma once

#include "WavFormat.h"

#include <juce_core/juce_core.h>

/** Where a RIFF or RF64 WAVE file keeps its format and its audio.

    The walk goes from chunk to chunk by their sizes, as sox and libsndfile
    do, up to the end of the file rather than the end the RIFF header
    claims: writers that never went back to correct that size leave it too
    small (or zero), and the chunks themselves still say where each one
    ends.  It also steps over what the RIFF rules do not allow but files
    hold all the same:
    - chunks of any name, empty ones included, before, between and after
      the format and the audio;
    - the format chunk after the audio chunk;
    - a chunk of odd length written without the pad byte that should
      follow it, where the bytes after the pad position are no chunk header
      and those right after the body are one.

    Where reading would mean guessing which bytes are the audio, it stops
    with a reason instead: a second audio chunk, a second format chunk that
    says something else, a chunk that claims more bytes than the file holds
    before the format or the audio was found, an RF64 file that states no
    length for its audio.  An audio chunk that claims more than the file
    holds is a file cut short: its audio ends where the file does.
*/
namespace WavChunkWalk
{
struct Layout
{
    bool isRF64 = false;
    WavFormat::Fields format;

    /** Where the audio chunk's body starts. */
    juce::int64 audioStart = 0;

    /** The audio's bytes as the file declares them, and as many of them as
        it holds: fewer when it was cut short. */
    juce::uint64 audioBytesDeclared = 0, audioBytesPresent = 0;
};

/** Walks the stream from its current position, the file's first byte, where
    AudioFileKinds::beginsAsWav() holds.  Ok with the layout filled in, or
    why not, as the rest of a sentence that begins with the file's name
    ("has two audio chunks ..."). */
juce::Result findAudio (juce::InputStream& wavFile, Layout& layout);
} // namespace WavChunkWalk
