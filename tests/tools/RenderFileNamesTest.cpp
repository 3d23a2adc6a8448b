// File names as the system has them: bytes that are no UTF-8 are a name
// like any other, read and written by those very bytes, and a name as long
// as the system allows is written (the temporary file beside it has a short
// name of its own).

#include "HostileFiles.h"

#include <fstream>

namespace
{
class RenderFileNamesTest : public RenderToolTest
{
protected:
    void SetUp() override
    {
        RenderToolTest::SetUp();

        writeStereoTestWav (folder.getChildFile ("plain.wav"), 600, 48000);
        directory = folder.getFullPathName().toStdString() + "/";
    }

    /** The render, its state and its preset under plain names, to hold
        the others against. */
    void renderReference()
    {
        const auto run = runRendererWithin (60, { directory + "plain.wav", directory + "reference.wav", "--set", "Mix=0.4", "--tail", "0.05",
                                                  "--state-out", directory + "reference.state", "--save-preset",
                                                  directory + "reference.kpreset" });
        ASSERT_EQ (run.exitCode, 0) << run.standardError;
    }

    std::string directory;
};
} // namespace

TEST_F (RenderFileNamesTest, NamesThatAreNoTextAreReadAndWrittenByTheirVeryBytes)
{
    renderReference();

    // Latin-1 names, a stray continuation byte, a byte no UTF-8 ever holds.
    const std::string input = directory + "take-J\xfcrgen.wav";
    const std::string output = directory + "wet-\xe9\x80.wav";
    const std::string state = directory + "s\xff.state";
    const std::string preset = directory + "p\xe9.kpreset";
    ASSERT_EQ (::rename ((directory + "plain.wav").c_str(), input.c_str()), 0);

    const auto run = runRendererWithin (60, { input, output, "--set", "Mix=0.4", "--tail", "0.05", "--state-out", state, "--save-preset", preset });
    ASSERT_EQ (run.exitCode, 0) << run.standardError;
    EXPECT_EQ (run.standardError, "");

    EXPECT_TRUE (bytesOfFile (output) == bytesOfFile (directory + "reference.wav"));
    EXPECT_TRUE (bytesOfFile (state) == bytesOfFile (directory + "reference.state"));
    EXPECT_TRUE (bytesOfFile (preset) == bytesOfFile (directory + "reference.kpreset"));

    // Read back by those names, the settings are the same.
    const std::string again = directory + "again-\xfe.wav";
    const auto rerun = runRendererWithin (60, { input, again, "--state-in", state, "--preset", preset, "--tail", "0.05" });
    ASSERT_EQ (rerun.exitCode, 0) << rerun.standardError;
    EXPECT_TRUE (bytesOfFile (again) == bytesOfFile (directory + "reference.wav"));

    // No other name came to be: none of them was written under a changed name.
    const std::vector<std::string> expected { "again-\xfe.wav", "p\xe9.kpreset", "reference.kpreset", "reference.state", "reference.wav",
                                              "s\xff.state", "take-J\xfcrgen.wav", "wet-\xe9\x80.wav" };
    EXPECT_EQ (FolderSnapshot (folder.getFullPathName().toStdString()).names(), expected);
}

TEST_F (RenderFileNamesTest, ANameAsLongAsTheSystemAllowsIsWritten)
{
    renderReference();

    // 255 bytes, the longest name Linux's file systems take.
    const auto name = std::string (251, 'a') + ".wav";
    const auto stateName = std::string (249, 'b') + ".state";
    // (The framework's own replaceWithText cannot write it: its temporary
    // file's name would be longer still.)
    std::ofstream (directory + name) << "an earlier render";
    ASSERT_EQ (bytesOfFile (directory + name), "an earlier render");

    const auto run = runRendererWithin (60, { directory + "plain.wav", directory + name, "--set", "Mix=0.4", "--tail", "0.05",
                                              "--state-out", directory + stateName });
    ASSERT_EQ (run.exitCode, 0) << run.standardError;
    EXPECT_TRUE (bytesOfFile (directory + name) == bytesOfFile (directory + "reference.wav"));
    EXPECT_TRUE (bytesOfFile (directory + stateName) == bytesOfFile (directory + "reference.state"));
    EXPECT_EQ (FolderSnapshot (folder.getFullPathName().toStdString()).names().size(), 6u) << "a temporary file was left";
}
