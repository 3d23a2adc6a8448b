#pragma once

#include "WavChunkWalk.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

/** An input's audio as a WAV file of the plainest form: a header of our
    own, then the audio bytes read from wherever the chunk walk found them
    in the file (WavChunkWalk.h).

    The framework's WAV reader turns the bytes into samples.  Given this
    stream, it has nothing left to find: no chunk order, padding, RIFF
    size or metadata of the file reaches it, so whatever layout the file
    has, the samples are the ones its reader makes of the same bytes in a
    well-formed file.  The header is always the RF64 form, "RF64", "ds64"
    with the true sizes, a 16-byte format chunk (integer PCM or IEEE float,
    the file's channels, rate and bits) and "data", so that one form holds
    audio of any length.

    The audio part is as long as the file held when it was opened.  A file
    shortened while it is read (the copy it is still being written from
    stopped, a network share went away) gives fewer bytes than that; the
    framework's reader reads those as silence, and this stream notes where
    the file's audio ended, for the renderer to say so.
*/
class CanonicalWavStream : public juce::InputStream
{
public:
    /** The bytes of the audio are those of whole frames from
        layout.audioStart on: layout.audioBytesPresent, less a partial frame. */
    CanonicalWavStream (std::unique_ptr<juce::InputStream> file, const WavChunkWalk::Layout& layout);

    /** Where the audio starts in this stream. */
    static constexpr int headerSize = 80;

    juce::int64 getTotalLength() override { return headerSize + audioBytes; }
    bool isExhausted() override { return position >= getTotalLength(); }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;
    int read (void* destination, int maxBytes) override;

    /** The audio bytes the file still held when a read of them first came
        up short, or nothing if none has. */
    std::optional<juce::int64> audioBytesBeforeTheFileEnded() const noexcept;

private:
    void writeHeader (const WavFormat::Fields& format);

    std::unique_ptr<juce::InputStream> file;
    const juce::int64 audioStartInFile, audioBytes;
    char header[headerSize] {};
    juce::int64 position = 0;
    juce::int64 shortfallAt = -1;

    JUCE_DECLARE_NON_COPYABLE (CanonicalWavStream)
};
