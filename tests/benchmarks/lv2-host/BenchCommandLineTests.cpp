#include "BenchCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Outcome = ParsedBenchCommandLine::Outcome;

TEST (BenchCommandLine, ReadsOptionsAndEntriesWithTheirSettings)
{
    const auto parsed = parseBenchCommandLine ({ "--rate", "44100", "--block", "128", "--seconds", "0.5", "--runs", "3",
                                                 "--slice", "0.25", "--warmup", "0", "--seed", "4294967295", "--tsv", "out.tsv",
                                                 "urn:dragonfly:plate", "https://example.org/plug:in@Mode=3,dry_level=-2.5" });

    ASSERT_EQ (parsed.outcome, Outcome::run) << parsed.error;
    const auto& options = parsed.options;
    EXPECT_EQ (options.sampleRate, 44100.0);
    EXPECT_EQ (options.blockLength, 128u);
    EXPECT_EQ (options.secondsPerRun, 0.5);
    EXPECT_EQ (options.runs, 3);
    EXPECT_EQ (options.sliceSeconds, 0.25);
    EXPECT_EQ (options.warmupSeconds, 0.0);
    EXPECT_EQ (options.seed, 4294967295u);
    EXPECT_EQ (options.tsvPath, "out.tsv");

    ASSERT_EQ (options.entries.size(), 2u);
    EXPECT_EQ (options.entries[0].uri, "urn:dragonfly:plate");
    EXPECT_TRUE (options.entries[0].settingsText.empty());
    EXPECT_TRUE (options.entries[0].settings.empty());

    // The settings follow the last '@'; the URI keeps its own ':' and '/'.
    const auto& second = options.entries[1];
    EXPECT_EQ (second.uri, "https://example.org/plug:in");
    EXPECT_EQ (second.settingsText, "Mode=3,dry_level=-2.5");
    ASSERT_EQ (second.settings.size(), 2u);
    EXPECT_EQ (second.settings[0].name, "Mode");
    EXPECT_EQ (second.settings[0].value, 3.0);
    EXPECT_EQ (second.settings[1].name, "dry_level");
    EXPECT_EQ (second.settings[1].value, -2.5);
}

TEST (BenchCommandLine, HelpWinsOverEverythingElse)
{
    EXPECT_EQ (parseBenchCommandLine ({ "--runs", "0", "--help" }).outcome, Outcome::help);
    EXPECT_EQ (parseBenchCommandLine ({ "urn:a", "-h" }).outcome, Outcome::help);
    EXPECT_EQ (parseBenchCommandLine ({ "--help", "--frobnicate" }).outcome, Outcome::help);
}

TEST (BenchCommandLine, RefusesWhatItCannotReadAndSaysWhy)
{
    const struct
    {
        std::vector<std::string> arguments;
        const char* reason;
    } cases[] = {
        { {}, "no plug-in URI" },
        { { "--runs", "3" }, "no plug-in URI" },
        { { "urn:a", "--runs" }, "--runs needs a value" },
        { { "--runs", "0", "urn:a" }, "--runs wants" },
        { { "--runs", "2.5", "urn:a" }, "--runs wants" },
        { { "--runs", "1001", "urn:a" }, "--runs wants" },
        { { "--seconds", "abc", "urn:a" }, "--seconds wants" },
        { { "--seconds", "nan", "urn:a" }, "--seconds wants" },
        { { "--seconds", "inf", "urn:a" }, "--seconds wants" },
        { { "--seconds", "0", "urn:a" }, "--seconds wants" },
        { { "--seconds", "1s", "urn:a" }, "--seconds wants" },
        { { "--seconds", " 1", "urn:a" }, "--seconds wants" },
        { { "--block", "0", "urn:a" }, "--block wants" },
        { { "--block", "0x100", "urn:a" }, "--block wants" },
        { { "--rate", "1000", "urn:a" }, "--rate wants" },
        { { "--slice", "-1", "urn:a" }, "--slice wants" },
        { { "--warmup", "-0.5", "urn:a" }, "--warmup wants" },
        { { "--seed", "0", "urn:a" }, "--seed wants" },
        { { "--seed", "4294967296", "urn:a" }, "--seed wants" },
        { { "--tsv", "", "urn:a" }, "--tsv wants" },
        { { "--frobnicate", "1", "urn:a" }, "unknown option --frobnicate" },
        { { "urn:a@Mode" }, "'Mode' is not NAME=VALUE" },
        { { "urn:a@=3" }, "'=3' is not NAME=VALUE" },
        { { "urn:a@" }, "'' is not NAME=VALUE" },
        { { "urn:a@Mode=3," }, "'' is not NAME=VALUE" },
        { { "urn:a@Mode=three" }, "'Mode=three' has no number" },
        { { "urn:a@Mode=" }, "'Mode=' has no number" },
        { { "@Mode=3" }, "names no plug-in URI" },
    };

    for (const auto& c : cases)
    {
        std::string joined;
        for (const auto& argument : c.arguments)
            joined += "[" + argument + "]";

        const auto parsed = parseBenchCommandLine (c.arguments);
        EXPECT_EQ (parsed.outcome, Outcome::error) << joined;
        EXPECT_NE (parsed.error.find (c.reason), std::string::npos) << joined << ": " << parsed.error;
    }
}
