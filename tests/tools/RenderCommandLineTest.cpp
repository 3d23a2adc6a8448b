// Wrong command lines and unusable files: kestrune-render must say what is
// wrong in one line on stderr, exit non-zero and leave nothing behind.

#include "RenderToolSupport.h"
#include "presets/PresetFiles.h"

#include <algorithm>
#include <map>
#include <regex>

#include <sys/stat.h>

namespace
{
constexpr int usageError = 2;  // the command line itself is wrong
constexpr int renderError = 1; // a file cannot be read or written

struct BadCommandLine
{
    const char* name;

    // "{dir}" stands for the test's folder, "{locked}" for a folder in it
    // that no file can be created in, "{immutable}" for an immutable file.
    std::vector<std::string> arguments;
    int exitCode;
    const char* reason = ""; // a part of the message, where the exit code alone could come from another refusal
};

void PrintTo (const BadCommandLine& badCase, std::ostream* stream)
{
    *stream << badCase.name;
}

const std::string in = "{dir}/in.wav";
const std::string out = "{dir}/out.wav";

const BadCommandLine badCommandLines[] = {
    { "NoArguments", {}, usageError },
    { "OnlyTheInput", { in }, usageError },
    { "ThreeFiles", { in, out, "{dir}/more.wav" }, usageError },
    { "UnknownOption", { in, out, "--louder" }, usageError },
    { "UnknownParameterInSet", { in, out, "--set", "Loudness=0.5" }, usageError },
    { "UnknownParameterInText", { in, out, "--text", "Delay=750" }, usageError },
    { "SetAboveOne", { in, out, "--set", "Mix=1.5" }, usageError },
    { "SetBelowZero", { in, out, "--set", "Mix=-0.1" }, usageError },
    { "SetWithTrailingText", { in, out, "--set", "Mix=0.5x" }, usageError },
    { "SetNotANumber", { in, out, "--set", "Mix=nan" }, usageError },
    { "SetInfinite", { in, out, "--set", "Feedback=inf" }, usageError },
    { "SetHexadecimal", { in, out, "--set", "Feedback=0x0.8p0" }, usageError },
    { "SetEmptyValue", { in, out, "--set", "Mix=" }, usageError },
    { "SetWithoutValue", { in, out, "--set", "Mix" }, usageError },
    { "SetMissing", { in, out, "--set" }, usageError },
    { "TextWithoutNumber", { in, out, "--text", "Delay_Ms=long" }, usageError },
    { "BlockZero", { in, out, "--block", "0" }, usageError },
    { "BlockFraction", { in, out, "--block", "1.5" }, usageError },
    { "BlockTooLarge", { in, out, "--block", "65537" }, usageError },
    { "BlockMissing", { in, out, "--block" }, usageError },
    { "TailNegative", { in, out, "--tail", "-1" }, usageError },
    { "TailInfinite", { in, out, "--tail", "inf" }, usageError },
    { "TailWithUnit", { in, out, "--tail", "2s" }, usageError },
    { "TailTooLong", { in, out, "--tail", "3601" }, usageError },
    { "BpmMissing", { in, out, "--bpm" }, usageError },
    { "BpmZero", { in, out, "--bpm", "0" }, usageError },
    { "BpmNotANumber", { in, out, "--bpm", "fast" }, usageError },
    { "StateInMissingFile", { in, out, "--state-in" }, usageError },
    { "StateInTwice", { in, out, "--state-in", "{dir}/a.state", "--state-in", "{dir}/b.state" }, usageError },
    { "StateOutTwice", { "--state-out", "{dir}/a.state", "--state-out", "{dir}/b.state" }, usageError },
    { "StateInWithoutAnythingToDo", { "--state-in", "{dir}/text.wav" }, usageError },
    { "BpmWithoutAudio", { "--bpm", "120", "--state-out", "{dir}/a.state" }, usageError },
    { "StateInMissing", { in, out, "--state-in", "{dir}/missing.state" }, renderError },
    { "StateInNotAState", { in, out, "--state-in", "{dir}/text.wav" }, renderError },
    { "StateInAFolder", { "--state-in", "{dir}/folder", "--state-out", "{dir}/a.state" }, renderError },
    { "StateOutFolderMissing", { "--set", "Mix=0.2", "--state-out", "{dir}/missing/a.state" }, renderError },
    { "StateOutIsAFolder", { "--state-out", "{dir}/folder" }, renderError },
    { "PresetMissingFile", { in, out, "--preset" }, usageError },
    { "PresetNameTwice", { "--preset-name", "A", "--preset-name", "B", "--save-preset", "{dir}/a.kpreset" }, usageError },
    { "SavePresetTwice", { "--save-preset", "{dir}/a.kpreset", "--save-preset", "{dir}/b.kpreset" }, usageError },
    { "PresetMissing", { in, out, "--preset", "{dir}/missing.kpreset" }, renderError },
    { "PresetNotAPreset", { in, out, "--preset", "{dir}/text.wav" }, renderError },
    { "SavePresetFolderMissing", { "--save-preset", "{dir}/missing/a.kpreset" }, renderError },
    { "SavePresetIsAFolder", { "--save-preset", "{dir}/folder" }, renderError },
    { "DemoWithoutFolder", { "--demo" }, usageError },
    { "DemoWithFiles", { "--demo", "{dir}/demo", in }, usageError },
    { "InputMissing", { "{dir}/missing.wav", out }, renderError },
    { "InputNotAWav", { "{dir}/text.wav", out }, renderError },
    { "InputEightBit", { "{dir}/eight-bit.wav", out }, renderError },
    { "InputThreeChannels", { "{dir}/three-channels.wav", out }, renderError },
    { "InputSixtyFourBitInteger", { "{dir}/64-bit-integer.wav", out }, renderError },
    { "InputIsAFolder", { "{dir}/folder", out }, renderError },
    { "OutputIsTheInput", { in, in }, renderError },
    { "OutputIsTheInputByAnotherPath", { in, "{dir}/folder/../in.wav" }, renderError },
    { "OutputIsALinkToTheInput", { in, "{dir}/link.wav" }, renderError },
    { "OutputFolderMissing", { in, "{dir}/missing/out.wav" }, renderError },
    { "OutputIsAFolder", { in, "{dir}/folder" }, renderError },
    // Every output place is checked before the render: no OUT.wav is left
    // behind when a settings file cannot be written after it.
    { "RenderWithStateOutFolderMissing", { in, out, "--state-out", "{dir}/missing/a.state" }, renderError },
    { "RenderWithStateOutIsAFolder", { in, out, "--state-out", "{dir}/folder" }, renderError },
    { "RenderWithSavePresetFolderMissing", { in, out, "--save-preset", "{dir}/missing/a.kpreset" }, renderError },
    { "RenderWithSavePresetIsAFolder", { in, out, "--save-preset", "{dir}/folder" }, renderError },
    { "StateOutFolderMissingBesidesSavePreset", { "--save-preset", "{dir}/a.kpreset", "--state-out", "{dir}/missing/a.state" }, renderError },
    { "OutputInLockedFolder", { in, "{locked}/out.wav" }, renderError },
    { "RenderWithStateOutInLockedFolder", { in, out, "--state-out", "{locked}/a.state" }, renderError },
    { "RenderWithSavePresetInLockedFolder", { in, out, "--save-preset", "{locked}/a.kpreset" }, renderError },
    { "SavePresetInLockedFolderBesidesStateOut", { "--state-out", "{dir}/a.state", "--save-preset", "{locked}/a.kpreset" }, renderError },
    // A read-only file is kept unless --force is given; an immutable one
    // cannot be replaced even then.
    { "OutputReadOnly", { in, "{dir}/kept.wav" }, renderError },
    { "RenderWithStateOutReadOnly", { in, out, "--state-out", "{dir}/kept.state" }, renderError },
    { "RenderWithSavePresetReadOnly", { in, out, "--save-preset", "{dir}/kept.kpreset" }, renderError },
    { "StateOutReadOnlyWithoutAudio", { "--set", "Mix=0.2", "--state-out", "{dir}/kept.state" }, renderError },
    { "SavePresetReadOnlyWithoutAudio", { "--set", "Mix=0.2", "--save-preset", "{dir}/kept.kpreset" }, renderError },
    { "OutputImmutableWithForce", { in, "{immutable}", "--force" }, renderError },
    { "RenderWithStateOutImmutableWithForce", { in, out, "--state-out", "{immutable}", "--force" }, renderError },
    { "InputIsStandardInput", { "-", out }, usageError, "the input cannot be '-'" },
    { "TwoOutputsOnStandardOutput", { in, "-", "--state-out", "-" }, usageError, "only one output can go to standard output" },
    { "SettingsFilesBothOnStandardOutput", { "--state-out", "-", "--save-preset", "-" }, usageError, "only one output can go to standard output" },
    { "ListPresetsWithFiles", { "--list-presets", in, out }, usageError, "--list-presets takes no other arguments" },
    { "ListPresetsWithSettings", { "--list-presets", "--set", "Mix=0.5" }, usageError, "--list-presets takes no other arguments" },
    { "ListModesWithFiles", { "--list-modes", in, out }, usageError, "--list-modes takes no other arguments" },
    { "ListModesWithSettings", { "--text", "Mode=2", "--list-modes" }, usageError, "--list-modes takes no other arguments" },
    { "ListModesWithListPresets", { "--list-modes", "--list-presets" }, usageError, "takes no other arguments" },
    { "ListModesTwice", { "--list-modes", "--list-modes" }, usageError },
    { "OutputIsALoopOfLinks", { in, "{dir}/loop-a" }, renderError, "symbolic links go round in a loop" },
    { "ForceTwice", { in, out, "--force", "--force" }, usageError },
    { "ForceWithDemo", { "--demo", "{dir}/demo", "--force" }, usageError },
    { "AutomateWithoutFile", { in, out, "--automate" }, usageError, "--automate needs a file name" },
    { "AutomateTwice", { in, out, "--automate", "{dir}/a.txt", "--automate", "{dir}/b.txt" }, usageError, "--automate is given more than once" },
    { "AutomateWithoutAudio", { "--automate", "{dir}/a.txt", "--state-out", "{dir}/a.state" }, usageError, "--automate needs the input and output WAV files" },
    { "AutomateWithDemo", { "--demo", "{dir}/demo", "--automate", "{dir}/a.txt" }, usageError },
    { "AutomationMissing", { in, out, "--automate", "{dir}/missing.txt" }, renderError, "cannot read the automation '" },
    { "AutomationNotText", { in, out, "--automate", "{dir}/in.wav" }, renderError, "in.wav', line 1: the time " },
};

class RenderCommandLineTest : public RenderToolTest,
                              public ::testing::WithParamInterface<BadCommandLine>
{
protected:
    void SetUp() override
    {
        RenderToolTest::SetUp();

        std::vector<int16_t> ramp;

        for (int i = 0; i < 4410; ++i)
            ramp.push_back ((int16_t) ((i % 200) * 100 - 10000));

        writeWav16 (folder.getChildFile ("in.wav"), 1, 44100, ramp);
        writeRawWav (folder.getChildFile ("eight-bit.wav"), 1, 1, 44100, 8, std::vector<uint8_t> (441, 128));
        writeRawWav (folder.getChildFile ("three-channels.wav"), 1, 3, 44100, 16, std::vector<uint8_t> (6 * 441, 0));
        writeRawWav (folder.getChildFile ("64-bit-integer.wav"), 1, 1, 44100, 64, std::vector<uint8_t> (8 * 441, 0));
        ASSERT_TRUE (folder.getChildFile ("text.wav").replaceWithText ("RIFF? no, just text\n"));
        ASSERT_TRUE (folder.getChildFile ("folder").createDirectory());
        ASSERT_TRUE (folder.getChildFile ("in.wav").createSymbolicLink (folder.getChildFile ("link.wav"), true));
        ASSERT_TRUE (folder.getChildFile ("loop-b").createSymbolicLink (folder.getChildFile ("loop-a"), true));
        ASSERT_TRUE (folder.getChildFile ("loop-a").createSymbolicLink (folder.getChildFile ("loop-b"), true));

        // Read-only by their permission bits, which stop root as well here.
        for (const auto* name : { "kept.wav", "kept.state", "kept.kpreset" })
        {
            const auto kept = folder.getChildFile (name);
            ASSERT_TRUE (kept.replaceWithText (juce::String ("to be kept: ") + name));
            ASSERT_EQ (chmod (kept.getFullPathName().toRawUTF8(), 0444), 0);
        }

        const auto locked = folder.getChildFile ("locked");
        ASSERT_TRUE (locked.createDirectory());
        lockedAvailable = makeFolderUnwritable (locked);

        const auto immutable = folder.getChildFile ("immutable");
        ASSERT_TRUE (immutable.replaceWithText ("to be kept"));
        immutableAvailable = setImmutable (immutable, true);

        contentsBefore = contentsOfFolder();
        filesBefore = listFolder();
    }

    /** Every file's bytes, by its path in the folder. */
    std::map<juce::String, juce::MemoryBlock> contentsOfFolder() const
    {
        std::map<juce::String, juce::MemoryBlock> contents;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
            entry.getFile().loadFileAsData (contents[entry.getFile().getRelativePathFrom (folder)]);

        return contents;
    }

    /** Every name in the folder, hidden temporary files included. */
    juce::StringArray listFolder() const
    {
        juce::StringArray names;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getRelativePathFrom (folder));

        names.sort (false);
        return names;
    }

