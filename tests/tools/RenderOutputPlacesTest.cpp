// What stands at an output's place decides how it is written: a regular
// file (or nothing) is replaced through a temporary file, a symbolic link's
// target is written and the link stays, a pipe or a character device is
// written into and stays what it was, anything else is refused.  The same
// for the WAV, --state-out and --save-preset; "-" is standard output.

#include "RenderToolSupport.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace
{
enum class Output
{
    wav,
    state,
    preset
};

enum class Standing
{
    nothing,
    regularFile,
    linkToFile,
    linkToNothing,
    linkToLinkToFile,
    fifo,
    nullDevice, // a copy of /dev/null
    zeroDevice, // a copy of /dev/zero
    linkToNullDevice,
    fullDevice, // a copy of /dev/full: every write fails
    blockDevice,
    folder,
    socket
};

/** How the command ends, and what it leaves at the place. */
enum class Outcome
{
    fileWritten,   // the place's file (or its link's target) holds the output
    streamWritten, // a reader of the pipe got the output
    discarded,     // the device took it; it is still the same device
    writeFails,    // exit 1: the device refused the bytes
    refused        // exit 1 before anything was written
};

struct PlaceCase
{
    const char* name;
    Standing standing;
    Outcome outcome;
    const char* reason = ""; // what a refusal says
};

const PlaceCase placeCases[] = {
    { "Nothing", Standing::nothing, Outcome::fileWritten },
    { "RegularFile", Standing::regularFile, Outcome::fileWritten },
    { "LinkToFile", Standing::linkToFile, Outcome::fileWritten },
    { "LinkToNothing", Standing::linkToNothing, Outcome::fileWritten },
    { "LinkToLinkToFile", Standing::linkToLinkToFile, Outcome::fileWritten },
    { "Fifo", Standing::fifo, Outcome::streamWritten },
    { "NullDevice", Standing::nullDevice, Outcome::discarded },
    { "ZeroDevice", Standing::zeroDevice, Outcome::discarded },
    { "LinkToNullDevice", Standing::linkToNullDevice, Outcome::discarded },
    { "FullDevice", Standing::fullDevice, Outcome::writeFails, "No space left on device" },
    { "BlockDevice", Standing::blockDevice, Outcome::refused, "it is a block device" },
    { "Folder", Standing::folder, Outcome::refused, "it is a folder" },
    { "Socket", Standing::socket, Outcome::refused, "it is a socket" },
};

const char* nameOf (Output output)
{
    switch (output)
    {
        case Output::wav: return "Wav";
        case Output::state: return "StateOut";
        case Output::preset: return "SavePreset";
    }

    return "";
}

void PrintTo (Output output, std::ostream* stream)
{
    *stream << nameOf (output);
}

void PrintTo (const PlaceCase& placeCase, std::ostream* stream)
{
    *stream << placeCase.name;
}

struct NodeIdentity
{
    mode_t type = 0;
    dev_t device = 0;

    bool operator== (const NodeIdentity& other) const { return type == other.type && device == other.device; }
};

NodeIdentity identityOf (const juce::File& file, bool followLink = false)
{
    struct stat status
    {};
    const auto path = file.getFullPathName().toRawUTF8();

    if ((followLink ? ::stat (path, &status) : ::lstat (path, &status)) != 0)
        return {};

    return { (mode_t) (status.st_mode & S_IFMT), status.st_rdev };
}

std::string contentsOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return { static_cast<const char*> (bytes.getData()), bytes.getSize() };
}

/** Reads a named pipe to its end on a thread of its own, so that a writer
    opening it finds a reader.  The test holds a write end of its own until
    finish(): the reader sees the end only then, whether the renderer wrote
    into the pipe, or never opened it (and never blocks the test). */
