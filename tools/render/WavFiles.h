#pragma once

#include "FloatWavWriter.h"
#include "PendingOutput.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <optional>

class CanonicalWavStream;

/** The WAV files the renderer reads and writes. */
namespace WavFiles
{
/** Rates outside this range are refused: the engine sizes its delay lines
    from the rate, and a rate this far outside audio practice is a broken file. */
constexpr double minSampleRate = 8000.0;
constexpr double maxSampleRate = 384000.0;

/** An opened input file. */
struct Input
{
    /** Reads the audio the file really holds. */
    std::unique_ptr<juce::AudioFormatReader> reader;

    /** The frames its header declares: more than the reader's length when
        the file was cut short (a copy or a download that stopped early). */
    juce::int64 declaredLength = 0;

    /** The stream the reader reads, which it owns. */
    const CanonicalWavStream* audio = nullptr;

    bool isCutShort() const noexcept { return reader != nullptr && declaredLength > reader->lengthInSamples; }

    /** The frames the file still held when a read of its audio came up
        short (it was shortened while being read; the reader gave silence
        from there on), or nothing if every read was complete. */
    std::optional<juce::int64> framesBeforeTheFileEnded() const;
};

/** Opens an input: 16-, 24- or 32-bit integer or 32- or 64-bit float, one or
    two channels.  Integer samples reach the reader's float output scaled by
    1 / 2^(bits - 1), the framework's convention; 64-bit float ones rounded
    to float (WavFloat64Reader.h).

    The format and the audio are found by our own walk over the file's
    chunks (WavChunkWalk.h), and the framework's reader is handed only the
    audio, under a header of the plainest form (CanonicalWavStream.h): the
    samples are the ones it makes of those bytes in any file, and none of
    the file's metadata is read at all.

    The reader ends where the file's audio bytes end: of a file that was cut
    short, it reads the frames present from the start of the audio to the
    end of the file, no silence for the rest.

    The stream is one already open (InputFiles.h opens the user's file),
    which the reader takes over (or which is deleted if none opens); `name`
    stands for it in the messages.  On failure the result says why in one
    line (what the file is, when it is no WAV file the renderer reads, and
    what it reads) and the input is left empty. */
juce::Result openInput (std::unique_ptr<juce::InputStream> stream, const juce::String& name, Input& input);

/** A 32-bit float WAV (FloatWavHeader.h) on its way to its place
    (PendingOutput.h): a file is written beside its target under a temporary
    name and moved over it only by commit(), so that a render that fails half
    way leaves neither a partial file nor a damaged earlier one; a stream is
    written straight into, the header first. */
class Output
{
public:
    /** announcedFrames: the frames that will be written, which the header
        states from the start; none: not known in advance (a render that
        ends when its tail has died away). */
    Output (const OutputPlaces::Place& place, double sampleRate, int numChannels, std::optional<juce::int64> announcedFrames);

    /** Whether the output could be opened; if not, why. */
    juce::Result getOpenResult() const { return pending.getOpenResult(); }

    /** Valid only while getOpenResult() is ok and before commit(). */
    juce::AudioFormatWriter& getWriter() { return *writer; }

    /** Why a write failed, or nothing. */
    juce::String writeError() const { return pending.writeError(); }

    /** Whether a wrong length announced can still be put right at the end:
        true for a file, false for a stream. */
    bool canGoBack() const { return pending.canGoBack(); }

    /** Completes the header; for a file, checks that it holds the header of
        expectedLength float frames and is exactly as long as those make it,
        and renames it over the target. */
    juce::Result commit (juce::int64 expectedLength);

private:
    PendingOutput pending;
    double sampleRate;
    int numChannels;
    std::unique_ptr<FloatWavWriter> writer;

    JUCE_DECLARE_NON_COPYABLE (Output)
};

/** Writes a whole buffer as a 32-bit float WAV through Output. */
juce::Result writeBuffer (const OutputPlaces::Place& place, const juce::AudioBuffer<float>& audio, double sampleRate);
} // namespace WavFiles
