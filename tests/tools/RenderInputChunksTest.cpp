// Metadata in an input WAV never changes what is rendered, and metadata that
// lies about its size or nests without end cannot bring the renderer down:
// the same audio with and without such chunks renders the same samples.

#include "RenderToolSupport.h"

#include <functional>
#include <string>

namespace
{
/** One RIFF chunk: id, little-endian size, body, pad byte if odd. */
void appendChunk (juce::MemoryOutputStream& out, const char* id, const void* body, int size, int claimedSize = -1)
{
    out.write (id, 4);
    out.writeInt (claimedSize >= 0 ? claimedSize : size);
    out.write (body, (size_t) size);
    if (size % 2 != 0)
        out.writeByte (0);
}

/** A 16-bit stereo WAV of the samples, with these chunks before its audio. */
juce::MemoryBlock wavWithChunksBeforeAudio (const std::vector<int16_t>& interleaved,
                                            const std::function<void (juce::MemoryOutputStream&)>& extraChunks)
{
    juce::MemoryOutputStream body;
    body.write ("WAVE", 4);

    juce::MemoryOutputStream format;
    format.writeShort (1);
    format.writeShort (2);
    format.writeInt (48000);
    format.writeInt (48000 * 4);
    format.writeShort (4);
    format.writeShort (16);
    appendChunk (body, "fmt ", format.getData(), (int) format.getDataSize());

    extraChunks (body);
    appendChunk (body, "data", interleaved.data(), (int) (interleaved.size() * sizeof (int16_t)));

    juce::MemoryOutputStream file;
    file.write ("RIFF", 4);
    file.writeInt ((int) body.getDataSize());
    file.write (body.getData(), body.getDataSize());
    return file.getMemoryBlock();
}
} // namespace

TEST_F (RenderToolTest, MetadataChunksChangeNothingAndCannotBringTheRendererDown)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < 4800; ++i)
        samples.push_back ((int16_t) ((i * 7919) % 20000 - 10000));

    const auto plain = wavWithChunksBeforeAudio (samples, [] (juce::MemoryOutputStream&) {});
    const auto withMetadata = wavWithChunksBeforeAudio (samples, [] (juce::MemoryOutputStream& out)
    {
        // A sample chunk whose loop count claims billions of loops, a list
        // chunk, and an iXML chunk nested far deeper than any parser's stack.
        juce::MemoryOutputStream sampler;
        for (int i = 0; i < 7; ++i)
            sampler.writeInt (0);
        sampler.writeInt (0x7fffffff); // loops
        sampler.writeInt (0);
        appendChunk (out, "smpl", sampler.getData(), (int) sampler.getDataSize());

        const char list[] = "INFOINAM\x06\0\0\0Title\0";
        appendChunk (out, "LIST", list, (int) sizeof (list) - 1);

        std::string deep;
        for (int i = 0; i < 300000; ++i)
            deep += "<a>";
        appendChunk (out, "iXML", deep.data(), (int) deep.size());
    });

    ASSERT_TRUE (folder.getChildFile ("plain.wav").replaceWithData (plain.getData(), plain.getSize()));
    ASSERT_TRUE (folder.getChildFile ("metadata.wav").replaceWithData (withMetadata.getData(), withMetadata.getSize()));

    for (const auto* name : { "plain", "metadata" })
    {
        const auto run = runRenderer ({ pathOf (juce::String (name) + ".wav"), pathOf (juce::String (name) + "-out.wav"),
                                        "--text", "Mix=60", "--tail", "0.1" });
        ASSERT_EQ (run.exitCode, 0) << name << ": " << run.standardError;
    }

    const auto expected = readWav (folder.getChildFile ("plain-out.wav"));
    const auto rendered = readWav (folder.getChildFile ("metadata-out.wav"));
    ASSERT_TRUE (expected.readable && rendered.readable);
    ASSERT_EQ (rendered.audio.getNumSamples(), expected.audio.getNumSamples());
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < expected.audio.getNumSamples(); ++i)
            ASSERT_EQ (rendered.audio.getSample (channel, i), expected.audio.getSample (channel, i)) << channel << ", " << i;
}
