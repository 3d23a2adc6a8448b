#include "WavFloat64Reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace WavFloat64Reader
{
namespace
{
/** A double sample as the float the processor runs on.  Beyond the float
    range the conversion is undefined in C++, so those values are given
    their infinity explicitly; NaN stays NaN. */
float toFloat (double sample) noexcept
{
    constexpr auto largest = (double) std::numeric_limits<float>::max();

    if (std::abs (sample) <= largest)
        return (float) sample;

    if (std::isnan (sample))
        return std::numeric_limits<float>::quiet_NaN();

    return sample > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
}

class Float64Reader : public juce::AudioFormatReader
{
public:
    Float64Reader (juce::InputStream* stream, int channels, double rate, juce::int64 audioStart, juce::int64 numFrames)
        : juce::AudioFormatReader (stream, "WAV file"),
          dataStart (audioStart),
          bytesPerFrame (channels * 8),
          framesPerPass (juce::jmax (1, 8192 / bytesPerFrame))
    {
        sampleRate = rate;
        bitsPerSample = 64;
        numChannels = (unsigned int) channels;
        usesFloatingPointData = true;
        lengthInSamples = numFrames;
        passBuffer.allocate ((size_t) (framesPerPass * bytesPerFrame), false);
    }

    bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override
    {
        clearSamplesBeyondAvailableLength (destSamples, numDestChannels, startOffsetInDestBuffer,
                                           startSampleInFile, numSamples, lengthInSamples);

        if (numSamples <= 0)
            return true;

        input->setPosition (dataStart + startSampleInFile * bytesPerFrame);

        while (numSamples > 0)
        {
            const auto frames = juce::jmin (framesPerPass, numSamples);
            const auto bytesWanted = frames * bytesPerFrame;
            const auto bytesRead = juce::jmax (0, input->read (passBuffer.get(), bytesWanted));

            // Past the end of the stream the framework's reader reads
            // silence; so does this one.
            std::fill (passBuffer.get() + bytesRead, passBuffer.get() + bytesWanted, (char) 0);

            for (int channel = 0; channel < numDestChannels; ++channel)
            {
                auto* destination = reinterpret_cast<float*> (destSamples[channel]);

                if (destination == nullptr)
                    continue;

                destination += startOffsetInDestBuffer;

                if (channel >= (int) numChannels)
                {
                    std::fill (destination, destination + frames, 0.0f);
                    continue;
                }

                for (int frame = 0; frame < frames; ++frame)
                {
                    const auto* bytes = passBuffer.get() + frame * bytesPerFrame + channel * 8;
                    const auto bits = juce::ByteOrder::littleEndianInt64 (bytes);
                    double sample;
                    std::memcpy (&sample, &bits, sizeof (sample));
                    destination[frame] = toFloat (sample);
                }
            }

            startOffsetInDestBuffer += frames;
            numSamples -= frames;
        }

        return true;
    }

private:
    const juce::int64 dataStart;
    const int bytesPerFrame, framesPerPass;
    juce::HeapBlock<char> passBuffer;
};
} // namespace

std::unique_ptr<juce::AudioFormatReader> create (std::unique_ptr<juce::InputStream> stream, int numChannels,
                                                 double sampleRate, juce::int64 audioStart, juce::int64 numFrames)
{
    return std::make_unique<Float64Reader> (stream.release(), numChannels, sampleRate, audioStart, numFrames);
}
} // namespace WavFloat64Reader
