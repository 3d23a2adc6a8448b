#pragma once

#include <juce_core/juce_core.h>

/** What kind of file an input is, told from its first bytes, so that a
    refusal can say what the user gave (an AIFF or FLAC file, an MP3)
    rather than only what it is not.

    Only the signatures that each format puts at the start of its files are
    looked at; nothing is decoded.
*/
namespace AudioFileKinds
{
/** Whether the stream, from its current position, begins as a WAV file
    does: "RIFF" or "RF64", a size, then "WAVE". */
bool beginsAsWav (juce::InputStream& file);

/** What a file that does not begin as a WAV file is, as the rest of a
    sentence after its name: "is an AIFF file", "is a FLAC file with an ID3
    tag", "is empty", "is not an audio file the renderer recognises".  Reads
    from the stream's current position on. */
juce::String describe (juce::InputStream& file);
} // namespace AudioFileKinds
