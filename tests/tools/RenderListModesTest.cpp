// --list-modes prints the mode table for scripts: one line per mode, choice
// number, host value, name and golden file, separated by tabs.  The lines
// must be the table's rows, and the number and host value on each must be
// the ones the processor itself shows for that mode in --help.

#include "RenderToolSupport.h"

#include "engine/modes/ModeTable.h"

#include <cstdlib>

TEST_F (RenderToolTest, ListModesPrintsEveryRowOfTheModeTableWithTheValuesThatSelectIt)
{
    const auto run = runRenderer ({ "--list-modes" });
    ASSERT_EQ (run.exitCode, 0) << run.standardError;
    EXPECT_TRUE (run.standardError.empty()) << run.standardError;

    juce::StringArray lines;
    lines.addLines (run.standardOutput);
    lines.removeEmptyStrings (false);
    ASSERT_EQ (lines.size(), kestrune::numModes) << run.standardOutput;

    // --help lists each choice as "number text (host value)", worked out by
    // the processor from the parameter's own range and display text.
    const auto help = runRenderer ({ "--help" });
    ASSERT_EQ (help.exitCode, 0) << help.standardError;
    const juce::String helpText (help.standardOutput);

    for (int mode = 0; mode < kestrune::numModes; ++mode)
    {
        const auto& row = kestrune::modeTable[mode];
        SCOPED_TRACE (row.name);
        juce::StringArray fields;
        fields.addTokens (lines[mode], "\t", "");
        ASSERT_EQ (fields.size(), 4) << lines[mode];

        EXPECT_EQ (fields[0], juce::String (mode + 1));
        EXPECT_EQ (std::strtof (fields[1].toRawUTF8(), nullptr), kestrune::modeHostValue (mode)) << fields[1];
        EXPECT_EQ (fields[2], row.name);
        EXPECT_EQ (fields[3], row.goldenFile);
        EXPECT_TRUE (helpText.contains (fields[0] + " " + fields[2] + " (" + fields[1] + ")"))
            << fields[0] + " " + fields[2] + " (" + fields[1] + ") is not in --help";
    }
}