class PipeReader
{
public:
    explicit PipeReader (const juce::File& fifo)
    {
        const auto path = fifo.getFullPathName().toRawUTF8();

        // Opening the read end without waiting lets the write end open at once.
        readEnd = ::open (path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        keptWriteEnd = ::open (path, O_WRONLY | O_CLOEXEC);
        ::fcntl (readEnd, F_SETFL, ::fcntl (readEnd, F_GETFL) & ~O_NONBLOCK);

        thread = std::thread ([this] {
            char buffer[65536];

            for (ssize_t n; (n = ::read (readEnd, buffer, sizeof (buffer))) > 0;)
                received.append (buffer, (size_t) n);
        });
    }

    /** Everything read, once every writer has gone. */
    std::string finish()
    {
        ::close (keptWriteEnd);
        thread.join();
        ::close (readEnd);
        return received;
    }

private:
    int readEnd = -1, keptWriteEnd = -1;
    std::string received;
    std::thread thread;
};

class RenderOutputPlacesTest : public RenderToolTest,
                               public ::testing::WithParamInterface<std::tuple<Output, PlaceCase>>
{
protected:
    void SetUp() override
    {
        RenderToolTest::SetUp();

        std::vector<int16_t> samples;
        for (int i = 0; i < 2 * 2205; ++i)
            samples.push_back ((int16_t) ((i * 53) % 12000 - 6000));

        writeWav16 (folder.getChildFile ("in.wav"), 2, 44100, samples);
    }

    std::vector<std::string> commandWritingTo (Output output, const std::string& place) const
    {
        switch (output)
        {
            case Output::wav: return { pathOf ("in.wav"), place, "--set", "Mix=0.3", "--tail", "0.05" };
            case Output::state: return { "--set", "Mix=0.3", "--state-out", place };
            case Output::preset: return { "--set", "Mix=0.3", "--preset-name", "Places", "--save-preset", place };
        }

        return {};
    }

    /** Makes what the case stands at `place`; the reason if it cannot be made here. */
    std::string make (Standing standing, const juce::File& place)
    {
        const auto path = place.getFullPathName().toStdString();
        const auto target = folder.getChildFile ("target");
        const auto device = [&] (mode_t type, unsigned int major, unsigned int minor, const juce::File& node) -> std::string {
            if (::mknod (node.getFullPathName().toRawUTF8(), type | 0666, makedev (major, minor)) != 0)
                return std::string ("mknod is not allowed here (") + std::strerror (errno) + "): device nodes need CAP_MKNOD";

            if (S_ISCHR (type))
            {
                const auto descriptor = ::open (node.getFullPathName().toRawUTF8(), O_WRONLY | O_CLOEXEC);

                if (descriptor < 0)
                    return std::string ("a device node made here cannot be opened (") + std::strerror (errno)
                         + "): the file system is mounted nodev";

                ::close (descriptor);
            }

            return {};
        };

        switch (standing)
        {
            case Standing::nothing: return {};
            case Standing::regularFile: return place.replaceWithText ("older") ? "" : "cannot write a file";
            case Standing::linkToFile:
                target.replaceWithText ("older");
                return ::symlink ("target", path.c_str()) == 0 ? "" : "cannot make a link";
            case Standing::linkToNothing: return ::symlink ("target", path.c_str()) == 0 ? "" : "cannot make a link";
            case Standing::linkToLinkToFile:
                target.replaceWithText ("older");
                ::symlink ("target", folder.getChildFile ("middle").getFullPathName().toRawUTF8());
                return ::symlink ("middle", path.c_str()) == 0 ? "" : "cannot make a link";
            case Standing::fifo: return ::mkfifo (path.c_str(), 0644) == 0 ? "" : "cannot make a named pipe";
            case Standing::nullDevice: return device (S_IFCHR, 1, 3, place);
            case Standing::zeroDevice: return device (S_IFCHR, 1, 5, place);
            case Standing::linkToNullDevice:
                ::symlink ("target", path.c_str());
                return device (S_IFCHR, 1, 3, target);
            case Standing::fullDevice: return device (S_IFCHR, 1, 7, place);
            case Standing::blockDevice: return device (S_IFBLK, 7, 0, place);
            case Standing::folder: return place.createDirectory() ? "" : "cannot make a folder";
            case Standing::socket:
            {
                const auto descriptor = ::socket (AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address {};
                address.sun_family = AF_UNIX;
                std::strncpy (address.sun_path, path.c_str(), sizeof (address.sun_path) - 1);
                const auto bound = ::bind (descriptor, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
                ::close (descriptor);
                return bound ? "" : "cannot make a socket";
            }
        }

        return "unknown case";
    }

    void TearDown() override
    {
        // The framework's folder removal passes over block devices.
        for (const auto* name : { "place", "target", "middle" })
            ::unlink (folder.getChildFile (name).getFullPathName().toRawUTF8());

        RenderToolTest::TearDown();
    }

    /** The hidden names in the folder: temporary files left behind. */
    juce::StringArray hiddenFiles() const
    {
        juce::StringArray names;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            if (entry.getFile().getFileName().startsWith ("."))
                names.add (entry.getFile().getFileName());

        return names;
    }
};
} // namespace

TEST_P (RenderOutputPlacesTest, WritesIntoWhatStandsThereOrRefusesIt)
{
    const auto [output, placeCase] = GetParam();

    // The same command into a new regular file is what every place must get.
    const auto referenceRun = runRenderer (commandWritingTo (output, pathOf ("reference")));
    ASSERT_EQ (referenceRun.exitCode, 0) << referenceRun.standardError;
    const auto reference = contentsOf (folder.getChildFile ("reference"));
    ASSERT_FALSE (reference.empty());

    const auto place = folder.getChildFile ("place");

    if (const auto reason = make (placeCase.standing, place); ! reason.empty())
        GTEST_SKIP() << reason;

    const auto isLink = place.isSymbolicLink();
    const auto linkText = isLink ? place.getLinkedTarget().getFullPathName() : juce::String();
    const auto before = identityOf (place, true);

    std::unique_ptr<PipeReader> reader;

    if (placeCase.standing == Standing::fifo)
        reader = std::make_unique<PipeReader> (place);

    const auto run = runRenderer (commandWritingTo (output, place.getFullPathName().toStdString()));
    const auto received = reader != nullptr ? reader->finish() : std::string();

    switch (placeCase.outcome)
    {
        case Outcome::fileWritten:
            EXPECT_EQ (run.exitCode, 0) << run.standardError;
            EXPECT_TRUE (contentsOf (place) == reference) << "the file the place leads to does not hold the output";
            EXPECT_EQ (identityOf (place, true).type, (mode_t) S_IFREG);
            break;

        case Outcome::streamWritten:
            EXPECT_EQ (run.exitCode, 0) << run.standardError;
            EXPECT_TRUE (received == reference) << "the pipe's reader got " << received.size() << " bytes, not the "
                                                << reference.size() << " of the file";
            break;

        case Outcome::discarded:
            EXPECT_EQ (run.exitCode, 0) << run.standardError;
            break;

        case Outcome::writeFails:
        case Outcome::refused:
            EXPECT_EQ (run.exitCode, 1) << run.standardError;
            EXPECT_NE (run.standardError.find (placeCase.reason), std::string::npos) << run.standardError;
            EXPECT_EQ (std::count (run.standardError.begin(), run.standardError.end(), '\n'), 1) << run.standardError;
            break;
    }

    // What stood there stands there still: a link stays the same link, a
    // pipe a pipe, a device the same device (the very node, not a file of
    // its name), a folder a folder.
    EXPECT_EQ (place.isSymbolicLink(), isLink);

    if (isLink)
    {
        EXPECT_EQ (place.getLinkedTarget().getFullPathName(), linkText);
    }

    if (placeCase.standing != Standing::nothing && placeCase.standing != Standing::linkToNothing)
    {
        EXPECT_TRUE (identityOf (place, true) == before) << "what stands at the place changed its kind";
    }

    EXPECT_EQ (hiddenFiles().joinIntoString (" "), "") << "temporary files were left behind";
}

INSTANTIATE_TEST_SUITE_P (Places, RenderOutputPlacesTest,
                          ::testing::Combine (::testing::Values (Output::wav, Output::state, Output::preset),
                                              ::testing::ValuesIn (placeCases)),
                          [] (const auto& testInfo) {
                              return std::string (nameOf (std::get<0> (testInfo.param))) + std::get<1> (testInfo.param).name;
                          });

TEST_F (RenderToolTest, StandardOutputCarriesTheFileRenderThroughAPipe)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < 2 * 4410; ++i)
        samples.push_back ((int16_t) ((i * 71) % 16000 - 8000));

