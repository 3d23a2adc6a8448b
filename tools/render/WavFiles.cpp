#include "WavFiles.h"

#include "FloatWavHeader.h"
#include "Quoted.h"
#include "WavChunkWalk.h"
#include "WavFloat64Reader.h"
#include "WavMetadataMask.h"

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

juce::Result openInput (const juce::File& file, Input& input)
{
    input = {};

    if (file.isDirectory())
        return juce::Result::fail ("cannot read " + quoted (file) + ": it is a folder");

    if (! file.existsAsFile())
        return juce::Result::fail ("cannot read " + quoted (file) + ": no such file");

    auto stream = file.createInputStream();

    if (stream == nullptr)
        return juce::Result::fail ("cannot open " + quoted (file) + " for reading");

    return openInput (std::move (stream), file.getFullPathName(), input);
}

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
AtomicOutput::AtomicOutput (const juce::File& targetFile, double rate, int channels)
    : target (targetFile),
      temporary (targetFile, juce::TemporaryFile::useHiddenFile),
      sampleRate (rate),
      numChannels (channels)
{
    if (target.isDirectory())
    {
        openResult = juce::Result::fail ("cannot write " + quoted (target) + ": it is a folder");
        return;
    }

    if (! target.getParentDirectory().isDirectory())
    {
        openResult = juce::Result::fail ("cannot write " + quoted (target) + ": its folder does not exist");
        return;
    }

    auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());

    if (stream->failedToOpen())
    {
        openResult = juce::Result::fail ("cannot write in the folder of " + quoted (target) + ": "
                                         + stream->getStatus().getErrorMessage());
        return;
    }

    juce::WavAudioFormat wav;
    writer.reset (wav.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, 32, {}, 0));

    if (writer == nullptr)
    {
        openResult = juce::Result::fail ("cannot create a 32-bit float WAV writer for " + quoted (target));
        return;
    }

    stream.release(); // the writer owns it now
}

AtomicOutput::~AtomicOutput()
{
    // An uncommitted render: the writer closes the temporary file and the
    // TemporaryFile member deletes it.
    writer.reset();
}

juce::Result AtomicOutput::commit (juce::int64 expectedLength)
{
    if (openResult.failed())
        return openResult;

    // The writer completes the header's sizes when it is destroyed; a disk
    // that filled up at that moment would go unnoticed, so the file is read
    // back before it replaces the target.
    writer.reset();

    if (! FloatWavHeader::complete (temporary.getFile()))
        return juce::Result::fail ("writing " + quoted (target) + " failed (is the disk full?)");

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> check (wav.createReaderFor (temporary.getFile().createInputStream().release(), true));

    if (check == nullptr || check->lengthInSamples != expectedLength || (int) check->numChannels != numChannels
        || check->sampleRate != sampleRate || ! check->usesFloatingPointData)
        return juce::Result::fail ("writing " + quoted (target) + " failed (is the disk full?)");

    check.reset();

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot move the finished file to " + quoted (target));

    return juce::Result::ok();
}

juce::Result writeBuffer (const juce::File& target, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    AtomicOutput output (target, sampleRate, audio.getNumChannels());

    if (output.getOpenResult().failed())
        return output.getOpenResult();

    if (! output.getWriter().writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        return juce::Result::fail ("writing '" + target.getFullPathName() + "' failed (is the disk full?)");

    return output.commit (audio.getNumSamples());
}
} // namespace WavFiles
