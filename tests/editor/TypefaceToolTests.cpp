// The typeface tool (tools/typeface), built with KESTRUNE_BUILD_TYPEFACE_TOOL:
// it remakes the committed stream from the font file, and refuses what is
// not a font.

#include "resources/EmbeddedTypeface.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

using namespace kestrune;

namespace
{
juce::MemoryBlock committedStream()
{
    return { resources::embeddedTypeface, (size_t) resources::embeddedTypefaceSize };
}

struct ToolRun
{
    int exitCode;
    juce::String output;
};

ToolRun runTypefaceTool (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    juce::StringArray command { KESTRUNE_TYPEFACE_TOOL };
    command.addArray (arguments);
    if (! process.start (command))
        return { -1, "could not start " KESTRUNE_TYPEFACE_TOOL };
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return { (int) process.getExitCode(), output };
}
} // namespace

TEST (Typeface, ToolRebuildsTheCommittedStreamFromTheFontFile)
{
    ASSERT_TRUE (juce::File (KESTRUNE_SOURCE_FONT).existsAsFile())
        << KESTRUNE_SOURCE_FONT " is missing: scripts/install-deps.sh installs fonts-league-spartan";

    const auto output = juce::File::createTempFile (".bin");
    const auto run = runTypefaceTool ({ KESTRUNE_SOURCE_FONT, output.getFullPathName() });
    EXPECT_EQ (run.exitCode, 0) << run.output;

    juce::MemoryBlock rebuilt;
    output.loadFileAsData (rebuilt);
    output.deleteFile();
    EXPECT_TRUE (rebuilt == committedStream()) << "the committed stream is not what kestrune-typeface makes";
}

TEST (Typeface, ToolRefusesWhatIsNotAFont)
{
    const auto notAFont = juce::File::createTempFile (".otf");
    notAFont.replaceWithText ("OTTO, but not really a font");
    const auto output = juce::File::createTempFile (".bin");

    const struct
    {
        juce::StringArray arguments;
        juce::String message;
        int exitCode;
    } cases[] = {
        { { notAFont.getFullPathName(), output.getFullPathName() }, "not an OpenType or TrueType font", 1 },
        { { "/nonexistent/font.otf", output.getFullPathName() }, "cannot read", 1 },
        { { notAFont.getFullPathName() }, "usage:", 2 },
    };

    for (const auto& c : cases)
    {
        const auto run = runTypefaceTool (c.arguments);
        EXPECT_EQ (run.exitCode, c.exitCode) << run.output;
        EXPECT_TRUE (run.output.contains (c.message)) << run.output;
        EXPECT_FALSE (output.existsAsFile());
    }
    notAFont.deleteFile();
}
