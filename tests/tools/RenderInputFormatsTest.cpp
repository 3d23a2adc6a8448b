// What kestrune-render reads: 64-bit float files besides the framework's own
// formats, and of a file cut short only the audio that is really in it.
// Every render here is dry (Mix 0 passes the input through exactly), so the
// output shows sample for sample what was read.

#include "RenderToolSupport.h"

#include <algorithm>
#include <cmath>

namespace
{
enum class Encoding
{
    int16,
    float32,
    float64,
    float64Extensible
};

int bytesPerSample (Encoding encoding)
{
    switch (encoding)
    {
        case Encoding::int16: return 2;
        case Encoding::float32: return 4;
        case Encoding::float64:
        case Encoding::float64Extensible: return 8;
    }

    return 0;
}

/** A tone whose samples a float cannot hold exactly, interleaved. */
std::vector<double> makeSignal (int numChannels, int numFrames)
{
    std::vector<double> samples;

    for (int i = 0; i < numFrames; ++i)
        for (int channel = 0; channel < numChannels; ++channel)
            samples.push_back (0.7 * std::sin (0.01 * i * (channel + 1)) + 1.0e-10 * i);

    return samples;
}

/** The sample as the file stores it, then as the renderer reads it. */
float readBack (Encoding encoding, double sample)
{
    if (encoding == Encoding::int16)
        return (float) std::lround (sample * 32767.0) / 32768.0f;

    return (float) sample;
}

std::vector<uint8_t> encode (Encoding encoding, const std::vector<double>& samples)
{
    juce::MemoryOutputStream bytes;

    for (const auto sample : samples)
    {
        if (encoding == Encoding::int16)
            bytes.writeShort ((short) std::lround (sample * 32767.0));
        else if (encoding == Encoding::float32)
            bytes.writeFloat ((float) sample);
        else
            bytes.writeDouble (sample);
    }

    const auto* data = static_cast<const uint8_t*> (bytes.getData());
    return { data, data + bytes.getDataSize() };
}

void writeInput (const juce::File& file, Encoding encoding, int numChannels, const std::vector<uint8_t>& sampleBytes)
{
    const auto bits = 8 * bytesPerSample (encoding);

    if (encoding == Encoding::float64Extensible)
        writeExtensibleWav (file, true, numChannels, 48000, bits, sampleBytes);
    else
        writeRawWav (file, encoding == Encoding::int16 ? 1 : 3, numChannels, 48000, bits, sampleBytes);
}

/** Renders dry with a tail of 0.1 s (4800 frames at 48 kHz). */
RenderRun renderDry (const std::string& input, const std::string& output)
{
    return runRenderer ({ input, output, "--set", "Mix=0", "--tail", "0.1" });
}

constexpr int tailFrames = 4800;

void expectDryRender (const WavContents& output, Encoding encoding, int numChannels,
                      const std::vector<double>& samples, int numFrames)
{
    ASSERT_TRUE (output.readable);
    ASSERT_EQ (output.audio.getNumSamples(), numFrames + tailFrames) << "frames read + tail";

    // A mono input feeds both sides.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numFrames; ++i)
            ASSERT_EQ (output.audio.getSample (channel, i),
                       readBack (encoding, samples[(size_t) (i * numChannels + juce::jmin (channel, numChannels - 1))]))
                << "channel " << channel << ", frame " << i;

    EXPECT_EQ (output.audio.getMagnitude (numFrames, tailFrames), 0.0f) << "the tail of a dry render is silent";
}
} // namespace

TEST_F (RenderToolTest, SixtyFourBitFloatIsReadAsTheNearestFloat)
{
    struct Layout
    {
        Encoding encoding;
        int numChannels;
    };

    for (const auto layout : { Layout { Encoding::float64, 2 }, Layout { Encoding::float64Extensible, 1 } })
    {
        SCOPED_TRACE (layout.encoding == Encoding::float64 ? "format 3, stereo" : "extensible, mono");
        constexpr int numFrames = 3000;
        const auto samples = makeSignal (layout.numChannels, numFrames);
        writeInput (folder.getChildFile ("double.wav"), layout.encoding, layout.numChannels, encode (layout.encoding, samples));

        const auto run = renderDry (pathOf ("double.wav"), pathOf ("out.wav"));
        ASSERT_EQ (run.exitCode, 0) << run.standardError;
        EXPECT_EQ (run.standardError, "");

        expectDryRender (readWav (folder.getChildFile ("out.wav")), layout.encoding, layout.numChannels, samples, numFrames);
    }
}

