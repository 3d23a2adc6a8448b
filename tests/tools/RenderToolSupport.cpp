#include "RenderToolSupport.h"

#include "ChunkedWav.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <linux/fs.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

/** A new, empty folder of our own in the temporary directory, or File() if
    none could be made.  mkdtemp creates it atomically under a unique name:
    tests running side by side (ctest -j) never share one, which a name
    picked first and created afterwards cannot promise. */
static juce::File newTemporaryFolder (const char* prefix)
{
    auto path = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (prefix).getFullPathName().toStdString()
              + "XXXXXX";
    return mkdtemp (path.data()) != nullptr ? juce::File (path) : juce::File();
}

RenderRun runRenderer (const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    return runProgram (KESTRUNE_RENDER_PATH, arguments, environment);
}

namespace
{
/** The test's environment with these NAME=VALUE entries put in. */
std::vector<std::string> environmentWith (const std::vector<std::string>& changes)
{
    std::vector<std::string> entries;

    for (auto** entry = environ; *entry != nullptr; ++entry)
        entries.emplace_back (*entry);

    for (const auto& change : changes)
    {
        const auto name = change.substr (0, change.find ('=') + 1);
        entries.erase (std::remove_if (entries.begin(), entries.end(),
                                       [&name] (const std::string& entry) { return entry.rfind (name, 0) == 0; }),
                       entries.end());
        entries.push_back (change);
    }

    return entries;
}

std::vector<char*> pointersTo (std::vector<std::string>& strings)
{
    std::vector<char*> pointers;

    for (auto& string : strings)
        pointers.push_back (string.data());

    pointers.push_back (nullptr);
    return pointers;
}

/** Starts a program with stdout and stderr going to these files; -1 if it cannot. */
pid_t spawn (const std::string& program, const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
             const std::string& outFile, const std::string& errFile)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> commandLine { program };
    commandLine.insert (commandLine.end(), arguments.begin(), arguments.end());
    auto argv = pointersTo (commandLine);
    auto entries = environmentWith (environment);
    auto envp = pointersTo (entries);

    // The signals the renderer handles start at their defaults, however the
    // tests were started: it leaves a signal alone that it finds ignored (as
    // under nohup, or in a shell's background job).
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t defaults;
    sigemptyset (&defaults);

    for (const auto signalNumber : { SIGINT, SIGTERM, SIGHUP })
        sigaddset (&defaults, signalNumber);

    posix_spawnattr_setsigdefault (&attributes, &defaults);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const auto started = posix_spawn (&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data()) == 0;
    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);
    return started ? pid : -1;
}
} // namespace

RenderRun runProgram (const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment)
{
    RenderRun run;
    const auto captureFolder = newTemporaryFolder ("kestrune-render-run-");

    if (captureFolder == juce::File())
        return run;

    const auto outFile = captureFolder.getChildFile ("stdout");
    const auto errFile = captureFolder.getChildFile ("stderr");
    const auto pid = spawn (program, arguments, environment, outFile.getFullPathName().toStdString(),
                            errFile.getFullPathName().toStdString());

    if (pid > 0)
    {
        int status = 0;

        if (waitpid (pid, &status, 0) == pid && WIFEXITED (status))
            run.exitCode = WEXITSTATUS (status);
        else
            run.exitCode = -2; // killed by a signal: never a clean exit
    }

    run.standardOutput = outFile.loadFileAsString().toStdString();
    run.standardError = errFile.loadFileAsString().toStdString();
    captureFolder.deleteRecursively();
    return run;
}

pid_t startRenderer (const std::vector<std::string>& arguments)
{
    return spawn (KESTRUNE_RENDER_PATH, arguments, {}, "/dev/null", "/dev/null");
}

pid_t startProgram (const std::string& program, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment, const std::string& outFile, const std::string& errFile)
{
    return spawn (program, arguments, environment, outFile, errFile);
}

namespace
{
void save (const juce::File& file, const juce::MemoryBlock& bytes)
{
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize())) << file.getFullPathName();
}
} // namespace

void writeRawWav (const juce::File& file, int formatTag, int numChannels, int sampleRate, int bitsPerSample,
                  const std::vector<uint8_t>& sampleBytes)
{
    save (file, ChunkedWav().chunk ("fmt ", formatChunk (formatTag, numChannels, sampleRate, bitsPerSample)).chunk ("data", sampleBytes).bytes());
}

void writeExtensibleWav (const juce::File& file, bool isFloat, int numChannels, int sampleRate, int bitsPerSample,
                         const std::vector<uint8_t>& sampleBytes)
{
    save (file, ChunkedWav()
                    .chunk ("fmt ", extensibleFormatChunk (isFloat ? 3 : 1, numChannels, sampleRate, bitsPerSample))
                    .chunk ("data", sampleBytes)
                    .bytes());
}

