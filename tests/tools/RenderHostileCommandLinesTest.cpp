// Command lines an unkind world writes: an output that names an input (by
// its name, a link, "..", a hard link, /proc/self/fd, standard output),
// two outputs that are one file, presets and states that are devices, pipes
// or recordings, files in the place of folders.  Each one fails at once
// with one line and exit status 1, and leaves every file as it was.

#include "HostileFiles.h"

#include "presets/PresetFiles.h"
#include "support/StateBlocks.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
struct HostileCommandLine
{
    const char* name;

    // "{dir}" stands for the test's folder.
    std::vector<std::string> arguments;
    const char* reason;

    // Where standard input or output lead, as a shell redirection ("{dir}"
    // expanded); empty: standard output is a file of the test's own.
    const char* redirection = "";
};

void PrintTo (const HostileCommandLine& hostile, std::ostream* stream)
{
    *stream << hostile.name;
}

const std::string in = "{dir}/in.wav";
const std::string out = "{dir}/out.wav";
const std::string newState = "{dir}/new.state";
const std::string tooLongName = "{dir}/" + std::string (252, 'n') + ".wav";

const HostileCommandLine hostileCommandLines[] = {
    // An output that is an input, or another output.
    { "StateOutIsTheInput", { in, out, "--state-out", in }, "--state-out '{dir}/in.wav' is the input '{dir}/in.wav'" },
    { "SavePresetIsTheInput", { in, out, "--save-preset", in }, "--save-preset '{dir}/in.wav' is the input" },
    { "StateOutIsThePresetRead", { "--preset", "{dir}/p.kpreset", "--state-out", "{dir}/p.kpreset" }, "is the preset of --preset" },
    { "SavePresetIsTheStateRead", { "--state-in", "{dir}/s.state", "--save-preset", "{dir}/s.state" }, "is the state of --state-in" },
    { "OutputIsThePresetRead", { in, "{dir}/p.kpreset", "--preset", "{dir}/p.kpreset" }, "is the preset of --preset" },
    { "OutputIsTheStateOut", { in, out, "--state-out", out }, "the output '{dir}/out.wav' and --state-out '{dir}/out.wav' are the same file" },
    { "StandardOutputNamedTwice", { in, "-", "--state-out", "/dev/stdout" }, "are the same file" },
    { "StateOutIsALinkToTheInput", { in, out, "--state-out", "{dir}/link.wav" }, "is the input" },
    { "SavePresetIsAHardLinkToTheState", { "--state-in", "{dir}/s.state", "--save-preset", "{dir}/hard.state" }, "is the state of --state-in" },
    { "StateOutReachesTheInputThroughDotDot", { in, out, "--state-out", "{dir}/sub/../in.wav" }, "is the input" },
    { "StateOutIsStandardInputThatIsTheInput", { in, out, "--state-out", "/proc/self/fd/0" }, "is the input", "< '{dir}/in.wav'" },
    { "StandardOutputAppendsToTheInput", { in, "-" }, "the output '-' (standard output) is the input", ">> '{dir}/in.wav'" },
    { "StandardOutputAppendsToThePreset", { "--preset", "{dir}/p.kpreset", "--save-preset", "-" }, "is the preset of --preset", ">> '{dir}/p.kpreset'" },
    { "TwoOutputsOneNewFile", { "--state-out", newState, "--save-preset", newState }, "are the same file" },
    { "TwoOutputsOneNewFileThroughALink", { "--state-out", "{dir}/dangling.state", "--save-preset", "{dir}/new.kpreset" }, "are the same file" },
    { "DemoFilesThatAreOneFile", { "--demo", "{dir}/demo" }, "are the same file" },
    { "OutputIsTheAutomation", { in, "{dir}/changes.txt", "--automate", "{dir}/changes.txt" }, "the output '{dir}/changes.txt' is the automation of --automate '{dir}/changes.txt'" },
    { "StateOutIsTheAutomationByALink", { in, out, "--automate", "{dir}/changes.txt", "--state-out", "{dir}/changes-link.txt" }, "is the automation of --automate" },

    // Presets and states that are no regular files of sane size, and inputs
    // that are neither files nor pipes: refused before a byte is read.
    { "PresetIsTheZeroDevice", { "--preset", "/dev/zero", "--state-out", newState }, "cannot read the preset '/dev/zero': it is a character device, not a file" },
    { "StateInIsTheZeroDevice", { "--state-in", "/dev/zero", "--state-out", newState }, "cannot read the state '/dev/zero': it is a character device" },
    { "StateInIsTheRandomDevice", { in, out, "--state-in", "/dev/urandom" }, "cannot read the state '/dev/urandom': it is a character device" },
    { "PresetIsALinkToTheZeroDevice", { "--preset", "{dir}/zero.kpreset", "--save-preset", "{dir}/new.kpreset" }, "it is a character device" },
    { "PresetIsANamedPipe", { "--preset", "{dir}/pipe.kpreset", "--state-out", newState }, "it is a named pipe, not a file" },
    { "StateInIsANamedPipe", { in, out, "--state-in", "{dir}/pipe.kpreset" }, "it is a named pipe, not a file" },
    { "PresetIsARecording", { in, out, "--preset", "{dir}/take.wav" }, "it is larger than 1 MiB (120586240 bytes)" },
    { "PresetOverOneMiB", { in, out, "--preset", "{dir}/big.kpreset" }, "cannot read the preset '{dir}/big.kpreset': it is larger than 1 MiB (1048577 bytes)" },
    { "StateOverOneMiB", { in, out, "--state-in", "{dir}/big.state" }, "cannot read the state '{dir}/big.state': it is larger than 1 MiB" },
    { "InputIsTheZeroDevice", { "/dev/zero", out }, "cannot read '/dev/zero': it is a character device, not a WAV file or a named pipe" },
    { "InputIsASocket", { "{dir}/socket", out }, "it is a socket, not a WAV file or a named pipe" },
    { "AutomationIsTheZeroDevice", { in, out, "--automate", "/dev/zero" }, "cannot read the automation '/dev/zero': it is a character device, not a file" },
    { "AutomationIsANamedPipe", { in, out, "--automate", "{dir}/pipe.kpreset" }, "it is a named pipe, not a file" },
    { "AutomationIsARecording", { in, out, "--automate", "{dir}/take.wav" }, "cannot read the automation '{dir}/take.wav': it is larger than 4 MiB (120586240 bytes)" },

    // Names that cannot be written, said as what they are.
    { "OutputFolderIsAFile", { in, "{dir}/in.wav/out.wav" }, "cannot write '{dir}/in.wav/out.wav': '{dir}/in.wav' is a file, not a folder" },
    { "StateOutFolderIsAFile", { "--state-out", "{dir}/p.kpreset/new.state" }, "'{dir}/p.kpreset' is a file, not a folder" },
    { "OutputNameTooLong", { in, tooLongName }, "its name is too long for the system" },
    { "InputNameNotText", { "{dir}/gone\xe9\n.wav", out }, "cannot read '{dir}/gone\\xe9\\x0a.wav': no such file" },
};