//==============================================================================
struct ShortInputCase
{
    const char* name;
    Encoding encoding;
    int numChannels;
    int audioBytesKept; // of the 4000 frames the header declares
};

void PrintTo (const ShortInputCase& shortCase, std::ostream* stream)
{
    *stream << shortCase.name;
}

const ShortInputCase shortInputCases[] = {
    // Cut inside a frame: the partial frame is not audio either.
    { "Int16StereoCutMidFrame", Encoding::int16, 2, 1000 * 4 + 3 },
    { "Float32Mono", Encoding::float32, 1, 2500 * 4 },
    { "Float64Stereo", Encoding::float64, 2, 700 * 16 + 8 },
    // Nothing but the header: only the tail is rendered.
    { "HeaderOnly", Encoding::int16, 2, 3 },
};

class RenderShortInputTest : public RenderToolTest,
                             public ::testing::WithParamInterface<ShortInputCase>
{
};

TEST_P (RenderShortInputTest, RendersOnlyTheAudioThereAndSaysSo)
{
    const auto& shortCase = GetParam();
    constexpr int declaredFrames = 4000;
    const auto samples = makeSignal (shortCase.numChannels, declaredFrames);
    const auto full = folder.getChildFile ("full.wav");
    writeInput (full, shortCase.encoding, shortCase.numChannels, encode (shortCase.encoding, samples));

    // The file as a copy that stopped early leaves it: the header intact,
    // the audio cut.
    constexpr int headerBytes = 44;
    juce::MemoryBlock bytes;
    ASSERT_TRUE (full.loadFileAsData (bytes));
    ASSERT_TRUE (folder.getChildFile ("cut.wav").replaceWithData (bytes.getData(), (size_t) (headerBytes + shortCase.audioBytesKept)));

    const auto run = renderDry (pathOf ("cut.wav"), pathOf ("out.wav"));
    ASSERT_EQ (run.exitCode, 0) << run.standardError;

    const auto framesPresent = shortCase.audioBytesKept / (shortCase.numChannels * bytesPerSample (shortCase.encoding));
    expectDryRender (readWav (folder.getChildFile ("out.wav")), shortCase.encoding, shortCase.numChannels, samples, framesPresent);

    // One line that gives both lengths.
    const auto& message = run.standardError;
    EXPECT_EQ (message.rfind ("kestrune-render: warning: ", 0), 0u) << message;
    EXPECT_EQ (std::count (message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_NE (message.find ("declares 0.083 s (" + std::to_string (declaredFrames) + " frames)"), std::string::npos) << message;
    EXPECT_NE (message.find ("holds " + juce::String ((double) framesPresent / 48000.0, 3).toStdString()
                             + " s (" + std::to_string (framesPresent) + " frames)"),
               std::string::npos)
        << message;
}

INSTANTIATE_TEST_SUITE_P (Cases, RenderShortInputTest, ::testing::ValuesIn (shortInputCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (RenderToolTest, AChunkAfterTheAudioIsNoShortfall)
{
    // The data chunk ends before the file does: everything it declares is there.
    constexpr int numFrames = 2000;
    const auto samples = makeSignal (2, numFrames);
    const auto file = folder.getChildFile ("in.wav");
    writeInput (file, Encoding::float32, 2, encode (Encoding::float32, samples));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const char listChunk[] = "LIST\x0c\0\0\0INFOINAM\0\0\0\0";
    bytes.append (listChunk, sizeof (listChunk) - 1);
    const auto riffSize = (uint32_t) bytes.getSize() - 8;
    bytes.copyFrom (&riffSize, 4, 4);
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    const auto run = renderDry (pathOf ("in.wav"), pathOf ("out.wav"));
    ASSERT_EQ (run.exitCode, 0) << run.standardError;
    EXPECT_EQ (run.standardError, "");
    expectDryRender (readWav (folder.getChildFile ("out.wav")), Encoding::float32, 2, samples, numFrames);
}
