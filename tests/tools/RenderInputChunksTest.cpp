// Where kestrune-render finds the audio of a WAV file: metadata never
// changes what is rendered and cannot bring the renderer down; the audio is
// found in every layout that sox and libsndfile read (and in a few they
// refuse although the file leaves no doubt), and a file whose audio cannot
// be told apart without guessing is refused in one line that says why.

#include "ChunkedWav.h"
#include "RenderToolSupport.h"

#include <functional>
#include <string>

namespace
{
using Bytes = ChunkedWav::Bytes;

// Some refusal texts in the table count on this value: 300 frames of two 16-bit samples make 1200
// bytes of audio. With another count, figures such as 1224, 1208 and 1244 in those texts must
// change too.
constexpr int numFrames = 300;

/** A 16-bit stereo tone as interleaved samples. */
std::vector<std::int16_t> stereoSamples (int frames, int seed)
{
    // Frame i holds its left sample at index 2 * i and its right one at 2 * i + 1. The same seed
    // gives the same samples, so the expected values need not be stored; another seed gives audio
    // that can be told from the first.
    std::vector<std::int16_t> samples;

    // The values stay within -10000 and 9999, well inside 16 bits. Seed 1 starts with -10000,
    // -2081, 5838, -6243. The product is taken in int, so many more frames or a large seed would
    // overflow it.
    for (int i = 0; i < frames * 2; ++i)
        samples.push_back ((std::int16_t) ((i * 7919 * seed) % 20000 - 10000));

    return samples;
}

// These three constants are built in this order because each may use only what is defined above
// it: the audio bytes come from the samples. The check of the rendered file expects the same 48000
// Hz and two channels.
const auto format48kStereo = formatChunk (1, 2, 48000, 16);
const auto samples = stereoSamples (numFrames, 1);
const auto audio = bytesOf (samples);

/** Mix 0 passes the input through exactly: the output must be the 16-bit
    samples, scaled by 1 / 32768. */
void expectTheSamplesRendered (const juce::File& output)
{
    // The ASSERT lines here leave only this helper, not the test that called it, so a caller
    // should have nothing after it that relies on its success.
    const auto rendered = readWav (output);
    ASSERT_TRUE (rendered.readable);
    ASSERT_EQ (rendered.audio.getNumSamples(), numFrames);
    ASSERT_EQ (rendered.sampleRate, 48000.0);

    // Comparing floats with == is right here: every 16-bit value fits a float exactly, and
    // dividing by a power of two loses nothing. Frame 1 of the right channel is samples[3], so
    // -6243 / 32768 is expected.
    for (int i = 0; i < numFrames; ++i)
        for (int channel = 0; channel < 2; ++channel)
            ASSERT_EQ (rendered.audio.getSample (channel, i), (float) samples[(size_t) (2 * i + channel)] / 32768.0f)
                << "frame " << i << ", channel " << channel;
}

struct LayoutCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    // Builds the input when the test runs, not when the table is set up, so each case makes its
    // own file in memory.
    std::function<juce::MemoryBlock()> file;
    const char* refusal; // nullptr: the audio is read as from a well-formed file
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of LayoutCase;
// without it a failing case would be printed as raw bytes.
void PrintTo (const LayoutCase& layoutCase, std::ostream* stream)
{
    *stream << layoutCase.name;
}

// Cuts a chunk's contents short for the refusal cases. The count must not exceed the size, as
// nothing checks it: 14 of the format's 16 bytes, for example, leave out the bits per sample.
Bytes first (const Bytes& bytes, size_t count)
{
    return { bytes.begin(), bytes.begin() + (std::ptrdiff_t) count };
}

// Offsets in the refusal texts follow from the layout: the RIFF header takes 12 bytes, and the
// format chunk 8 + 16, so the next chunk starts at byte 36. A full audio chunk there takes 8 +
// 1200 bytes, which puts a second one at 1244. A format chunk at byte 12 is followed, after its
// own header, by 16 + 8 + 1200 = 1224 bytes. The RIFF size of 4 + 8 + 16 leaves out the first 8
// bytes of the file, so it ends at byte 36, just before the audio.
const LayoutCase layoutCases[] = {
    // Read as sox and libsndfile read them.
    { "EmptyUnknownChunkBeforeTheAudio",
      [] { return ChunkedWav().chunk ("fmt ", format48kStereo).chunk ("abcd", {}).chunk ("data", audio).bytes(); }, nullptr },
    { "EmptyUnknownChunkBeforeTheFormat",
      [] { return ChunkedWav().chunk ("abcd", {}).chunk ("fmt ", format48kStereo).chunk ("data", audio).bytes(); }, nullptr },
    { "EmptyChunkOfNoTextNameBeforeTheAudio",
      [] { return ChunkedWav().chunk ("fmt ", format48kStereo).chunk ("\x01\x02\x03\x04", {}).chunk ("data", audio).bytes(); }, nullptr },
    { "RiffSizeEndsBeforeTheAudio",
      [] { return ChunkedWav().chunk ("fmt ", format48kStereo).chunk ("data", audio).riffSize (4 + 8 + 16).bytes(); }, nullptr },
    { "RiffSizeZero", [] { return ChunkedWav().chunk ("fmt ", format48kStereo).chunk ("data", audio).riffSize (0).bytes(); }, nullptr },
    { "TheSameFormatAgainAfterTheAudio",
      [] { return ChunkedWav().chunk ("fmt ", format48kStereo).chunk ("data", audio).chunk ("fmt ", format48kStereo).bytes(); }, nullptr },
    { "Rf64WithNegativeRiffSize",
      [] { return ChunkedWav ("RF64").chunk ("ds64", ds64Chunk (-1, (juce::int64) audio.size(), numFrames)).chunk ("fmt ", format48kStereo).chunkClaiming ("data", 0xffffffff, audio).bytes(); }, nullptr },
    { "Rf64WithNegativeDs64AudioSizeButItsOwn",
      [] { return ChunkedWav ("RF64").chunk ("ds64", ds64Chunk (0, -1, numFrames)).chunk ("fmt ", format48kStereo).chunk ("data", audio).bytes(); }, nullptr },
    { "Rf64WithoutDs64", [] { return ChunkedWav ("RF64").chunk ("fmt ", format48kStereo).chunk ("data", audio).bytes(); }, nullptr },

    // Read although sox and libsndfile refuse them: the layout leaves no doubt.
    { "OddChunkWithoutItsPadByteBeforeTheAudio",
      [] { return ChunkedWav().chunk ("fmt ", format48kStereo).chunkWithoutPad ("abcd", bytesOf ("xyz")).chunk ("data", audio).bytes(); }, nullptr },
    { "OddListWithoutItsPadByteBeforeTheAudio",
      [] { return ChunkedWav().chunk ("fmt ", format48kStereo).chunkWithoutPad ("LIST", bytesOf ("INFOINAM\x01\0\0\0A")).chunk ("data", audio).bytes(); },
      nullptr },
    { "FormatAfterTheAudio", [] { return ChunkedWav().chunk ("data", audio).chunk ("fmt ", format48kStereo).bytes(); }, nullptr },

    // Refused.
    { "FormatChunkClaimsTwoGigabytes",
      [] { return ChunkedWav().chunkClaiming ("fmt ", 0x7ffffff0, format48kStereo).chunk ("data", audio).bytes(); },
      "is damaged: its 'fmt ' chunk at byte 12 claims 2147483632 bytes, more than the 1224 that follow, so its audio chunk ('data') "
      "cannot be found" },
    { "ChunkBeforeTheAudioClaimsMoreThanTheFile",
      [] { return ChunkedWav().chunk ("fmt ", format48kStereo).chunkClaiming ("LIST", 0xffffffff, {}).chunk ("data", audio).bytes(); },
      "is damaged: its 'LIST' chunk at byte 36 claims 4294967295 bytes, more than the 1208 that follow, so its audio chunk ('data') "
      "cannot be found" },
    { "NoAudioChunk", [] { return ChunkedWav().chunk ("fmt ", format48kStereo).chunk ("LIST", bytesOf ("INFO")).bytes(); },
      "has no audio chunk ('data')" },
    { "NoFormatChunk", [] { return ChunkedWav().chunk ("data", audio).bytes(); }, "has no format chunk ('fmt ')" },
    { "TwoAudioChunks",
      [] { return ChunkedWav().chunk ("fmt ", format48kStereo).chunk ("data", audio).chunk ("data", bytesOf (stereoSamples (100, 3))).bytes(); },
      "has two audio chunks ('data', at bytes 36 and 1244): which one holds the audio is not clear" },
    { "TwoFormatChunksThatDiffer",
      [] { return ChunkedWav().chunk ("fmt ", format48kStereo).chunk ("fmt ", formatChunk (1, 1, 8000, 16)).chunk ("data", audio).bytes(); },
      "has two format chunks ('fmt ', at bytes 12 and 36) that describe different audio" },
    { "Rf64StatesNoAudioLength",
      [] { return ChunkedWav ("RF64").chunk ("ds64", ds64Chunk (0, -1, numFrames)).chunk ("fmt ", format48kStereo).chunkClaiming ("data", 0xffffffff, audio).bytes(); },
      "is an RF64 file that states no length for its audio (its ds64 chunk gives -1 bytes)" },
    { "Ds64ChunkTooShort",
      [] { return ChunkedWav ("RF64").chunk ("ds64", first (ds64Chunk (0, (juce::int64) audio.size(), numFrames), 16)).chunk ("fmt ", format48kStereo).chunkClaiming ("data", 0xffffffff, audio).bytes(); },
      "is an RF64 file whose ds64 chunk holds 16 bytes, too few for its sizes (28 needed)" },
    { "FormatChunkTooShort", [] { return ChunkedWav().chunk ("fmt ", first (format48kStereo, 14)).chunk ("data", audio).bytes(); },
      "has a format chunk of 14 bytes, too short to describe audio (16 needed)" },
};

class RenderInputLayoutTest : public RenderToolTest,
                              public ::testing::WithParamInterface<LayoutCase>
{
};
} // namespace