class RenderHostileCommandLinesTest : public RenderToolTest,
                                      public ::testing::WithParamInterface<HostileCommandLine>
{
protected:
    void SetUp() override
    {
        RenderToolTest::SetUp();

        writeStereoTestWav (folder.getChildFile ("in.wav"), 441, 44100);
        ASSERT_TRUE (folder.getChildFile ("out.wav").replaceWithText ("an earlier render, to be kept"));

        KestruneNebulastride processor;
        processor.setParameter (0, 0.3f);
        const auto state = kestrune::testing::saveState (processor);
        ASSERT_TRUE (folder.getChildFile ("s.state").replaceWithData (state.getData(), state.getSize()));
        ASSERT_TRUE (savePresetFile (processor, folder.getChildFile ("p.kpreset")));

        // A preset and a state one byte over the limit: valid, padded.
        auto preset = folder.getChildFile ("p.kpreset").loadFileAsString();
        preset += juce::String::repeatedString (" ", (1 << 20) + 1 - (int) preset.getNumBytesAsUTF8());
        ASSERT_TRUE (folder.getChildFile ("big.kpreset").replaceWithText (preset, false, false, nullptr));
        juce::MemoryBlock bigState (state);
        bigState.setSize ((1 << 20) + 1, true);
        ASSERT_TRUE (folder.getChildFile ("big.state").replaceWithData (bigState.getData(), bigState.getSize()));

        // A 115 MB recording, sparse: it takes no room on the disk.
        ASSERT_TRUE (folder.getChildFile ("take.wav").create());
        ASSERT_EQ (::truncate (pathOf ("take.wav").c_str(), 120586240), 0);

        ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
        ASSERT_EQ (::symlink ("in.wav", pathOf ("link.wav").c_str()), 0);
        ASSERT_EQ (::symlink ("new.kpreset", pathOf ("dangling.state").c_str()), 0);
        ASSERT_EQ (::symlink ("/dev/zero", pathOf ("zero.kpreset").c_str()), 0);
        ASSERT_EQ (::link (pathOf ("s.state").c_str(), pathOf ("hard.state").c_str()), 0);
        ASSERT_EQ (::mkfifo (pathOf ("pipe.kpreset").c_str(), 0644), 0);
        ASSERT_TRUE (folder.getChildFile ("changes.txt").replaceWithText ("0.001 Mix=1\n"));
        ASSERT_EQ (::symlink ("changes.txt", pathOf ("changes-link.txt").c_str()), 0);

        // Two of the demo's files that are one: a link from a mode's file to the dry phrase.
        ASSERT_TRUE (folder.getChildFile ("demo").createDirectory());
        ASSERT_EQ (::symlink ("dry.wav", pathOf ("demo/hydra.wav").c_str()), 0);

        const auto descriptor = ::socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy (address.sun_path, pathOf ("socket").c_str(), sizeof (address.sun_path) - 1);
        socketMade = ::bind (descriptor, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
        ::close (descriptor);
    }

    void TearDown() override
    {
        // The framework's folder removal passes over sockets.
        ::unlink (pathOf ("socket").c_str());
        RenderToolTest::TearDown();
    }

    /** The text with the folder put in, its other bytes untouched (they
        need not be UTF-8). */
    std::string expand (std::string text) const
    {
        const auto path = folder.getFullPathName().toStdString();

        for (auto at = text.find ("{dir}"); at != std::string::npos; at = text.find ("{dir}", at + path.size()))
            text.replace (at, 5, path);

        return text;
    }

    bool socketMade = false;
};
} // namespace

