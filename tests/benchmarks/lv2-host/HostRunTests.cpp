// kestrune-lv2bench as the comparison script runs it: the real binary, on
// a Debian peer (Dragonfly Plate) and on the LV2 plug-in this build made.
// These tests check the report's shape and that the plug-ins made sound;
// they never judge speed, which a shared test machine cannot promise.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

const std::string ourUri = KESTRUNE_LV2_URI;
const std::string plateUri = "urn:dragonfly:plate";

struct ProgramRun
{
    int exitCode = -1;
    std::string standardOutput, standardError;
};

std::string fileText (const fs::path& path)
{
    std::ifstream in (path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/** Runs the built kestrune-lv2bench with these arguments, finding plug-ins in
    the build's LV2 folder and Debian's, and waits for it. */
ProgramRun runBench (const std::vector<std::string>& arguments, const fs::path& folder)
{
    const auto program = std::string (KESTRUNE_LV2BENCH_PATH);
    const auto lv2Path = "LV2_PATH=" + fs::path (KESTRUNE_LV2_BUNDLE).parent_path().string() + ":/usr/lib/lv2";
    const auto outPath = (folder / "stdout.txt").string(), errPath = (folder / "stderr.txt").string();

    std::vector<char*> argv { const_cast<char*> (program.c_str()) };
    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));
    argv.push_back (nullptr);

    std::vector<char*> envp { const_cast<char*> (lv2Path.c_str()) };
    for (auto** entry = environ; *entry != nullptr; ++entry)
        if (std::string (*entry).rfind ("LV2_PATH=", 0) != 0)
            envp.push_back (*entry);
    envp.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    ProgramRun run;
    pid_t pid = 0;
    const auto started = posix_spawn (&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy (&actions);

    int status = 0;
    if (started && waitpid (pid, &status, 0) == pid && WIFEXITED (status))
        run.exitCode = WEXITSTATUS (status);

    run.standardOutput = fileText (outPath);
    run.standardError = fileText (errPath);
    return run;
}

std::vector<std::vector<std::string>> tsvRows (const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines (text);

    for (std::string line; std::getline (lines, line);)
    {
        rows.emplace_back();
        std::istringstream fields (line);

        for (std::string field; std::getline (fields, field, '\t');)
            rows.back().push_back (field);
    }

    return rows;
}

/** The whole field as a number (strtod reads "-inf" and "nan" too). */
double number (const std::string& field)
{
    char* end = nullptr;
    const auto value = std::strtod (field.c_str(), &end);
    EXPECT_TRUE (! field.empty() && *end == '\0') << "'" << field << "' is no number";
    return value;
}

class Lv2BenchRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("kestrune-lv2bench-test-" + std::to_string (getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all (folder);
        fs::create_directories (folder);
    }

    void TearDown() override { fs::remove_all (folder); }

    fs::path folder;
};
} // namespace

