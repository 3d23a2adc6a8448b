#include "WavFloat64Reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace WavFloat64Reader
{
namespace
{
constexpr int formatIeeeFloat = 3;
constexpr int formatExtensible = 0xfffe;

/** KSDATAFORMAT_SUBTYPE_IEEE_FLOAT as its 16 bytes stand in the file. */
constexpr unsigned char ieeeFloatSubFormat[16] = { 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                   0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };

struct Format
{
    int numChannels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    bool isIeeeFloat = false;
};

/** The fields of a format chunk that matter here, read as the framework's
    reader reads them. */
Format readFormat (juce::InputStream& in, const WavChunkWalk::Chunk& chunk)
{
    Format format;

    if (chunk.declaredLength < 16 || ! in.setPosition (chunk.bodyPosition))
        return format;

    const auto tag = (int) (unsigned short) in.readShort();
    format.numChannels = (int) (unsigned short) in.readShort();
    format.sampleRate = in.readInt();
    in.skipNextBytes (6); // bytes per second, block align
    format.bitsPerSample = (int) (unsigned short) in.readShort();

    if (tag == formatIeeeFloat)
    {
        format.isIeeeFloat = true;
    }
    else if (tag == formatExtensible && chunk.declaredLength >= 40)
    {
        in.skipNextBytes (8); // extension size, valid bits, channel mask
        unsigned char subFormat[16] {};
        format.isIeeeFloat = in.read (subFormat, sizeof (subFormat)) == (int) sizeof (subFormat)
                          && std::memcmp (subFormat, ieeeFloatSubFormat, sizeof (subFormat)) == 0;
    }

    return format;
}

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
    Float64Reader (juce::InputStream* stream, const Format& format, const WavChunkWalk::Chunk& data)
        : juce::AudioFormatReader (stream, "WAV file"),
          dataStart (data.bodyPosition),
          bytesPerFrame (format.numChannels * 8),
          framesPerPass (juce::jmax (1, 8192 / bytesPerFrame))
    {
        sampleRate = format.sampleRate;
        bitsPerSample = 64;
        numChannels = (unsigned int) format.numChannels;
        usesFloatingPointData = true;
        lengthInSamples = (juce::int64) (data.declaredLength / (juce::uint64) bytesPerFrame);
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

bool isFloat64 (juce::InputStream& wavFile, const std::vector<WavChunkWalk::Chunk>& chunks)
{
    const auto* format = WavChunkWalk::findLast (chunks, "fmt ");
    const auto* data = WavChunkWalk::findLast (chunks, "data");

    if (format == nullptr || data == nullptr || format->headerPosition > data->headerPosition)
        return false;

    const auto start = wavFile.getPosition();
    const auto fields = readFormat (wavFile, *format);
    wavFile.setPosition (start);
    return fields.isIeeeFloat && fields.bitsPerSample == 64;
}

std::unique_ptr<juce::AudioFormatReader> create (std::unique_ptr<juce::InputStream> wavFile,
                                                 const std::vector<WavChunkWalk::Chunk>& chunks)
{
    const auto* formatChunk = WavChunkWalk::findLast (chunks, "fmt ");
    const auto* data = WavChunkWalk::findLast (chunks, "data");

    if (wavFile == nullptr || formatChunk == nullptr || data == nullptr)
        return nullptr;

    const auto format = readFormat (*wavFile, *formatChunk);

    if (format.numChannels <= 0 || format.sampleRate <= 0)
        return nullptr;

    return std::make_unique<Float64Reader> (wavFile.release(), format, *data);
}
} // namespace WavFloat64Reader
