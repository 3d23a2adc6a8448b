#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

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

    bool isCutShort() const noexcept { return reader != nullptr && declaredLength > reader->lengthInSamples; }
};

/** Opens an input: 16-, 24- or 32-bit integer or 32- or 64-bit float, one or
    two channels.  Integer samples reach the reader's float output scaled by
    1 / 2^(bits - 1), the framework's convention; 64-bit float ones rounded
    to float (WavFloat64Reader.h).  Metadata chunks are hidden from the
    framework's reader (WavMetadataMask.h): only format and audio are read.

    The reader ends where the file's audio bytes end.  The framework's reader
    takes the length from the header alone and reads silence past the end of
    a file that was cut short, which would render seconds of audio that were
    never there; so the frames present from the start of the data chunk to
    the end of the file are counted, and a shorter count than the header's
    shortens the reader.

    On failure the result says why in one line and the input is left empty. */
juce::Result openInput (const juce::File& file, Input& input);

/** The same for a stream already open, which the reader takes over (or which
    is deleted if none opens); `name` stands for it in the messages. */
juce::Result openInput (std::unique_ptr<juce::InputStream> stream, const juce::String& name, Input& input);

/** A 32-bit float WAV written next to its target under a temporary name and
    moved over the target only by commit(), so that a render that fails half
    way leaves neither a partial file nor a damaged earlier one.  Its header
    is the complete float one (FloatWavHeader.h). */
class AtomicOutput
{
public:
    AtomicOutput (const juce::File& target, double sampleRate, int numChannels);
    ~AtomicOutput();

    /** Whether the temporary file could be created; if not, why. */
    juce::Result getOpenResult() const { return openResult; }

    /** Valid only while getOpenResult() is ok and before commit(). */
    juce::AudioFormatWriter& getWriter() { return *writer; }

    /** Completes the header, checks that the file reads back with
        expectedLength float frames, and renames it over the target. */
    juce::Result commit (juce::int64 expectedLength);

private:
    juce::File target;
    juce::TemporaryFile temporary;
    double sampleRate;
    int numChannels;
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::Result openResult { juce::Result::ok() };

    JUCE_DECLARE_NON_COPYABLE (AtomicOutput)
};

/** Writes a whole buffer as a 32-bit float WAV through AtomicOutput. */
juce::Result writeBuffer (const juce::File& target, const juce::AudioBuffer<float>& audio, double sampleRate);
} // namespace WavFiles