TEST_P (RenderHostileCommandLinesTest, FailsWithOneLineAndChangesNoFile)
{
    const auto& hostile = GetParam();

    if (! socketMade && hostile.arguments.front() == "{dir}/socket")
        GTEST_SKIP() << "no socket can be made in " << folder.getFullPathName();

    const FolderSnapshot before (folder.getFullPathName().toStdString());
    std::string commandLine = quotedRenderer();

    for (const auto& argument : hostile.arguments)
        commandLine += " " + shellQuoted (expand (argument));

    // A hang is a failure too: the run is ended after a minute.
    const auto run = runShellWithin (60, commandLine + " " + expand (hostile.redirection));

    EXPECT_EQ (run.exitCode, 1) << run.standardError;

    const auto& message = run.standardError;
    EXPECT_EQ (message.rfind ("kestrune-render: ", 0), 0u) << message;
    EXPECT_EQ (std::count (message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_NE (message.find (expand (hostile.reason)), std::string::npos) << message;

    EXPECT_EQ (FolderSnapshot (folder.getFullPathName().toStdString()).changesSince (before), "");
}

INSTANTIATE_TEST_SUITE_P (Cases, RenderHostileCommandLinesTest, ::testing::ValuesIn (hostileCommandLines),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (RenderToolTest, APresetOfExactlyTheLimitIsReadAsThePluginReadsIt)
{
    // The renderer takes what the plug-in's loader takes: a file of 1 MiB.
    KestruneNebulastride processor;
    processor.setParameter (0, 0.3f);
    ASSERT_TRUE (savePresetFile (processor, folder.getChildFile ("p.kpreset")));
    auto text = folder.getChildFile ("p.kpreset").loadFileAsString();
    text += juce::String::repeatedString (" ", (1 << 20) - (int) text.getNumBytesAsUTF8());
    ASSERT_TRUE (folder.getChildFile ("p.kpreset").replaceWithText (text, false, false, nullptr));
    ASSERT_EQ (folder.getChildFile ("p.kpreset").getSize(), 1 << 20);

    const auto run = runRendererWithin (60, { "--preset", pathOf ("p.kpreset"), "--state-out", pathOf ("s.state") });
    ASSERT_EQ (run.exitCode, 0) << run.standardError;
    EXPECT_EQ (run.standardError, "");

    KestruneNebulastride loadedPreset, restoredState;
    loadPresetFile (loadedPreset, folder.getChildFile ("p.kpreset"));
    EXPECT_EQ (loadedPreset.getParameter (0), 0.3f) << "the plug-in's loader skipped it";

    juce::MemoryBlock state;
    ASSERT_TRUE (folder.getChildFile ("s.state").loadFileAsData (state));
    restoredState.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (restoredState.getParameter (0), 0.3f) << "the renderer did not apply it";
}
