// docs/kestrune-render.1 and --help tell the same: they name the same
// options, so that neither can gain or lose one alone, and groff typesets
// the page without a warning.

#include "RenderToolSupport.h"

#include <regex>
#include <set>

namespace
{
const juce::File manPage (KESTRUNE_MAN_PAGE);

/** Every option named in a text: "--word-word" or "-h", standing alone. */
std::set<std::string> optionsIn (const std::string& text)
{
    static const std::regex option (R"((?:^|[\s\[("|,])(--[a-z][a-z-]*[a-z]|-h)(?=$|[\s\]),.;:"=]))");
    std::set<std::string> options;

    for (auto match = std::sregex_iterator (text.begin(), text.end(), option); match != std::sregex_iterator(); ++match)
        options.insert ((*match)[1].str());

    return options;
}

/** The page's text as a reader sees it: comments left out, the escapes of
    minus signs, fonts and zero-width breaks removed. */
std::string manPageText()
{
    juce::StringArray lines;
    lines.addLines (manPage.loadFileAsString());
    juce::String text;

    for (const auto& line : lines)
        if (! line.startsWith (".\\\""))
            text << line << "\n";

    return text.replace ("\\-", "-")
        .replace ("\\fB", "")
        .replace ("\\fI", "")
        .replace ("\\fR", "")
        .replace ("\\fP", "")
        .replace ("\\&", "")
        .toStdString();
}

std::string joined (const std::set<std::string>& names)
{
    std::string text;

    for (const auto& name : names)
        text += (text.empty() ? "" : " ") + name;

    return text;
}
} // namespace

TEST (RenderManPage, NamesTheSameOptionsAsTheHelp)
{
    ASSERT_TRUE (manPage.existsAsFile()) << manPage.getFullPathName();

    const auto help = runRenderer ({ "--help" });
    ASSERT_EQ (help.exitCode, 0);

    const auto helpOptions = optionsIn (help.standardOutput);
    const auto pageOptions = optionsIn (manPageText());

    // The parser's options, so that a pattern that matched nothing would show.
    for (const auto* option : { "--set", "--text", "--force", "--demo", "--help", "-h" })
        EXPECT_EQ (helpOptions.count (option), 1u) << option;

    EXPECT_EQ (joined (pageOptions), joined (helpOptions));
}

TEST (RenderManPage, TypesetsWithoutWarnings)
{
    const juce::File groff ("/usr/bin/groff");

    if (! groff.existsAsFile())
        GTEST_SKIP() << "groff is not installed (groff-base, which scripts/install-deps.sh installs)";

    // -ww turns on every warning; -z typesets without output.
    const auto run = runProgram (groff.getFullPathName().toStdString(),
                                 { "-man", "-Tutf8", "-ww", "-z", manPage.getFullPathName().toStdString() });
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (run.standardError, "");
}
