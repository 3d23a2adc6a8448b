// What kestrune-render reads: 64-bit float files besides the framework's own
// formats, of a file cut short only the audio that is really in it, and of a
// file shortened while it is read the audio up to there, with a warning.
// Every render here is dry (Mix 0 passes the input through exactly), so the
// output shows sample for sample what was read.

#include "RenderToolSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

namespace
{
/** Starts the renderer with its standard output into the write end of a
    pipe and its standard error into a file. */
pid_t startRendererInto (int standardOutput, const juce::File& standardError, const std::vector<std::string>& arguments)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, standardOutput, STDOUT_FILENO);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, standardError.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> commandLine { KESTRUNE_RENDER_PATH };
    commandLine.insert (commandLine.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : commandLine)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    pid_t pid = -1;
    const auto started = posix_spawn (&pid, KESTRUNE_RENDER_PATH, &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy (&actions);
    return started ? pid : -1;
}

/** Reads from the descriptor until `count` bytes came or it ended. */
std::string readUpTo (int descriptor, size_t count)
{
    std::string bytes;
    char buffer[65536];

    while (bytes.size() < count)
    {
        const auto got = read (descriptor, buffer, std::min (sizeof (buffer), count - bytes.size()));

        if (got <= 0)
            break;

        bytes.append (buffer, (size_t) got);
    }

    return bytes;
}
} // namespace

TEST_F (RenderToolTest, AnInputShortenedWhileItIsReadIsSaidToHaveEnded)
{
    // The render writes into a pipe of one page (512 output frames) that
    // the test holds: until the test reads, the renderer can have read at
    // most that much input and one block more.  Once the output's header
    // has come (the input is open then), the input is cut at frame 60000,
    // far beyond, and only then is the output read.  Nothing depends on
    // timing: the renderer cannot get further than the pipe lets it.
    constexpr int numFrames = 96000, cutAt = 60000, headerBytes = 44, outputHeaderBytes = 104;
    std::vector<int16_t> samples;
    for (int i = 0; i < numFrames; ++i)
        samples.push_back ((int16_t) ((i * 7919) % 30000 - 15000));

    const auto input = folder.getChildFile ("in.wav");
    writeWav16 (input, 1, 48000, samples);

    int pipeEnds[2];
    ASSERT_EQ (pipe (pipeEnds), 0);
    ASSERT_GE (fcntl (pipeEnds[0], F_SETPIPE_SZ, 4096), 4096);
    const auto pid = startRendererInto (pipeEnds[1], folder.getChildFile ("stderr"),
                                        { pathOf ("in.wav"), "-", "--set", "Mix=0", "--tail", "0", "--block", "512" });
    close (pipeEnds[1]);
    ASSERT_GT (pid, 0);

    auto output = readUpTo (pipeEnds[0], outputHeaderBytes);
    const auto cut = truncate (input.getFullPathName().toRawUTF8(), headerBytes + 2 * cutAt);
    output += readUpTo (pipeEnds[0], (size_t) 1 << 30);
    close (pipeEnds[0]);
    int status = 0;
    ASSERT_EQ (waitpid (pid, &status, 0), pid);
    ASSERT_EQ (cut, 0);
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), 0);

    // One line that says where the audio ended and what became of the rest.
    EXPECT_EQ (folder.getChildFile ("stderr").loadFileAsString().toStdString(),
               "kestrune-render: warning: '" + input.getFullPathName().toStdString()
                   + "' ended while it was being read: its audio stopped after 1.250 s (60000 frames) of 2.000 s (96000 frames); "
                     "the rest was rendered as silence\n");

    // The output keeps the length its header announced: the audio up to the
    // cut, silence after it.
    ASSERT_EQ (output.size(), (size_t) (outputHeaderBytes + 8 * numFrames));
    for (int i = 0; i < numFrames; ++i)
    {
        float left, right;
        std::memcpy (&left, output.data() + outputHeaderBytes + 8 * i, 4);
        std::memcpy (&right, output.data() + outputHeaderBytes + 8 * i + 4, 4);
        const auto expected = i < cutAt ? (float) samples[(size_t) i] / 32768.0f : 0.0f;
        ASSERT_EQ (left, expected) << "frame " << i;
        ASSERT_EQ (right, expected) << "frame " << i;
    }
}