TEST_F (Lv2BenchRun, MeasuresADebianPeerAndTheBuiltPlugInSideBySide)
{
    // Each at its defaults, and with a setting that shows it arrived: the
    // peer's dry and wet levels at zero (control ports) make it silent; our
    // Mix at 0 (a patch parameter: our plug-in has no control ports for its
    // parameters) lets the input through alone.
    const std::vector<std::string> entries { plateUri, plateUri + "@dry_level=0,early_level=0", ourUri, ourUri + "@Mix=0" };
    const auto tsvPath = folder / "report.tsv";

    std::vector<std::string> arguments { "--seconds", "0.2", "--runs", "3", "--slice", "0.05", "--warmup", "0.1",
                                         "--tsv", tsvPath.string() };
    arguments.insert (arguments.end(), entries.begin(), entries.end());

    const auto run = runBench (arguments, folder);
    ASSERT_EQ (run.exitCode, 0) << run.standardError;

    const auto rows = tsvRows (fileText (tsvPath));
    ASSERT_EQ (rows.size(), entries.size() + 1) << fileText (tsvPath);
    EXPECT_EQ (rows[0], (std::vector<std::string> { "index", "uri", "settings", "name", "ns_per_frame", "x_realtime",
                                                    "cpu_ratio_to_first", "output_dbfs" }));

    std::vector<double> levels;

    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const auto& row = rows[i + 1];
        ASSERT_EQ (row.size(), rows[0].size()) << "row " << i + 1;

        EXPECT_EQ (row[0], std::to_string (i + 1));
        EXPECT_EQ (row[1] + (row[2] == "-" ? "" : "@" + row[2]), entries[i]);
        EXPECT_FALSE (row[3].empty());

        // Medians over an odd number of runs are values of one run each, so
        // x realtime and ns per frame are reciprocals up to their rounding.
        const auto nsPerFrame = number (row[4]), xRealtime = number (row[5]), ratio = number (row[6]);
        EXPECT_GT (nsPerFrame, 0.0) << entries[i];
        EXPECT_GT (xRealtime, 0.0) << entries[i];
        EXPECT_NEAR (nsPerFrame * xRealtime / (1e9 / 48000.0), 1.0, 0.01) << entries[i];
        EXPECT_GT (ratio, 0.0) << entries[i];
        EXPECT_NE (run.standardOutput.find (row[3]), std::string::npos) << "the table names " << row[3];

        levels.push_back (number (row[7]));
    }

    EXPECT_EQ (rows[1][6], "1.0000") << "the first entry is the reference of the ratios";
    EXPECT_EQ (rows[1][3], "Dragonfly Plate Reverb");

    // Sound from both at their defaults; silence from the peer with its
    // levels at zero; the bare input (uniform noise peaking at -12 dBFS:
    // 20 log10 (0.25 / sqrt 3) = -16.8 dBFS) from ours with Mix at 0.
    EXPECT_GT (levels[0], -40.0);
    EXPECT_LT (levels[1], -120.0);
    EXPECT_GT (levels[2], -40.0);
    EXPECT_NEAR (levels[3], -16.78, 0.1);
    EXPECT_GT (std::abs (levels[2] - levels[3]), 0.5) << "Mix=0 changed nothing";
}

TEST_F (Lv2BenchRun, BadRequestsGetAClearErrorAndAnExitStatus)
{
    const auto unwritable = (folder / "no-such-folder" / "report.tsv").string();

    const struct
    {
        std::vector<std::string> arguments;
        int exitCode;
        std::string says;
    } cases[] = {
        // Command lines it cannot read: status 2, with the usage.
        { { "--runs", "0", plateUri }, 2, "--runs wants" },
        { { "--seconds" }, 2, "usage: kestrune-lv2bench" },
        // Well-formed, but naming what is not there: status 1.
        { { "urn:kestrune:no-such-plug-in" }, 1, "no LV2 plug-in has the URI <urn:kestrune:no-such-plug-in>" },
        { { ourUri + "@NoSuchKnob=1" }, 1, "no control port or parameter named 'NoSuchKnob'" },
        { { ourUri + "@NoSuchKnob=1" }, 1, "; parameters: Clear, DelayNote, " },
        { { plateUri + "@nonesuch=1" }, 1, "control ports: dry_level, " },
        { { ourUri + "@Mix=1.5" }, 1, "Mix=1.5 is outside its range, 0 to 1" },
        { { plateUri + "@dry_level=-1" }, 1, "dry_level=-1 is outside its range" },
        { { "--tsv", unwritable, plateUri }, 1, "cannot write the report to '" + unwritable + "'" },
    };

    for (const auto& c : cases)
    {
        auto arguments = std::vector<std::string> { "--seconds", "0.05", "--runs", "1", "--warmup", "0" };
        arguments.insert (arguments.end(), c.arguments.begin(), c.arguments.end());

        const auto run = runBench (arguments, folder);
        EXPECT_EQ (run.exitCode, c.exitCode) << c.says << "\n"
                                             << run.standardError;
        EXPECT_NE (run.standardError.find (c.says), std::string::npos) << run.standardError;
        EXPECT_EQ (run.standardOutput.find ("plug-in"), std::string::npos) << "no report after an error";
    }

    // A failed request leaves an earlier report as it was.
    const auto earlier = folder / "earlier.tsv";
    std::ofstream (earlier) << "an earlier report\n";
    const auto run = runBench ({ "--tsv", earlier.string(), "urn:kestrune:no-such-plug-in" }, folder);
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_EQ (fileText (earlier), "an earlier report\n");
}
