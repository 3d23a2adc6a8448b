#include "WavFiles.h"

#include "FloatWavHeader.h"
#include "NativeDescriptors.h"
#include "Quoted.h"
#include "WavChunkWalk.h"
#include "WavFloat64Reader.h"
#include "WavMetadataMask.h"

#include <cstring>

namespace WavFiles
{
namespace
{
bool isSupportedSampleFormat (const juce::AudioFormatReader& reader)
{
    if (reader.usesFloatingPointData)
        return reader.bitsPerSample == 32 || reader.bitsPerSample == 64;

    return reader.bitsPerSample == 16 || reader.bitsPerSample == 24 || reader.bitsPerSample == 32;
}

/** The reader for the stream: the framework's, or ours for the 64-bit float
    files it refuses.  Null if neither reads it. */
std::unique_ptr<juce::AudioFormatReader> createReader (std::unique_ptr<juce::InputStream> stream,
                                                       const std::vector<WavChunkWalk::Chunk>& chunks)
{
    if (WavFloat64Reader::isFloat64 (*stream, chunks))
        return WavFloat64Reader::create (std::move (stream), chunks);

    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (
        wav.createReaderFor (WavMetadataMask::hideDecodedMetadata (std::move (stream)).release(), true));
}

/** The whole frames between the start of the audio and the end of the
    stream: what a file cut short really holds.  -1 if the stream's length
    is unknown. */
juce::int64 framesPresent (juce::int64 streamLength, const WavChunkWalk::Chunk& data, const juce::AudioFormatReader& reader)
{
    const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) (reader.bitsPerSample / 8);

    if (streamLength < 0 || bytesPerFrame <= 0)
        return -1;

    return juce::jmax ((juce::int64) 0, streamLength - data.bodyPosition) / bytesPerFrame;
}
} // namespace

juce::Result openInput (std::unique_ptr<juce::InputStream> stream, const juce::String& name, Input& input)
{
    input = {};

    if (stream == nullptr)
        return juce::Result::fail ("cannot open " + quoted (name) + " for reading");

    const auto start = stream->getPosition();
    const auto chunks = WavChunkWalk::walk (*stream);
    stream->setPosition (start);
    const auto streamLength = stream->getTotalLength();

    auto opened = createReader (std::move (stream), chunks);

    if (opened == nullptr)
        return juce::Result::fail (quoted (name) + " is not a readable WAV file");

    if (! isSupportedSampleFormat (*opened))
        return juce::Result::fail (quoted (name) + " holds " + juce::String (opened->bitsPerSample) + "-bit "
                                   + (opened->usesFloatingPointData ? "float" : "integer")
                                   + " samples; only 16-, 24- or 32-bit integer and 32- or 64-bit float are supported");

    if (opened->numChannels != 1 && opened->numChannels != 2)
        return juce::Result::fail (quoted (name) + " has " + juce::String (opened->numChannels)
                                   + " channels; only mono and stereo are supported");

    if (opened->sampleRate < minSampleRate || opened->sampleRate > maxSampleRate)
        return juce::Result::fail (quoted (name) + " has a sample rate of " + juce::String (opened->sampleRate)
                                   + " Hz; supported are 8000 to 384000 Hz");

    if (opened->lengthInSamples < 0)
        return juce::Result::fail (quoted (name) + " has no readable length");

    input.declaredLength = opened->lengthInSamples;

    if (const auto* data = WavChunkWalk::findLast (chunks, "data"))
    {
        const auto present = framesPresent (streamLength, *data, *opened);

        if (present >= 0 && present < opened->lengthInSamples)
            opened = std::make_unique<juce::AudioSubsectionReader> (opened.release(), 0, present, true);
    }

    input.reader = std::move (opened);
    return juce::Result::ok();
}

//==============================================================================
Output::Output (const OutputPlaces::Place& place, double rate, int channels, std::optional<juce::int64> announcedFrames)
    : pending (place),
      sampleRate (rate),
      numChannels (channels)
{
    if (pending.getOpenResult().wasOk())
        writer = std::make_unique<FloatWavWriter> (pending.getStream(), sampleRate, numChannels, announcedFrames);
}

juce::Result Output::commit (juce::int64 expectedLength)
{
    if (pending.getOpenResult().failed())
        return pending.getOpenResult();

    const auto finished = writer->finish (pending.canGoBack());
    const auto framesWritten = writer->getFramesWritten();
    writer.reset();

    if (! finished || framesWritten != expectedLength)
    {
        // A write that failed says why; a render that fell short of what it
        // announced has no system reason.
        const auto reason = pending.writeError();
        return juce::Result::fail ("writing " + pending.describe() + " failed ("
                                   + (reason.isNotEmpty() ? reason
                                                          : juce::String (framesWritten) + " of " + juce::String (expectedLength)
                                                                + " frames written")
                                   + ")");
    }

    // The file is read back through the descriptor it was written with,
    // before it replaces the target: the header must be the one of the
    // frames expected, and the file exactly as long as they make it.
    return pending.commit ([this, expectedLength] (int descriptor)
    {
        const auto header = FloatWavHeader::make (sampleRate, numChannels, expectedLength);
        const auto length = (juce::int64) header.getSize() + expectedLength * numChannels * (juce::int64) sizeof (float);
        juce::HeapBlock<char> readBack (header.getSize());

        if (NativeDescriptors::lengthOf (descriptor) != length
            || ! NativeDescriptors::readAt (descriptor, 0, readBack.get(), header.getSize())
            || std::memcmp (readBack.get(), header.getData(), header.getSize()) != 0)
            return juce::Result::fail ("writing " + pending.describe() + " failed (it does not read back as written)");

        return juce::Result::ok();
    });
}

juce::Result writeBuffer (const OutputPlaces::Place& place, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    Output output (place, sampleRate, audio.getNumChannels(), audio.getNumSamples());

    if (output.getOpenResult().failed())
        return output.getOpenResult();

    // A failed write is reported by the commit, with the system's reason.
    output.getWriter().writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    return output.commit (audio.getNumSamples());
}
} // namespace WavFiles
