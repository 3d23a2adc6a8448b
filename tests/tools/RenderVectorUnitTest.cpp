// KESTRUNE_VECTOR_UNIT: the renderer runs the vector unit it names, and a
// name it cannot run fails the render before anything is written.

#include "RenderToolSupport.h"

#include "engine/kernels/NetworkKernels.h"

namespace
{
/** Clicks every 0.3 s for a second, so that the lines, the modulation and
    the output filters all have something to work on. */
std::vector<int16_t> clicks (int sampleRate)
{
    std::vector<int16_t> samples ((size_t) sampleRate * 2);

    for (size_t frame = 0; frame < samples.size() / 2; frame += (size_t) sampleRate * 3 / 10)
    {
        samples[frame * 2] = 20000;
        samples[frame * 2 + 3] = -14000;
    }

    return samples;
}
} // namespace

TEST_F (RenderToolTest, EveryVectorUnitThatRunsHereWritesTheSameFile)
{
    writeWav16 (folder.getChildFile ("in.wav"), 2, 44100, clicks (44100));
    const std::vector<std::string> settings { "--text", "Mode=6", "--text", "Density=80", "--text", "Width=-40",
                                              "--text", "ModDepth=100", "--text", "LowCut=200", "--tail", "1" };

    auto args = std::vector<std::string> { pathOf ("in.wav"), pathOf ("widest.wav") };
    args.insert (args.end(), settings.begin(), settings.end());
    const auto widest = runRenderer (args);
    ASSERT_EQ (widest.exitCode, 0) << widest.standardError;

    for (auto unit : { kestrune::VectorUnit::sse2, kestrune::VectorUnit::avx2, kestrune::VectorUnit::avx512 })
    {
        if (! kestrune::isSupported (unit))
            continue;

        // Any case, as a person might type it.
        const auto name = juce::String (kestrune::kernelsFor (unit).name).toLowerCase().toStdString();
        args[1] = pathOf (juce::String (name) + ".wav");
        const auto run = runRenderer (args, { "KESTRUNE_VECTOR_UNIT=" + name });
        ASSERT_EQ (run.exitCode, 0) << name << ": " << run.standardError;
        EXPECT_TRUE (folder.getChildFile (name + ".wav").hasIdenticalContentTo (folder.getChildFile ("widest.wav"))) << name;
    }
}

TEST_F (RenderToolTest, AVectorUnitThatDoesNotRunHereFailsTheRender)
{
    writeWav16 (folder.getChildFile ("in.wav"), 2, 44100, clicks (44100));

    for (const std::string name : { "NEON", "SSE", "avx" })
    {
        const auto run = runRenderer ({ pathOf ("in.wav"), pathOf ("out.wav") }, { "KESTRUNE_VECTOR_UNIT=" + name });
        EXPECT_EQ (run.exitCode, 1) << name;
        EXPECT_NE (run.standardError.find ("KESTRUNE_VECTOR_UNIT=\"" + name + "\" names no vector unit"), std::string::npos)
            << run.standardError;
        // The units there are, so that the message says what would do.
        EXPECT_NE (run.standardError.find (kestrune::kernelsFor (kestrune::widestSupportedVectorUnit()).name), std::string::npos)
            << run.standardError;
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists()) << name;
    }
}
