/*
 * Records what a folder holds, runs programs under a time limit, and holds a program at its pause
 * while a test changes the files around it. A snapshot walks the folder once and keeps a text per
 * entry, so comparing two snapshots means comparing two sorted maps. A paused run talks to its
 * child through two named pipes: one tells that the child has stopped, the other lets it go on.
 * Call waitUntilPaused() before resumeAndFinish(); both record the child's end in shared fields,
 * which tell the destructor whether a child is left to kill.
 */
#include "HostileFiles.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

FolderSnapshot::FolderSnapshot (const std::string& folder)
{
    take (folder, "");
}

void FolderSnapshot::take (const std::string& folder, const std::string& relative)
{
    auto* listing = ::opendir ((folder + "/" + relative).c_str());

    // A folder that is missing or may not be read adds no entries and raises no error.
    if (listing == nullptr)
        return;

    // The names are gathered and the listing closed before descending, so a deep tree does not
    // hold one descriptor open per level.
    std::vector<std::string> children;

    while (const auto* entry = ::readdir (listing))
        if (std::string (entry->d_name) != "." && std::string (entry->d_name) != "..")
            children.emplace_back (entry->d_name);

    ::closedir (listing);

    for (const auto& child : children)
    {
        const auto name = relative.empty() ? child : relative + "/" + child;
        const auto path = folder + "/" + name;
        struct stat status
        {};

        // lstat describes a link itself, not its target. A link to a folder is therefore not
        // entered below, and links that form a loop cannot trap the walk. An entry that vanished
        // since the listing is skipped.
        if (::lstat (path.c_str(), &status) != 0)
            continue;

        std::ostringstream description;
        // Both numbers print in decimal: a regular file with mode 0644 gives "type 32768 mode
        // 420".
        description << "type " << (status.st_mode & S_IFMT) << " mode " << (status.st_mode & 07777);

        if (S_ISREG (status.st_mode) && status.st_size <= (2 << 20))
        {
            std::ifstream file (path, std::ios::binary);
            description << " bytes " << std::string ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
        }
        else if (S_ISREG (status.st_mode))
        {
            // Reading a huge sparse file would take its full apparent size in memory, so its
            // metadata stands in for the content.
            description << " size " << status.st_size << " inode " << status.st_ino << " changed " << status.st_ctim.tv_sec << "."
                        << status.st_ctim.tv_nsec;
        }
        else if (S_ISLNK (status.st_mode))
        {
            char target[4096];
            const auto length = ::readlink (path.c_str(), target, sizeof (target));
            // readlink adds no terminating zero, so its result sets the length; a failure (-1)
            // becomes an empty text.
            description << " link " << std::string (target, (size_t) std::max<ssize_t> (length, 0));
        }

        entries[name] = description.str();

        if (S_ISDIR (status.st_mode))
            take (folder, name);
    }
}

std::vector<std::string> FolderSnapshot::names() const
{
    std::vector<std::string> all;

    for (const auto& [name, description] : entries)
        all.push_back (name);

    return all;
}

// Compares the descriptions by name in two passes: first what is gone or changed, then what is
// new. A renamed file thus gives two lines, one "gone" and one "new", while a file replaced by a
// folder of the same name is "changed".
std::string FolderSnapshot::changesSince (const FolderSnapshot& earlier) const
{
    std::string changes;

    for (const auto& [name, description] : earlier.entries)
    {
        const auto now = entries.find (name);

        if (now == entries.end())
            changes += "gone: " + name + "\n";
        else if (now->second != description)
            changes += "changed: " + name + "\n";
    }

    for (const auto& [name, description] : entries)
        if (earlier.entries.count (name) == 0)
            changes += "new: " + name + "\n";

    return changes;
}

