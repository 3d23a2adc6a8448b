// A preset or state file that the processor would not load stops a render
// with one line that says what is wrong and where, before anything is
// written; a preset name the renderer was given loses what XML does not
// allow, and the user hears of it.

#include "RenderToolSupport.h"

#include "support/StateBlocks.h"

#include <algorithm>

namespace
{
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
    return bytes;
}

/** A file the test writes byte for byte: a preset, or a state block. */
struct BadFile
{
    const char* what;
    bool isState;
    std::string text;    // the preset's bytes, or the state block's text
    std::string problem; // what stderr says after "is not a ... preset: " (or state)
};

const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";

const BadFile badFiles[] = {
    { "an attribute given twice", false, header + "<KestruneNebulastride presetName=\"Twice\" Mix=\"0.1\"\r\n  Feedback=\"0.2\" Mix=\"0.9\"/>",
      "not well-formed XML at line 4, column 18: the attribute \"Mix\" is given a second time" },
    { "an overlong UTF-8 '/'", false, header + "<KestruneNebulastride presetName=\"AC\xc0\xaf"
                                               "DC\" Mix=\"0.1\"/>",
      "not UTF-8 at line 3, column 37: the byte C0 is no UTF-8 character" },
    { "a surrogate in UTF-8", false, header + "<KestruneNebulastride presetName=\"\xed\xa0\x80\"/>",
      "not UTF-8 at line 3, column 35: the byte ED is no UTF-8 character" },
    { "an escape character itself", false,
      header + "<KestruneNebulastride pluginVersion=\"1.0.0\" presetName=\"\x1b[31mred\" Mix=\"0.5\"/>",
      "not well-formed XML at line 3, column 57: U+001B is a character XML does not allow" },
    { "another plug-in's preset", false, header + "<OtherPlugin presetName=\"Theirs\" Mix=\"0.1\"/>",
      "its root element is <OtherPlugin>, not <KestruneNebulastride>" },
    { "a document type", false, header + "<!DOCTYPE KestruneNebulastride>\r\n<KestruneNebulastride Mix=\"0.1\"/>",
      "it declares a document type (at line 3, column 1)" },
    { "a preset cut short", false, header + "<KestruneNebulastride presetName=\"Cut\" Mix=\"0.1\">",
      "not well-formed XML at line 3, column 1: this element is never closed: the text ends inside it" },
    { "text instead of XML", false, "Mix=0.1, Feedback=0.9", "not well-formed XML at line 1, column 1: there is text before the first element" },
    { "a state of another plug-in", true, "<OtherPlugin Mix=\"0.3\"/>", "its root element is <OtherPlugin>, not <KestruneNebulastride>" },
    { "a state with an attribute given twice", true, "<KestruneNebulastride Mix=\"0.3\" Mix=\"0.4\" mixLock=\"0\"/>",
      "not well-formed XML at line 1, column 33: the attribute \"Mix\" is given a second time" },
    { "a state that is no UTF-8", true, "<KestruneNebulastride presetName=\"\xff\" mixLock=\"0\"/>",
      "not UTF-8 at line 1, column 35: the byte FF is no UTF-8 character" },
};

class RenderSettingsFileFaultsTest : public RenderToolTest,
                                     public ::testing::WithParamInterface<BadFile>
{
};

void PrintTo (const BadFile& badFile, std::ostream* stream)
{
    *stream << badFile.what;
}
} // namespace

TEST_P (RenderSettingsFileFaultsTest, IsRefusedWithWhatIsWrongAndWhereBeforeAnythingIsWritten)
{
    const auto& bad = GetParam();
    writeWav16 (folder.getChildFile ("in.wav"), 1, 44100, std::vector<int16_t> (300, 1000));
    ASSERT_TRUE (folder.getChildFile ("out.wav").replaceWithText ("an earlier render"));

    const auto file = folder.getChildFile (bad.isState ? "bad.state" : "bad.kpreset");
    const auto bytes = bad.isState ? kestrune::testing::binaryOf (bad.text) : juce::MemoryBlock (bad.text.data(), bad.text.size());
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    const auto before = { bytesOf (folder.getChildFile ("in.wav")), bytesOf (folder.getChildFile ("out.wav")), bytesOf (file) };
    const auto run = runRenderer ({ pathOf ("in.wav"), pathOf ("out.wav"), bad.isState ? "--state-in" : "--preset", pathOf (file.getFileName()) });

    EXPECT_EQ (run.exitCode, 1);
    EXPECT_EQ (run.standardError, "kestrune-render: '" + file.getFullPathName().toStdString()
                                      + (bad.isState ? "' is not a saved KestruneNebulastride state: " : "' is not a KestruneNebulastride preset: ")
                                      + bad.problem + "\n");
    EXPECT_EQ (run.standardOutput, "");

    const auto after = { bytesOf (folder.getChildFile ("in.wav")), bytesOf (folder.getChildFile ("out.wav")), bytesOf (file) };
    EXPECT_TRUE (std::equal (before.begin(), before.end(), after.begin())) << "an input or the earlier output changed";
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3) << "nothing else was written";
}