void writeWav16 (const juce::File& file, int numChannels, int sampleRate, const std::vector<int16_t>& interleaved)
{
    std::vector<uint8_t> bytes;

    for (const auto sample : interleaved)
    {
        bytes.push_back ((uint8_t) ((uint16_t) sample & 0xff));
        bytes.push_back ((uint8_t) ((uint16_t) sample >> 8));
    }

    writeRawWav (file, 1, numChannels, sampleRate, 16, bytes);
}

void writeWavFloat (const juce::File& file, int sampleRate, const juce::AudioBuffer<float>& audio)
{
    juce::MemoryOutputStream bytes;

    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            bytes.writeFloat (audio.getSample (channel, i));

    const auto* data = static_cast<const uint8_t*> (bytes.getData());
    writeRawWav (file, 3, audio.getNumChannels(), sampleRate, 32, { data, data + bytes.getDataSize() });
}

WavContents readWav (const juce::File& file)
{
    WavContents contents;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
        return contents;

    contents.readable = true;
    contents.numChannels = (int) reader->numChannels;
    contents.bitsPerSample = (int) reader->bitsPerSample;
    contents.isFloat = reader->usesFloatingPointData;
    contents.sampleRate = reader->sampleRate;
    contents.audio.setSize (contents.numChannels, (int) reader->lengthInSamples);
    reader->read (contents.audio.getArrayOfWritePointers(), contents.numChannels, 0, contents.audio.getNumSamples());
    return contents;
}

DryRender renderDryOverEarlierOutput (const juce::File& folder, const juce::MemoryBlock& inputBytes)
{
    DryRender render;
    render.input = folder.getChildFile ("in.wav");
    render.output = folder.getChildFile ("out.wav");
    const juce::String earlier ("an earlier output, to be kept unless a render replaces it");

    // (The framework's replaceWithData deletes the file when given no bytes.)
    const auto inputWritten = inputBytes.isEmpty() ? render.input.create().wasOk()
                                                   : render.input.replaceWithData (inputBytes.getData(), inputBytes.getSize());

    if (! inputWritten || ! render.output.replaceWithText (earlier))
        return render;

    render.run = runRenderer ({ render.input.getFullPathName().toStdString(), render.output.getFullPathName().toStdString(),
                                "--set", "Mix=0", "--tail", "0" });

    juce::MemoryBlock inputAfter;
    render.inputUnchanged = render.input.loadFileAsData (inputAfter) && inputAfter == inputBytes;
    render.earlierOutputKept = render.output.loadFileAsString() == earlier;
    return render;
}

void expectRefusal (const DryRender& render, const std::string& why)
{
    const auto& message = render.run.standardError;
    EXPECT_EQ (render.run.exitCode, 1) << message;
    EXPECT_EQ (message.rfind ("kestrune-render: '" + render.input.getFullPathName().toStdString() + "' ", 0), 0u) << message;
    EXPECT_NE (message.find (why), std::string::npos) << message;
    EXPECT_EQ (std::count (message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_TRUE (render.inputUnchanged);
    EXPECT_TRUE (render.earlierOutputKept);
}

int parameterIndex (KestruneNebulastride& processor, const juce::String& name)
{
    for (int i = 0; i < processor.getNumParameters(); ++i)
        if (processor.getParameterName (i) == name)
            return i;

    return -1;
}

bool runningAsRoot()
{
    return geteuid() == 0;
}

bool setImmutable (const juce::File& fileOrFolder, bool immutable)
{
    const auto descriptor = open (fileOrFolder.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (descriptor < 0)
        return false;

    int flags = 0;
    auto done = ioctl (descriptor, FS_IOC_GETFLAGS, &flags) == 0;

    if (done)
    {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ioctl (descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    }

    close (descriptor);
    return done;
}

bool makeFolderUnwritable (const juce::File& folder)
{
    if (chmod (folder.getFullPathName().toRawUTF8(), 0555) != 0)
        return false;

    return ! runningAsRoot() || setImmutable (folder, true);
}

void RenderToolTest::SetUp()
{
    folder = newTemporaryFolder ("kestrune-render-test-");
    ASSERT_NE (folder, juce::File());
}

void RenderToolTest::TearDown()
{
    // Whatever a test locked is unlocked first, or it could not be deleted.
    std::vector<juce::File> everything { folder };

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
        everything.push_back (entry.getFile());

    for (const auto& file : everything)
    {
        if (file.isSymbolicLink())
            continue;

        setImmutable (file, false);

        if (file.isDirectory())
            chmod (file.getFullPathName().toRawUTF8(), 0755);
    }

    folder.deleteRecursively();
}

std::string RenderToolTest::pathOf (const juce::String& fileName) const
{
    return folder.getChildFile (fileName).getFullPathName().toStdString();
}
