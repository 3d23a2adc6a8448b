#pragma once

#include "RenderToolSupport.h"

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

/** Help for the tests that treat the renderer as an unkind world would:
    outputs that name inputs, full disks, vanishing folders, closed
    descriptors, names that are not text.  Names are handled as the system
    has them, as bytes, for the framework's strings would change those that
    are not UTF-8. */

/** What a folder holds, entry by entry, below it: each regular file's bytes
    (its size, inode and time of change for one larger than 2 MiB, which a
    sparse file may be), each link's text, each other node's type.  Named
    pipes are never opened. */
class FolderSnapshot
{
public:
    explicit FolderSnapshot (const std::string& folder);

    /** The names below the folder, sorted. */
    std::vector<std::string> names() const;

    /** How this differs from an earlier snapshot, one line per entry that
        came, went or changed; empty if nothing did. */
    std::string changesSince (const FolderSnapshot& earlier) const;

private:
    void take (const std::string& folder, const std::string& relative);

    std::map<std::string, std::string> entries;
};

/** A file's bytes, by its name as the system has it; empty if it cannot be read. */
std::string bytesOfFile (const std::string& path);

/** A stereo 16-bit WAV of a few hundred (or thousand) frames of a sawtooth
    pair: an input small enough to render in milliseconds, never silent. */
void writeStereoTestWav (const juce::File& file, int frames, int sampleRate);

/** A name in single quotes for /bin/sh, whatever bytes it holds. */
std::string shellQuoted (const std::string& text);

/** Runs the built kestrune-render, ended if it has not finished within
    `seconds` (exit status 124: a hang is a failure, never a test that waits
    for ever). */
RenderRun runRendererWithin (int seconds, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment = {});

/** Runs a shell command line the same way (sh -c); the renderer is
    KESTRUNE_RENDER_PATH, which `renderer` holds quoted. */
RenderRun runShellWithin (int seconds, const std::string& commandLine, const std::vector<std::string>& environment = {});

/** The renderer as a shell word. */
std::string quotedRenderer();

/** A program started with the pause library preloaded (PauseAtOutput.c):
    it stops at its first write into a hidden file directly in
    `watchedFolder`, and the test changes what it likes before letting it
    go on.  Deterministic: the program waits for the test, whatever the
    machine's speed. */
class PausedRun
{
public:
    /** `scratch`: a folder for the run's pipes and captured output, outside
        the watched one. */
    PausedRun (const std::string& scratch, const std::string& watchedFolder, const std::string& program,
               const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

    /** Kills the program if it is still running. */
    ~PausedRun();

    pid_t pid() const noexcept { return processId; }

    /** Waits until the program pauses; false if it ended first (or did
        neither within a minute, which only a broken program does). */
    bool waitUntilPaused();

    /** Lets it go on and waits for its end: exit status (-2 if a signal
        ended it) and what it printed. */
    RenderRun resumeAndFinish();

private:
    std::string reached, resume, outFile, errFile;
    pid_t processId = -1;
    bool finished = false;
    int status = 0;
};
