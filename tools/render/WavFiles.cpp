#include "WavFiles.h"

#include "WavMetadataMask.h"

namespace WavFiles
{
namespace
{
juce::String quoted (const juce::String& name)
{
    return "'" + name + "'";
}

juce::String quoted (const juce::File& file)
{
    return quoted (file.getFullPathName());
}

bool isSupportedSampleFormat (const juce::AudioFormatReader& reader)
{
    if (reader.usesFloatingPointData)
        return reader.bitsPerSample == 32;

    return reader.bitsPerSample == 16 || reader.bitsPerSample == 24 || reader.bitsPerSample == 32;
}
} // namespace

juce::Result openInput (const juce::File& file, std::unique_ptr<juce::AudioFormatReader>& reader)
{
    reader.reset();

    if (file.isDirectory())
        return juce::Result::fail ("cannot read " + quoted (file) + ": it is a folder");

    if (! file.existsAsFile())
        return juce::Result::fail ("cannot read " + quoted (file) + ": no such file");

    auto stream = file.createInputStream();

    if (stream == nullptr)
        return juce::Result::fail ("cannot open " + quoted (file) + " for reading");

    return openInput (std::move (stream), file.getFullPathName(), reader);
}

juce::Result openInput (std::unique_ptr<juce::InputStream> stream,
                        const juce::String& name,
                        std::unique_ptr<juce::AudioFormatReader>& reader)
{
    reader.reset();

    if (stream == nullptr)
        return juce::Result::fail ("cannot open " + quoted (name) + " for reading");

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> opened (
        wav.createReaderFor (WavMetadataMask::hideDecodedMetadata (std::move (stream)).release(), true));

    if (opened == nullptr)
        return juce::Result::fail (quoted (name) + " is not a readable WAV file");

    if (! isSupportedSampleFormat (*opened))
        return juce::Result::fail (quoted (name) + " holds " + juce::String (opened->bitsPerSample) + "-bit "
                                   + (opened->usesFloatingPointData ? "float" : "integer")
                                   + " samples; only 16-, 24- or 32-bit integer and 32-bit float are supported");

    if (opened->numChannels != 1 && opened->numChannels != 2)
        return juce::Result::fail (quoted (name) + " has " + juce::String (opened->numChannels)
                                   + " channels; only mono and stereo are supported");

    if (opened->sampleRate < minSampleRate || opened->sampleRate > maxSampleRate)
        return juce::Result::fail (quoted (name) + " has a sample rate of " + juce::String (opened->sampleRate)
                                   + " Hz; supported are 8000 to 384000 Hz");

    if (opened->lengthInSamples < 0)
        return juce::Result::fail (quoted (name) + " has no readable length");

    reader = std::move (opened);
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