TEST_P (RenderInputLayoutTest, FindsTheAudioOrSaysWhyNot)
{
    const auto& layoutCase = GetParam();
    const auto render = renderDryOverEarlierOutput (folder, layoutCase.file());

    // A case with a refusal ends here, since there are no rendered samples to compare.
    if (layoutCase.refusal != nullptr)
    {
        expectRefusal (render, layoutCase.refusal);
        return;
    }

    ASSERT_EQ (render.run.exitCode, 0) << render.run.standardError;
    // An odd layout that can be read must not even cause a warning.
    EXPECT_EQ (render.run.standardError, "");
    EXPECT_TRUE (render.inputUnchanged);
    expectTheSamplesRendered (render.output);
}

INSTANTIATE_TEST_SUITE_P (Cases, RenderInputLayoutTest, ::testing::ValuesIn (layoutCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (RenderToolTest, MetadataChunksChangeNothingAndCannotBringTheRendererDown)
{
    const auto plain = ChunkedWav().chunk ("fmt ", format48kStereo).chunk ("data", audio).bytes();

    // A sample chunk whose loop count claims billions of loops, a list
    // chunk, and an iXML chunk nested far deeper than any parser's stack.
    juce::MemoryOutputStream sampler;
    // Seven zero fields, 28 bytes, come before the loop count in a sample chunk.
    for (int i = 0; i < 7; ++i)
        sampler.writeInt (0);
    // No loop follows, though at 24 bytes each this count would need some 51 GB: a reader that
    // trusts it would allocate or read far too much.
    sampler.writeInt (0x7fffffff); // loops
    sampler.writeInt (0);

    std::string deep;
    // The tags are never closed, so a parser that calls itself for each element would go 300000
    // levels down.
    for (int i = 0; i < 300000; ++i)
        deep += "<a>";

    // All the metadata stands between the format and the audio, so the renderer has to get past
    // each of these chunks to reach the samples.
    const auto withMetadata = ChunkedWav()
                                  .chunk ("fmt ", format48kStereo)
                                  .chunk ("smpl", Bytes (static_cast<const std::uint8_t*> (sampler.getData()),
                                                         static_cast<const std::uint8_t*> (sampler.getData()) + sampler.getDataSize()))
                                  .chunk ("LIST", bytesOf ("INFOINAM\x06\0\0\0Title"))
                                  .chunk ("iXML", bytesOf (deep))
                                  .chunk ("data", audio)
                                  .bytes();

    ASSERT_TRUE (folder.getChildFile ("plain.wav").replaceWithData (plain.getData(), plain.getSize()));
    ASSERT_TRUE (folder.getChildFile ("metadata.wav").replaceWithData (withMetadata.getData(), withMetadata.getSize()));

    // Both files go through the same settings, so any difference between the outputs can come only
    // from the metadata. With the effect mixed in, the input samples no longer serve as the
    // expected values; the plain file's render does.
    for (const auto* name : { "plain", "metadata" })
    {
        const auto run = runRenderer ({ pathOf (juce::String (name) + ".wav"), pathOf (juce::String (name) + "-out.wav"),
                                        "--text", "Mix=60", "--tail", "0.1" });
        ASSERT_EQ (run.exitCode, 0) << name << ": " << run.standardError;
    }

    const auto expected = readWav (folder.getChildFile ("plain-out.wav"));
    const auto rendered = readWav (folder.getChildFile ("metadata-out.wav"));
    ASSERT_TRUE (expected.readable && rendered.readable);
    // Equal lengths are required first, because the loop below reads both buffers with one index.
    // The samples are compared rather than the bytes of the two files.
    ASSERT_EQ (rendered.audio.getNumSamples(), expected.audio.getNumSamples());
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < expected.audio.getNumSamples(); ++i)
            ASSERT_EQ (rendered.audio.getSample (channel, i), expected.audio.getSample (channel, i)) << channel << ", " << i;
}
