// A named pipe as the input: the renderer waits for the audio, says so when
// nothing arrives, and renders what came through the pipe exactly as it
// renders the same bytes from a file.

#include "HostileFiles.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
class RenderPipeInputTest : public RenderToolTest
{
protected:
    void SetUp() override
    {
        RenderToolTest::SetUp();

        writeStereoTestWav (folder.getChildFile ("in.wav"), 2000, 44100);
        ASSERT_EQ (::mkfifo (pathOf ("pipe.wav").c_str(), 0600), 0);

        const auto reference = runRendererWithin (60, { pathOf ("in.wav"), pathOf ("reference.wav"), "--tail", "0.05" });
        ASSERT_EQ (reference.exitCode, 0) << reference.standardError;
    }

    /** Starts the renderer on the pipe, its stderr into a file. */
    pid_t startOnThePipe()
    {
        return startProgram (KESTRUNE_RENDER_PATH, { pathOf ("pipe.wav"), pathOf ("out.wav"), "--tail", "0.05" }, {},
                             "/dev/null", pathOf ("stderr"));
    }

    /** Waits until stderr holds `text` (or the program ended, or half a
        minute passed, which only a program that never says it does). */
    bool stderrComesToHold (pid_t pid, const std::string& text)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);

        while (std::chrono::steady_clock::now() < deadline)
        {
            if (bytesOfFile (pathOf ("stderr")).find (text) != std::string::npos)
                return true;

            if (::waitpid (pid, &status, WNOHANG) == pid)
            {
                ended = true;
                return false;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }

        return false;
    }

    /** Writes bytes into the pipe (waiting for the renderer to open it) and closes it. */
    void feed (const std::string& bytes)
    {
        const auto writeEnd = ::open (pathOf ("pipe.wav").c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE (writeEnd, 0);
        ASSERT_EQ (::write (writeEnd, bytes.data(), bytes.size()), (ssize_t) bytes.size());
        ::close (writeEnd);
    }

    int exitStatus (pid_t pid)
    {
        if (! ended)
            ::waitpid (pid, &status, 0);

        return WIFEXITED (status) ? WEXITSTATUS (status) : -2;
    }

    int status = 0;
    bool ended = false;
};
} // namespace

TEST_F (RenderPipeInputTest, APipeThatKeepsTheRendererWaitingIsToldOfAndRenderedWhenItComes)
{
    const auto pid = startOnThePipe();
    ASSERT_GT (pid, 0);

    // Nothing is written into the pipe until the renderer has said that it waits.
    const auto toldOfWaiting = stderrComesToHold (pid, "note: waiting for audio on '" + pathOf ("pipe.wav") + "' (a named pipe)");

    if (! ended)
        feed (bytesOfFile (pathOf ("in.wav")));

    EXPECT_TRUE (toldOfWaiting) << bytesOfFile (pathOf ("stderr"));
    EXPECT_EQ (exitStatus (pid), 0) << bytesOfFile (pathOf ("stderr"));

    const auto messages = bytesOfFile (pathOf ("stderr"));
    EXPECT_EQ (std::count (messages.begin(), messages.end(), '\n'), 1) << "the note once, nothing else: " << messages;
    EXPECT_TRUE (bytesOfFile (pathOf ("out.wav")) == bytesOfFile (pathOf ("reference.wav"))) << "the render from the pipe differs";
}

TEST_F (RenderPipeInputTest, APipeClosedWithoutAudioIsRefusedInOneLine)
{
    const auto pid = startOnThePipe();
    ASSERT_GT (pid, 0);
    feed ({});

    EXPECT_EQ (exitStatus (pid), 1);
    const auto message = bytesOfFile (pathOf ("stderr"));
    EXPECT_NE (message.find (pathOf ("pipe.wav")), std::string::npos) << message;
    EXPECT_EQ (message.back(), '\n');
    EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
}

TEST_F (RenderPipeInputTest, StandardInputThatIsAPipeIsReadAsTheFileThroughIt)
{
    const auto run = runShellWithin (60, "cat " + shellQuoted (pathOf ("in.wav")) + " | " + quotedRenderer() + " /dev/stdin "
                                             + shellQuoted (pathOf ("out.wav")) + " --tail 0.05");
    ASSERT_EQ (run.exitCode, 0) << run.standardError;
    EXPECT_EQ (run.standardError, "");
    EXPECT_TRUE (bytesOfFile (pathOf ("out.wav")) == bytesOfFile (pathOf ("reference.wav")));
}
