// Writes that the world cuts short: a disk that fills up, a folder moved or
// removed (or a temporary file deleted) while the output is being written,
// a umask that leaves the written file unreadable.  The command fails with
// one line naming the file (or, where nothing went wrong with the file,
// succeeds), leaves no temporary file anywhere and every earlier file as it
// was.

#include "HostileFiles.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace
{
/** The hidden names directly in a folder: temporary files left behind. */
std::vector<std::string> hiddenNamesIn (const std::string& folder)
{
    std::vector<std::string> hidden;

    for (const auto& name : FolderSnapshot (folder).names())
        if (name.find ('/') == std::string::npos && name[0] == '.')
            hidden.push_back (name);

    return hidden;
}

/** A stereo 16-bit input of `frames` frames, and what the renderer makes of
    it without a tail, rendered into `reference`. */
void makeInputAndReference (const juce::File& input, const juce::File& reference, int frames)
{
    writeStereoTestWav (input, frames, 48000);
    const auto run = runRendererWithin (60, { input.getFullPathName().toStdString(), reference.getFullPathName().toStdString() });
    ASSERT_EQ (run.exitCode, 0) << run.standardError;
}

//==============================================================================
/** What the disk has room for, and what is written onto it. */
struct FullDiskCase
{
    const char* name;
    const char* output; // "wav", "state" or "preset"
    long roomLeft;      // bytes left free before the command, in whole pages
    int exitCode;
    const char* reason; // a part of the one line on stderr
};

void PrintTo (const FullDiskCase& diskCase, std::ostream* stream)
{
    *stream << diskCase.name;
}

// 3000 frames of stereo float and the 104-byte header: 24104 bytes, six pages and a bit.
constexpr int renderFrames = 3000;

const FullDiskCase fullDiskCases[] = {
    // The last few kilobytes do not fit: the write comes up short.
    { "RenderAFewKilobytesShort", "wav", 5 * 4096, 1, "writing '{disk}/out.wav' failed (No space left on device)" },
    { "RenderFarTooLarge", "wav", 4096, 1, "writing '{disk}/out.wav' failed (No space left on device)" },
    { "StateOnAFullDisk", "state", 0, 1, "writing '{disk}/out.state' failed (No space left on device)" },
    { "PresetOnAFullDisk", "preset", 0, 1, "writing '{disk}/out.kpreset' failed (No space left on device)" },
    // Just room enough: written, and the earlier file replaced.
    { "RenderThatJustFits", "wav", 7 * 4096, 0, "" },
};

class RenderFullDiskTest : public RenderToolTest,
                           public ::testing::WithParamInterface<FullDiskCase>
{
protected:
    void SetUp() override
    {
        RenderToolTest::SetUp();
        disk = folder.getChildFile ("disk");
        ASSERT_TRUE (disk.createDirectory());
    }

    void TearDown() override
    {
        if (mounted)
            ::umount2 (disk.getFullPathName().toRawUTF8(), MNT_DETACH);

        RenderToolTest::TearDown();
    }

    /** Mounts a small file system of its own at `disk`; false if that is not possible here. */
    bool mountSmallDisk()
    {
        mounted = ::mount ("tmpfs", disk.getFullPathName().toRawUTF8(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") == 0;
        return mounted;
    }

    /** Fills the disk until `roomLeft` bytes are free. */
    bool leaveRoom (long roomLeft)
    {
        struct statvfs status
        {};

        if (::statvfs (disk.getFullPathName().toRawUTF8(), &status) != 0)
            return false;

        const auto free = (long) (status.f_bavail * status.f_frsize);
        std::ofstream filler (disk.getChildFile ("filler").getFullPathName().toStdString(), std::ios::binary);
        filler << std::string ((size_t) juce::jmax (0L, free - roomLeft), 'f');
        filler.close();

        return ::statvfs (disk.getFullPathName().toRawUTF8(), &status) == 0 && (long) (status.f_bavail * status.f_frsize) == roomLeft;
    }

    juce::File disk;
    bool mounted = false;
};
} // namespace

TEST_P (RenderFullDiskTest, AWriteThatDoesNotFitIsAnErrorAndTheEarlierFileStays)
{
    const auto& diskCase = GetParam();

    if (! runningAsRoot())
        GTEST_SKIP() << "mounting a small file system to fill up needs root (CI runs as root)";

    if (! mountSmallDisk())
        GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror (errno) << ")";

    makeInputAndReference (folder.getChildFile ("in.wav"), folder.getChildFile ("reference.wav"), renderFrames);

    const std::string output = diskCase.output;
    const auto target = disk.getChildFile (output == "wav" ? "out.wav" : output == "state" ? "out.state"
                                                                                           : "out.kpreset");
    ASSERT_TRUE (target.replaceWithText ("the earlier file, to be kept"));
    ASSERT_TRUE (leaveRoom (diskCase.roomLeft)) << "the disk could not be filled to the room wanted";

    std::vector<std::string> arguments { "--set", "Mix=0.35" };

    if (output == "wav")
        arguments.insert (arguments.begin(), { pathOf ("in.wav"), target.getFullPathName().toStdString() });
    else
        arguments.insert (arguments.end(), { output == "state" ? "--state-out" : "--save-preset", target.getFullPathName().toStdString() });

    const FolderSnapshot before (disk.getFullPathName().toStdString());
    const auto run = runRendererWithin (60, arguments);

    EXPECT_EQ (run.exitCode, diskCase.exitCode) << run.standardError;
    const auto reason = juce::String (diskCase.reason).replace ("{disk}", disk.getFullPathName()).toStdString();
    EXPECT_NE (run.standardError.find (reason), std::string::npos) << run.standardError;
    EXPECT_EQ (std::count (run.standardError.begin(), run.standardError.end(), '\n'), diskCase.exitCode == 0 ? 0 : 1) << run.standardError;
    EXPECT_TRUE (hiddenNamesIn (disk.getFullPathName().toStdString()).empty()) << "a temporary file was left on the disk";

    if (diskCase.exitCode == 0)
    {
        const auto reference = runRendererWithin (60, { pathOf ("in.wav"), pathOf ("mix.wav"), "--set", "Mix=0.35" });
        ASSERT_EQ (reference.exitCode, 0);
        EXPECT_TRUE (bytesOfFile (target.getFullPathName().toStdString()) == bytesOfFile (pathOf ("mix.wav")));
    }
    else
    {
        EXPECT_EQ (FolderSnapshot (disk.getFullPathName().toStdString()).changesSince (before), "");
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, RenderFullDiskTest, ::testing::ValuesIn (fullDiskCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
namespace
{
/** What happens to the output's folder while the output is written. */
enum class Mishap
{
    folderMoved,
    folderRemoved,
    folderReplaced, // moved away, and a new empty folder of its name made
    temporaryFileRemoved,
    temporaryFileLengthened // another program writes into it, beyond where the render ends
};

struct VanishingCase
{
    const char* name;
    Mishap mishap;
    const char* message; // "{out}": the output's path
};

void PrintTo (const VanishingCase& vanishing, std::ostream* stream)
{
    *stream << vanishing.name;
}

const VanishingCase vanishingCases[] = {
    { "FolderMoved", Mishap::folderMoved, "cannot write '{out}': its folder was moved or removed while the output was written" },
    { "FolderRemoved", Mishap::folderRemoved, "cannot write '{out}': its folder was moved or removed while the output was written" },
    { "FolderReplaced", Mishap::folderReplaced, "cannot write '{out}': its folder was moved or removed while the output was written" },
    { "TemporaryFileRemoved", Mishap::temporaryFileRemoved,
      "cannot write '{out}': its temporary file was removed or replaced while the output was written" },
    { "TemporaryFileLengthened", Mishap::temporaryFileLengthened,
      "writing '{out}' failed (the file is 20000 bytes long where 12104 were written)" },
};

class RenderVanishingOutputTest : public RenderToolTest,
                                  public ::testing::WithParamInterface<VanishingCase>
{
};
} // namespace

TEST_P (RenderVanishingOutputTest, IsAnErrorLineAndLeavesNoTemporaryFile)
{
    const auto& vanishing = GetParam();
    const auto outputs = folder.getChildFile ("outputs");
    const auto moved = folder.getChildFile ("moved");
    const auto scratch = folder.getChildFile ("scratch");
    ASSERT_TRUE (outputs.createDirectory() && scratch.createDirectory());

    // Small enough for the framework's file stream to write it only when it
    // is flushed, so that today's renderer is caught between that and its
    // read-back, as this one is at its first write.
    makeInputAndReference (folder.getChildFile ("in.wav"), folder.getChildFile ("reference.wav"), 1500);
    ASSERT_TRUE (outputs.getChildFile ("out.wav").replaceWithText ("an earlier render, to be kept"));
    const auto input = bytesOfFile (pathOf ("in.wav"));

    PausedRun run (scratch.getFullPathName().toStdString(), outputs.getFullPathName().toStdString(), KESTRUNE_RENDER_PATH,
                   { pathOf ("in.wav"), outputs.getChildFile ("out.wav").getFullPathName().toStdString() });
    ASSERT_TRUE (run.waitUntilPaused()) << "the render never wrote its output";

    const auto outputsPath = outputs.getFullPathName().toStdString();
    const auto hidden = hiddenNamesIn (outputsPath);
    ASSERT_EQ (hidden.size(), 1u) << "no temporary file while the output is written";

    switch (vanishing.mishap)
    {
        case Mishap::folderMoved: ASSERT_EQ (::rename (outputsPath.c_str(), moved.getFullPathName().toRawUTF8()), 0); break;
        case Mishap::folderRemoved: ASSERT_TRUE (outputs.deleteRecursively()); break;
        case Mishap::folderReplaced:
            ASSERT_EQ (::rename (outputsPath.c_str(), moved.getFullPathName().toRawUTF8()), 0);
            ASSERT_TRUE (outputs.createDirectory());
            break;
        case Mishap::temporaryFileRemoved: ASSERT_EQ (::unlink ((outputsPath + "/" + hidden.front()).c_str()), 0); break;
        case Mishap::temporaryFileLengthened:
            ASSERT_EQ (::truncate ((outputsPath + "/" + hidden.front()).c_str(), 20000), 0);
            break;
    }

    const auto finished = run.resumeAndFinish();
    EXPECT_EQ (finished.exitCode, 1) << finished.standardError;
    const auto message = juce::String (vanishing.message).replace ("{out}", outputs.getChildFile ("out.wav").getFullPathName());
    EXPECT_EQ (finished.standardError, "kestrune-render: " + message.toStdString() + "\n");

    // The earlier render is where it went, unchanged; no temporary file
    // anywhere, and no output where the folder was.
    const auto movedPath = moved.getFullPathName().toStdString();

    if (vanishing.mishap == Mishap::folderMoved || vanishing.mishap == Mishap::folderReplaced)
    {
        EXPECT_TRUE (bytesOfFile (movedPath + "/out.wav") == "an earlier render, to be kept");
        EXPECT_TRUE (hiddenNamesIn (movedPath).empty()) << "the temporary file was left in the moved folder";
    }

    if (vanishing.mishap == Mishap::temporaryFileRemoved || vanishing.mishap == Mishap::temporaryFileLengthened)
    {
        EXPECT_TRUE (bytesOfFile (outputsPath + "/out.wav") == "an earlier render, to be kept");
    }

    if (vanishing.mishap == Mishap::folderReplaced)
    {
        EXPECT_TRUE (FolderSnapshot (outputsPath).names().empty()) << "the output landed in the folder put in the place of its own";
    }

    EXPECT_TRUE (hiddenNamesIn (outputsPath).empty());
    EXPECT_TRUE (bytesOfFile (pathOf ("in.wav")) == input);
}

INSTANTIATE_TEST_SUITE_P (Cases, RenderVanishingOutputTest, ::testing::ValuesIn (vanishingCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (RenderToolTest, AUmaskThatLeavesTheOutputUnreadableIsTheUsersChoice)
{
    // Written through its own descriptor, the file needs no permission to be
    // proven: a umask of 777 gives a file no one may read, as asked.  Root
    // may read anything, so the render runs as another user where root runs
    // the tests.
    makeInputAndReference (folder.getChildFile ("in.wav"), folder.getChildFile ("reference.wav"), 1500);
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0777), 0);

    // That user may not reach the build tree (a checkout in a private
    // folder), so it runs a copy of the renderer kept beside the files.
    auto renderer = quotedRenderer();
    if (runningAsRoot())
    {
        const auto copy = folder.getChildFile ("kestrune-render");
        ASSERT_TRUE (juce::File (KESTRUNE_RENDER_PATH).copyFileTo (copy));
        ASSERT_EQ (::chmod (copy.getFullPathName().toRawUTF8(), 0755), 0);
        renderer = shellQuoted (copy.getFullPathName().toStdString());
    }
    const auto render = renderer + " " + shellQuoted (pathOf ("in.wav")) + " " + shellQuoted (pathOf ("out.wav"));
    const auto asAnotherUser = runningAsRoot() ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    const auto run = runShellWithin (60, std::string (asAnotherUser) + "/bin/sh -c " + shellQuoted ("umask 777; exec " + render));

    EXPECT_EQ (run.exitCode, 0) << run.standardError;
    EXPECT_EQ (run.standardError, "");

    struct stat status
    {};
    ASSERT_EQ (::stat (pathOf ("out.wav").c_str(), &status), 0);
    EXPECT_EQ (status.st_mode & 0777, 0u);

    if (! runningAsRoot())
    {
        ASSERT_EQ (::chmod (pathOf ("out.wav").c_str(), 0600), 0);
    }

    EXPECT_TRUE (bytesOfFile (pathOf ("out.wav")) == bytesOfFile (pathOf ("reference.wav")));
    EXPECT_TRUE (hiddenNamesIn (folder.getFullPathName().toStdString()).empty());
}
