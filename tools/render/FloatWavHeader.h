#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The header of the renderer's 32-bit float WAV files, in the form every
    common tool reads without complaint.

    The WAV rules want more of a format that is not integer PCM than a bare
    16-byte format chunk (tag 3, IEEE float): the format chunk's extension
    size field (cbSize, 18 bytes in all) and a "fact" chunk with the frame
    count.  sox warns about the bare chunk ("wave header missing extended
    part of fmt chunk").

    WAVE_FORMAT_EXTENSIBLE is no cure: sox 14.4 takes the 22 bytes of the
    extensible format chunk for the sub-format and then looks for the
    extension size once more, so it warns about a 40-byte chunk just the
    same (libsndfile's own extensible float files included).  The form sox
    itself writes for float, and libsndfile, Python's wave readers and the
    framework read silently, is tag 3 with cbSize 0 and a "fact" chunk.

    The header is always 104 bytes, so that the audio starts at the same
    place whatever the header says, and a file can be started before its
    length is known and its header rewritten in place at the end:
    - "RIFF", "WAVE", the format chunk, "fact", a JUNK chunk and "data";
    - or, for audio of 4 GiB and more, whose sizes a RIFF header cannot
      hold, "RF64" with a "ds64" chunk of the true sizes in the first part
      of that space, the 32-bit sizes all ones;
    - or, for a stream whose length is not known when it starts, the RIFF
      form with every size all ones, the convention readers of pipes take
      as "up to the end".

    Every chunk written has a non-empty body and none is one the framework's
    reader decodes as metadata: the read-back of a finished file goes
    through that reader's own walk, which ends at an empty chunk of a name
    it does not know, before the audio.
*/
namespace FloatWavHeader
{
constexpr int size = 104;

/** The header of `frames` frames of interleaved 32-bit float samples; no
    frames: a length not known yet. */
juce::MemoryBlock make (double sampleRate, int numChannels, std::optional<juce::int64> frames);
} // namespace FloatWavHeader
