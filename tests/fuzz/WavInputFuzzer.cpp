// Arbitrary bytes as the renderer's input WAV file: opening must never
// crash; a file that opens must claim no more audio than its bytes hold and
// read through all of it, integer samples as values from -1 to 1; and that
// audio must render through the processor into as many finite samples,
// whatever a float file holds (NaN, infinities).

#include "FuzzExpect.h"

#include "tools/render/RenderLoop.h"
#include "tools/render/WavFiles.h"

#include <cmath>

using namespace kestrune::fuzzing;

namespace
{
/** Stands in for the renderer's output file: it takes the rendered blocks
    as 32-bit float, as the real one does, counts the frames and fails at
    the first sample that is not finite. */
class FiniteOutputCheck : public juce::AudioFormatWriter
{
public:
    explicit FiniteOutputCheck (double rate)
        : juce::AudioFormatWriter (nullptr, "finite output check", rate, 2, 32)
    {
        usesFloatingPointData = true;
    }

    bool write (const int** samples, int numSamples) override
    {
        for (int channel = 0; channel < (int) numChannels && samples[channel] != nullptr; ++channel)
        {
            const auto* floats = reinterpret_cast<const float*> (samples[channel]);

            for (int i = 0; i < numSamples; ++i)
                if (! std::isfinite (floats[i]))
                    fail ("the render wrote a sample that is not finite to channel " + juce::String (channel));
        }

        framesWritten += numSamples;
        return true;
    }

    juce::int64 framesWritten = 0;
};

/** What a file that opens may hold: never more frames than its bytes, so
    that a header claiming more than is there does not read as silence. */
void checkTheLengthIsReal (const juce::AudioFormatReader& reader, size_t fileSize)
{
    const auto bytesPerFrame = (juce::int64) reader.numChannels * (juce::int64) (reader.bitsPerSample / 8);

    if (reader.lengthInSamples > (juce::int64) fileSize / bytesPerFrame)
        fail ("the reader claims " + juce::String (reader.lengthInSamples) + " frames of "
              + juce::String (bytesPerFrame) + " bytes from a file of " + juce::String ((juce::int64) fileSize) + " bytes");
}

void readToTheEnd (juce::AudioFormatReader& reader, juce::int64 numFrames)
{
    constexpr int chunk = 4096;
    juce::AudioBuffer<float> buffer ((int) reader.numChannels, chunk);

    for (juce::int64 position = 0; position < numFrames; position += chunk)
    {
        const auto count = (int) juce::jmin ((juce::int64) chunk, numFrames - position);

        if (! reader.read (buffer.getArrayOfWritePointers(), (int) reader.numChannels, position, count))
            fail ("reading " + juce::String (count) + " frames at " + juce::String (position) + " failed");

        if (reader.usesFloatingPointData)
            continue;

        // Integers scale into -1..1; nothing else can come out of them.
        for (int channel = 0; channel < (int) reader.numChannels; ++channel)
            for (int i = 0; i < count; ++i)
                if (const auto sample = buffer.getSample (channel, i); ! (sample >= -1.0f && sample <= 1.0f))
                    fail (juce::String (reader.bitsPerSample) + "-bit integer sample " + juce::String (position + i)
                          + " reads as " + juce::String (sample, 9));
    }
}

/** The renderer's own loop over the first frames.  A render gets a fresh
    processor; here one serves every input, its lines emptied before each,
    since allocating the lines anew would take most of the time. */
void renderTheStart (KestruneNebulastride& processor, juce::AudioFormatReader& reader)
{
    juce::AudioSubsectionReader start (&reader, 0, juce::jmin (reader.lengthInSamples, (juce::int64) 2048), false);
    FiniteOutputCheck output (reader.sampleRate);
    RenderSettings settings;
    settings.blockSize = 256;

    processor.reset();
    juce::int64 framesReported = 0;
    const auto result = renderThroughProcessor (processor, start, output, 0, settings, {}, framesReported);

    if (result.failed())
        fail ("the render failed: " + result.getErrorMessage());

    if (output.framesWritten != start.lengthInSamples || framesReported != output.framesWritten)
        fail ("the render wrote " + juce::String (output.framesWritten) + " frames of "
              + juce::String (start.lengthInSamples) + " and reported " + juce::String (framesReported));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The processor broadcasts its changes, which needs the message manager.
    static juce::ScopedJuceInitialiser_GUI juceInitialiser;
    static KestruneNebulastride processor;

    WavFiles::Input input;
    auto stream = std::make_unique<juce::MemoryInputStream> (data, size, false);

    if (WavFiles::openInput (std::move (stream), "input.wav", input).failed())
        return 0;

    auto& reader = *input.reader;
    checkTheLengthIsReal (reader, size);
    readToTheEnd (reader, reader.lengthInSamples);
    renderTheStart (processor, reader);
    return 0;
}