    std::vector<std::string> expand (const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> expanded;

        for (const auto& argument : arguments)
            expanded.push_back (juce::String (argument)
                                    .replace ("{locked}", "{dir}/locked")
                                    .replace ("{immutable}", "{dir}/immutable")
                                    .replace ("{dir}", folder.getFullPathName())
                                    .toStdString());

        return expanded;
    }

    static bool mentions (const std::vector<std::string>& arguments, const std::string& placeholder)
    {
        return std::any_of (arguments.begin(), arguments.end(),
                            [&] (const std::string& argument) { return argument.find (placeholder) != std::string::npos; });
    }

    std::map<juce::String, juce::MemoryBlock> contentsBefore;
    juce::StringArray filesBefore;
    bool lockedAvailable = false, immutableAvailable = false;
};
} // namespace

TEST_P (RenderCommandLineTest, FailsWithOneLineAndLeavesNothingBehind)
{
    const auto& badCase = GetParam();

    if (mentions (badCase.arguments, "{locked}") && ! lockedAvailable)
        GTEST_SKIP() << "root cannot set the immutable attribute on this file system, and nothing else keeps root out of a folder";

    if (mentions (badCase.arguments, "{immutable}") && ! immutableAvailable)
        GTEST_SKIP() << "only root (CAP_LINUX_IMMUTABLE) can make a file immutable, on a file system that has the attribute";

    const auto run = runRenderer (expand (badCase.arguments));

    EXPECT_EQ (run.exitCode, badCase.exitCode) << run.standardError;

    // One line: the prefix, the reason, one newline at the end.
    const auto& message = run.standardError;
    ASSERT_FALSE (message.empty());
    EXPECT_EQ (message.rfind ("kestrune-render: ", 0), 0u) << message;
    EXPECT_EQ (std::count (message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_EQ (message.back(), '\n') << message;
    EXPECT_NE (message.find (badCase.reason), std::string::npos) << message;

    EXPECT_EQ (listFolder().joinIntoString (" "), filesBefore.joinIntoString (" "));

    // By size first: a link in a loop reads as no bytes, and the framework's
    // comparison of two empty blocks hands memcmp null pointers.
    for (const auto& [name, bytes] : contentsOfFolder())
        EXPECT_TRUE (bytes.getSize() == contentsBefore[name].getSize() && (bytes.isEmpty() || bytes == contentsBefore[name]))
            << name << " was changed";
}

INSTANTIATE_TEST_SUITE_P (BadCommandLines, RenderCommandLineTest, ::testing::ValuesIn (badCommandLines),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (RenderToolTest, HelpListsEveryParameterAndExitsCleanly)
{
    const auto run = runRenderer ({ "--help" });

    EXPECT_EQ (run.exitCode, 0);
    EXPECT_TRUE (run.standardError.empty()) << run.standardError;

    KestruneNebulastride processor;

    for (int i = 0; i < processor.getNumParameters(); ++i)
        EXPECT_NE (run.standardOutput.find ("\n  " + processor.getParameterName (i).toStdString() + " "), std::string::npos)
            << processor.getParameterName (i);

    for (const auto* option : { "--set", "--text", "--block", "--bpm", "--tail", "--automate", "--state-in", "--state-out",
                                "--preset", "--preset-name", "--save-preset", "--force", "--demo" })
        EXPECT_NE (run.standardOutput.find (option), std::string::npos) << option;

    // Every input format the renderer reads is named.
    for (const auto* format : { "16-, 24- or", "32-bit integer", "32- or 64-bit float", "RF64", "extensible" })
        EXPECT_NE (run.standardOutput.find (format), std::string::npos) << format;
}

TEST_F (RenderToolTest, HelpExamplesOfTypedUnitsHold)
{
    // The help shows what a unit after the number does ("--text HighCut=5k
    // is 5000 Hz"); each such example is applied and its value checked.
    const auto help = runRenderer ({ "--help" }).standardOutput;
    const std::regex example (R"(--text\s+(\w+)=(\S+)\s+is\s+([0-9.]+)\s+(ms|Hz))");
    int examples = 0;

    for (auto match = std::sregex_iterator (help.begin(), help.end(), example); match != std::sregex_iterator(); ++match)
    {
        const auto name = (*match)[1].str(), typed = (*match)[2].str();
        const auto expected = std::stof ((*match)[3].str());
        SCOPED_TRACE ("--text " + name + "=" + typed);
        ++examples;

        const auto preset = pathOf ("example.kpreset");
        const auto run = runRenderer ({ "--text", name + "=" + typed, "--save-preset", preset });
        ASSERT_EQ (run.exitCode, 0) << run.standardError;

        KestruneNebulastride loaded;
        loadPresetFile (loaded, juce::File (preset));
        EXPECT_NEAR (loaded.getRealValue (parameterIndex (loaded, name)), expected, expected * 1.0e-5f);
    }

    EXPECT_GE (examples, 2) << "the help shows a frequency and a time with their units";
}
