#include "WavFiles.h"

#include "AudioFileKinds.h"
#include "CanonicalWavStream.h"
#include "FloatWavHeader.h"
#include "NativeDescriptors.h"
#include "Quoted.h"
#include "WavChunkWalk.h"
#include "WavFloat64Reader.h"

#include <cstring>

namespace WavFiles
{
namespace
{
/** The reader of the audio the walk found: the framework's on the audio's
    canonical form, or ours for the 64-bit float samples it refuses. */
std::unique_ptr<juce::AudioFormatReader> createReader (std::unique_ptr<CanonicalWavStream> audio, const WavFormat::Fields& format)
{
    const auto numFrames = (audio->getTotalLength() - CanonicalWavStream::headerSize) / format.bytesPerFrame();

    if (format.isFloat() && format.bitsPerSample == 64)
        return WavFloat64Reader::create (std::move (audio), (int) format.numChannels, (double) format.sampleRate,
                                         CanonicalWavStream::headerSize, numFrames);

    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (wav.createReaderFor (audio.release(), true));
}
} // namespace

std::optional<juce::int64> Input::framesBeforeTheFileEnded() const
{
    const auto bytes = audio != nullptr ? audio->audioBytesBeforeTheFileEnded() : std::nullopt;

    if (! bytes || reader == nullptr)
        return std::nullopt;

    return *bytes / ((juce::int64) reader->numChannels * (juce::int64) (reader->bitsPerSample / 8));
}

juce::Result openInput (std::unique_ptr<juce::InputStream> stream, const juce::String& name, Input& input)
{
    input = {};

    if (stream == nullptr)
        return juce::Result::fail ("cannot open " + quoted (name) + " for reading");

    const auto refuse = [&name] (const juce::String& why) { return juce::Result::fail (quoted (name) + " " + why); };
    const auto start = stream->getPosition();
    const auto isWav = AudioFileKinds::beginsAsWav (*stream);
    stream->setPosition (start);

    if (! isWav)
        return refuse (AudioFileKinds::describe (*stream) + "; " + WavFormat::whatIsRead);

    WavChunkWalk::Layout layout;

    if (auto found = WavChunkWalk::findAudio (*stream, layout); found.failed())
        return refuse (found.getErrorMessage());

    if (auto readable = WavFormat::check (layout.format); readable.failed())
        return refuse (readable.getErrorMessage());

    if (const auto rate = (double) layout.format.sampleRate; rate < minSampleRate || rate > maxSampleRate)
        return refuse ("has a sample rate of " + juce::String (rate) + " Hz; supported are 8000 to 384000 Hz");

    auto audio = std::make_unique<CanonicalWavStream> (std::move (stream), layout);
    input.audio = audio.get();
    input.declaredLength = (juce::int64) (layout.audioBytesDeclared / (juce::uint64) layout.format.bytesPerFrame());
    input.reader = createReader (std::move (audio), layout.format);

    if (input.reader == nullptr)
    {
        input = {};
        return refuse ("is not a readable WAV file");
    }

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
    return pending.commit ([this, expectedLength] (int descriptor) {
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