INSTANTIATE_TEST_SUITE_P (Files, RenderSettingsFileFaultsTest, ::testing::ValuesIn (badFiles));

TEST_F (RenderToolTest, APresetNameLosesWhatXmlDoesNotAllowAndTheUserHearsOfIt)
{
    // "\e[31m" colours a terminal; C0 AF is an overlong '/', FF no UTF-8 at
    // all.  The tab and the rest stay.
    const auto run = runRenderer ({ "--preset-name", "\x1b[31mred\tHall \xc0\xaf\xff"
                                                     "1",
                                    "--save-preset", pathOf ("red.kpreset"),
                                    "--state-out", pathOf ("red.state") });
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (run.standardError, "kestrune-render: warning: --preset-name: characters that a preset name cannot hold (control characters, "
                                  "or bytes that are no UTF-8 character) were left out: the name is '[31mred\tHall 1'\n");

    EXPECT_TRUE (folder.getChildFile ("red.kpreset").loadFileAsString().contains ("presetName=\"[31mred&#9;Hall 1\""));

    // Both files read back without a word.
    const auto again = runRenderer ({ "--state-in", pathOf ("red.state"), "--preset", pathOf ("red.kpreset"), "--save-preset", pathOf ("again.kpreset") });
    EXPECT_EQ (again.exitCode, 0);
    EXPECT_EQ (again.standardError, "");
    EXPECT_EQ (folder.getChildFile ("again.kpreset").loadFileAsString(), folder.getChildFile ("red.kpreset").loadFileAsString());

    // A name without such characters is taken without a word.
    const auto plain = runRenderer ({ "--preset-name", "Sp\xc3\xa4t \xf0\x9f\x8c\x99", "--save-preset", pathOf ("plain.kpreset") });
    EXPECT_EQ (plain.exitCode, 0);
    EXPECT_EQ (plain.standardError, "");
    EXPECT_TRUE (folder.getChildFile ("plain.kpreset").loadFileAsString().contains ("presetName=\"Sp&#228;t &#127769;\""));
}

TEST_F (RenderToolTest, AStateOrPresetSavedWithANameXmlCannotHoldStillLoads)
{
    // Version 1.0.0 wrote "--preset-name $'\e[31mred'" into states and
    // preset files as "&#27;[31mred": both still load, the name without the
    // escape, and what is saved from them holds only what XML allows.
    const auto element = R"(<KestruneNebulastride pluginVersion="1.0.0" presetName="&#27;[31mred" Mix="0.25" mixLock="0" uiWidth="820" uiHeight="435"/>)";
    const auto state = kestrune::testing::binaryOf (element);
    ASSERT_TRUE (folder.getChildFile ("old.state").replaceWithData (state.getData(), state.getSize()));
    ASSERT_TRUE (folder.getChildFile ("old.kpreset").replaceWithText (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n") + element));

    for (const auto* option : { "--state-in", "--preset" })
    {
        const auto source = juce::String (option) == "--preset" ? "old.kpreset" : "old.state";
        const auto run = runRenderer ({ option, pathOf (source), "--save-preset", pathOf ("saved.kpreset"), "--force" });
        EXPECT_EQ (run.exitCode, 0) << option << ": " << run.standardError;
        const auto saved = folder.getChildFile ("saved.kpreset").loadFileAsString();
        EXPECT_TRUE (saved.contains ("presetName=\"[31mred\" Mix=\"0.25\"")) << option << ": " << saved;
    }
}
