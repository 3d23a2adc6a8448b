// How the renderer was started: with standard input, output or error closed
// (a descriptor the next file opened would take), or under nohup (a hang-up
// the user asked to be ignored).

#include "HostileFiles.h"

#include <csignal>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace
{
// Starts the renderer under conditions that a shell or nohup sets up, then checks its exit code,
// its standard error and the output file. A table row holds a shell command with placeholders,
// which the parameterised test fills in, runs under a time limit and compares with the row's
// expectations. Renders that should succeed must equal, byte for byte, a reference made beforehand
// from the same input. The nohup test depends on its order: pause the render, send the signal,
// resume, and only then compare.
struct ClosedDescriptorCase
{
    // Ends up in the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    const char* commandLine; // "{r}": the renderer, "{dir}": the folder
    int exitCode;
    // Compared whole, so a message needs its closing newline here.
    const char* reason; // on stderr; empty: stderr stays empty (or closed)
};

void PrintTo (const ClosedDescriptorCase& closedCase, std::ostream* stream)
{
    *stream << closedCase.name;
}

// In the shell, ">&-" closes a descriptor, whereas /dev/full opens normally and fails on writing:
// hence two different messages.
const ClosedDescriptorCase closedDescriptorCases[] = {
    // More than the framework's socket, which took descriptor 1, can hold.
    { "RenderToClosedStandardOutput", "{r} {dir}/in.wav - --tail 2 >&-", 1, "kestrune-render: cannot write to standard output: it is closed\n" },
    { "PresetToClosedStandardOutput", "{r} --set Mix=0.2 --save-preset - >&-", 1,
      "kestrune-render: cannot write to standard output: it is closed\n" },
    { "ListingToClosedStandardOutput", "{r} --list-modes >&-", 1, "kestrune-render: cannot write to standard output: it is closed\n" },
    { "ListingToAFullDevice", "{r} --list-modes > /dev/full", 1, "kestrune-render: writing to standard output failed\n" },
    { "FileRenderWithStandardOutputClosed", "{r} {dir}/in.wav {dir}/out.wav >&-", 0, "" },
    { "FileRenderWithEveryStandardDescriptorClosed", "{r} {dir}/in.wav {dir}/out.wav <&- >&- 2>&-", 0, "" },
};

class RenderStandardDescriptorsTest : public RenderToolTest,
                                      public ::testing::WithParamInterface<ClosedDescriptorCase>
{
protected:
    void SetUp() override
    {
        RenderToolTest::SetUp();

        writeStereoTestWav (folder.getChildFile ("in.wav"), 1500, 44100);
        // The rows that write out.wav pass no --tail either; an option added to one side only
        // would break the byte comparison.
        const auto reference = runRendererWithin (60, { pathOf ("in.wav"), pathOf ("reference.wav") });
        ASSERT_EQ (reference.exitCode, 0) << reference.standardError;
    }
};
} // namespace

TEST_P (RenderStandardDescriptorsTest, AClosedStandardDescriptorIsNeverWrittenInto)
{
    const auto& closedCase = GetParam();
    const auto commandLine = juce::String (closedCase.commandLine)
                                 .replace ("{r}", quotedRenderer())
                                 .replace ("{dir}", shellQuoted (folder.getFullPathName().toStdString()))
                                 .toStdString();

    // Hanging (as the framework's socket on descriptor 1 made it) is a failure.
    const auto run = runShellWithin (60, "exec " + commandLine);
    // With exec the renderer takes the shell's place, so this is the renderer's own exit code.
    EXPECT_EQ (run.exitCode, closedCase.exitCode) << run.standardError;
    EXPECT_EQ (run.standardError, closedCase.reason);

    // Exit code 0 implies a written out.wav here, so a row that succeeds without rendering, such
    // as a plain listing, would need its own branch.
    if (closedCase.exitCode == 0)
    {
        EXPECT_TRUE (bytesOfFile (pathOf ("out.wav")) == bytesOfFile (pathOf ("reference.wav")));
    }
    else
    {
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, RenderStandardDescriptorsTest, ::testing::ValuesIn (closedDescriptorCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (RenderToolTest, ARenderUnderNohupGoesOnThroughAHangUp)
{
    writeStereoTestWav (folder.getChildFile ("in.wav"), 3000, 44100);
    const auto reference = runRendererWithin (60, { pathOf ("in.wav"), pathOf ("reference.wav"), "--tail", "0.2" });
    ASSERT_EQ (reference.exitCode, 0) << reference.standardError;

    const auto scratch = folder.getChildFile ("scratch");
    const auto outputs = folder.getChildFile ("outputs");
    ASSERT_TRUE (scratch.createDirectory() && outputs.createDirectory());
    // The earlier content differs from any render, so the final comparison also proves that the
    // file was replaced.
    ASSERT_TRUE (outputs.getChildFile ("out.wav").replaceWithText ("an earlier render"));

    // The hang-up comes while the output is being written.
    PausedRun run (scratch.getFullPathName().toStdString(), outputs.getFullPathName().toStdString(), "/usr/bin/nohup",
                   { KESTRUNE_RENDER_PATH, pathOf ("in.wav"), outputs.getChildFile ("out.wav").getFullPathName().toStdString(), "--tail", "0.2" });
    ASSERT_TRUE (run.waitUntilPaused());
    // nohup sets SIGHUP to ignored and then executes the renderer in the same process, so the
    // signal reaches the renderer itself; a handler installed regardless of that setting would
    // undo it.
    ASSERT_EQ (::kill (run.pid(), SIGHUP), 0);

    const auto finished = run.resumeAndFinish();
    EXPECT_EQ (finished.exitCode, 0) << "the hang-up that nohup ignores ended the render: " << finished.standardError;
    EXPECT_EQ (finished.standardError, "");
    EXPECT_TRUE (bytesOfFile (outputs.getChildFile ("out.wav").getFullPathName().toStdString()) == bytesOfFile (pathOf ("reference.wav")));
}