    writeWav16 (folder.getChildFile ("in.wav"), 2, 44100, samples);

    const std::string renderer = KESTRUNE_RENDER_PATH;
    const std::string options = " --set Mix=0.4 --text Density=60 --tail 0.1";
    ASSERT_EQ (runRenderer ({ pathOf ("in.wav"), pathOf ("file.wav"), "--set", "Mix=0.4", "--text", "Density=60", "--tail", "0.1" }).exitCode, 0);
    const auto file = contentsOf (folder.getChildFile ("file.wav"));
    ASSERT_GT (file.size(), 104u);

    // The renderer's status is kept from inside the pipe: the shell reports the last command's.
    const auto pipeInto = [&] (const std::string& reader) {
        return runProgram ("/bin/sh", { "-c", "{ '" + renderer + "' '" + pathOf ("in.wav") + "' -" + options + "; echo $? > '"
                                                  + pathOf ("status") + "'; } | " + reader });
    };

    const auto piped = pipeInto ("cat > '" + pathOf ("piped.wav") + "'");
    EXPECT_EQ (piped.standardError, "");
    EXPECT_EQ (folder.getChildFile ("status").loadFileAsString().trim(), "0");
    EXPECT_TRUE (contentsOf (folder.getChildFile ("piped.wav")) == file) << "the WAV on standard output is not the file render";

    // sox reads it from the pipe without a warning, and as it reads the file
    // (its own samples are integers inside, so both differ from ours alike).
    const juce::File sox ("/usr/bin/sox");

    if (! sox.existsAsFile())
        GTEST_SKIP() << "sox is not installed (scripts/install-deps.sh installs it)";

    const auto fromPipe = pipeInto (sox.getFullPathName().toStdString() + " -t wav - -t f32 '" + pathOf ("pipe.f32") + "'");
    EXPECT_EQ (fromPipe.standardError, "");
    const auto fromFile = runProgram (sox.getFullPathName().toStdString(), { pathOf ("file.wav"), "-t", "f32", pathOf ("file.f32") });
    EXPECT_EQ (fromFile.standardError, "");
    EXPECT_EQ (contentsOf (folder.getChildFile ("pipe.f32")).size(), file.size() - 104);
    EXPECT_TRUE (contentsOf (folder.getChildFile ("pipe.f32")) == contentsOf (folder.getChildFile ("file.f32")))
        << "sox reads other samples from the pipe than from the file";
}