std::string bytesOfFile (const std::string& path)
{
    std::ifstream file (path, std::ios::binary);
    return { (std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>() };
}

void writeStereoTestWav (const juce::File& file, int frames, int sampleRate)
{
    std::vector<int16_t> samples;

    // Even i is left, odd i is right. Values climb by 53 from -10000 and wrap below 10000: i = 377
    // gives 9981, i = 378 gives -9966.
    for (int i = 0; i < 2 * frames; ++i)
        samples.push_back ((int16_t) ((i * 53) % 20000 - 10000));

    writeWav16 (file, 2, sampleRate, samples);
}

std::string shellQuoted (const std::string& text)
{
    std::string quoted = "'";

    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    for (const auto c : text)
        quoted += c == '\'' ? std::string ("'\\''") : std::string (1, c);

    return quoted + "'";
}

std::string quotedRenderer()
{
    return shellQuoted (KESTRUNE_RENDER_PATH);
}

RenderRun runRendererWithin (int seconds, const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    // timeout first asks the program to end, then kills it 5 seconds later if it is still there.
    // The arguments go as separate words, without a shell, so they need no quoting.
    std::vector<std::string> timed { "--kill-after=5", std::to_string (seconds), KESTRUNE_RENDER_PATH };
    timed.insert (timed.end(), arguments.begin(), arguments.end());
    return runProgram ("/usr/bin/timeout", timed, environment);
}

RenderRun runShellWithin (int seconds, const std::string& commandLine, const std::vector<std::string>& environment)
{
    return runProgram ("/usr/bin/timeout", { "--kill-after=5", std::to_string (seconds), "/bin/sh", "-c", commandLine }, environment);
}

//==============================================================================
namespace
{
/** The sanitizer's options with its check of the library order off: it
    wants its runtime first, and a preloaded library comes before it. */
std::string sanitizerOptionsAllowingPreload()
{
    const auto* options = std::getenv ("ASAN_OPTIONS");
    // Options already set are kept in front, joined by a colon; an empty variable counts as unset.
    return std::string ("ASAN_OPTIONS=") + (options != nullptr && *options != 0 ? std::string (options) + ":" : "")
         + "verify_asan_link_order=0";
}
} // namespace

PausedRun::PausedRun (const std::string& scratch, const std::string& watchedFolder, const std::string& program,
                      const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
    : reached (scratch + "/pause-reached"), resume (scratch + "/pause-resume"),
      outFile (scratch + "/paused-stdout"), errFile (scratch + "/paused-stderr")
{
    // Both pipes must exist before the program starts. mkfifo fails on a name already taken, so a
    // scratch folder serves one run at a time; on failure processId stays -1 and the other methods
    // return at once.
    if (::mkfifo (reached.c_str(), 0600) != 0 || ::mkfifo (resume.c_str(), 0600) != 0)
        return;

    auto withPause = environment;
    withPause.insert (withPause.end(), { std::string ("LD_PRELOAD=") + KESTRUNE_PAUSE_LIBRARY,
                                         "KESTRUNE_PAUSE_FOLDER=" + watchedFolder,
                                         "KESTRUNE_PAUSE_REACHED=" + reached,
                                         "KESTRUNE_PAUSE_RESUME=" + resume,
                                         sanitizerOptionsAllowingPreload() });
    processId = startProgram (program, arguments, withPause, outFile, errFile);
}

PausedRun::~PausedRun()
{
    // A finished child has already been reaped and its number may belong to another process, so it
    // must not be signalled. Otherwise waitpid after the kill keeps a zombie from staying behind.
    if (processId > 0 && ! finished)
    {
        ::kill (processId, SIGKILL);
        ::waitpid (processId, nullptr, 0);
    }

    ::unlink (reached.c_str());
    ::unlink (resume.c_str());
    ::unlink (outFile.c_str());
    ::unlink (errFile.c_str());
}

bool PausedRun::waitUntilPaused()
{
    if (processId <= 0)
        return false;

    // Opened without waiting, so that a program that ends before pausing
    // (and never opens the pipe) is noticed.
    const auto readEnd = ::open (reached.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (readEnd < 0)
        return false;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes (1);
    bool paused = false;

    while (! paused && std::chrono::steady_clock::now() < deadline)
    {
        char byte = 0;

        // Before the program opens its end, read returns 0, and with the pipe open but empty it
        // returns -1; neither counts as a pause.
        if (::read (readEnd, &byte, 1) == 1)
        {
            paused = true;
            break;
        }

        // This reaps the child, so the status is kept for resumeAndFinish(), which must not wait
        // for it again.
        if (::waitpid (processId, &status, WNOHANG) == processId)
        {
            finished = true;
            break;
        }

        pollfd readable { readEnd, POLLIN, 0 };
        ::poll (&readable, 1, 10);
    }

    ::close (readEnd);
    return paused;
}

RenderRun PausedRun::resumeAndFinish()
{
    RenderRun run;

    if (processId <= 0)
        return run;

    // A child that ended before pausing will never open the resume pipe, and opening it to write
    // would block for ever.
    if (! finished)
    {
        // The program opens this pipe right after telling that it paused.
        if (const auto writeEnd = ::open (resume.c_str(), O_WRONLY | O_CLOEXEC); writeEnd >= 0)
        {
            const char byte = 1;
            [[maybe_unused]] const auto written = ::write (writeEnd, &byte, 1);
            ::close (writeEnd);
        }

        ::waitpid (processId, &status, 0);
        finished = true;
    }

    // An exit with 3 gives 3; an end by SIGKILL gives -2.
    run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -2;
    // Read after the child's end, when its output is complete, and before the destructor removes
    // the files.
    run.standardOutput = bytesOfFile (outFile);
    run.standardError = bytesOfFile (errFile);
    return run;
}
