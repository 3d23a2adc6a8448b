// Preset files and clipboard text: what is written, what loading applies and
// in which order, and what changes nothing.

#include "presets/PresetClipboard.h"
#include "presets/PresetFiles.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
std::array<float, numParameters> valuesOf (KestruneNebulastride& processor)
{
    std::array<float, numParameters> values {};
    for (int index = 0; index < numParameters; ++index)
        values[(size_t) index] = processor.getParameter (index);
    return values;
}

/** Moves every value off its default (free delay, so Delay_Ms is kept). */
void configureEverything (KestruneNebulastride& processor)
{
    const float values[numParameters] = { 0.337f, 0.25f, 3.0f / 7.0f, 0.41f, 0.23f, 0.0f, 0.71f, 0.63f,
                                          0.83f, 0.07f, 0.61f, 0.29f, 0.17f, 5.0f / 24.0f, 0.9f, 0.1f, 0.2f, 0.3f };
    for (int index = 0; index < numParameters; ++index)
        processor.setParameter (index, values[index]);

    processor.setPresetName (juce::String::fromUTF8 (u8"Gl\u00e4serne Halle & \"Echo\""));
}

/** Records what the processor tells its host, as the format wrappers hear it. */
struct HostLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.add ("set " + juce::String (index)); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.add ("begin " + juce::String (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.add ("end " + juce::String (index)); }

    juce::StringArray gestureStarts() const
    {
        juce::StringArray starts;
        for (const auto& event : events)
            if (event.startsWith ("begin "))
                starts.add (event.fromFirstOccurrenceOf (" ", false, false));
        return starts;
    }

    juce::StringArray events;
};

class PresetFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kestrune-presets-" + juce::Uuid().toString());
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File fileWith (const juce::String& name, const juce::String& text)
    {
        const auto file = folder.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (text, false, false, "\r\n"));
        return file;
    }

    juce::File folder;
};
} // namespace

TEST_F (PresetFileTest, ASavedPresetLoadsBackEveryValueAndTheName)
{
    KestruneNebulastride source;
    configureEverything (source);
    const auto file = folder.getChildFile ("Glass.kpreset");
    ASSERT_TRUE (savePresetFile (source, file));

    KestruneNebulastride loaded;
    loadPresetFile (loaded, file);
    const auto a = valuesOf (source), b = valuesOf (loaded);
    EXPECT_EQ (std::memcmp (a.data(), b.data(), sizeof (a)), 0);
    EXPECT_EQ (loaded.getPresetName(), source.getPresetName());

    // The same through the clipboard text.
    KestruneNebulastride pasted;
    loadPresetFromText (pasted, getPresetAsText (source));
    const auto c = valuesOf (pasted);
    EXPECT_EQ (std::memcmp (a.data(), c.data(), sizeof (a)), 0);
    EXPECT_EQ (pasted.getPresetName(), source.getPresetName());
}

TEST_F (PresetFileTest, TheFileIsUtf8XmlWithTheHeaderCrLfAndWrappedLines)
{
    KestruneNebulastride processor;
    processor.setPresetName (juce::String::fromUTF8 (u8"Sp\u00e4t"));
    const auto file = folder.getChildFile ("Late.kpreset");
    ASSERT_TRUE (savePresetFile (processor, file));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1) << "every line ends in CR LF";

    // The framework's writer starts a new line for the next attribute once a
    // line has passed 60 columns, indented under the first attribute.
    const auto lines = juce::StringArray::fromLines (text.fromFirstOccurrenceOf ("<KestruneNebulastride", true, false).trimEnd());
    ASSERT_GT (lines.size(), 3);
    for (int i = 1; i < lines.size(); ++i)
    {
        EXPECT_TRUE (lines[i].startsWith (juce::String::repeatedString (" ", 22))) << lines[i];
        EXPECT_GT (lines[i - 1].length(), 60) << lines[i - 1];
    }

    KestruneNebulastride loaded;
    loadPresetFile (loaded, file);
    EXPECT_EQ (loaded.getPresetName(), juce::String::fromUTF8 (u8"Sp\u00e4t"));

    // No state-only attributes in a preset.
    for (const auto* stateOnly : { "mixLock", "uiWidth", "uiHeight" })
        EXPECT_FALSE (text.contains (stateOnly)) << stateOnly;
}

TEST_F (PresetFileTest, TheClipboardTextOfTheDefaultsIsOneLine)
{
    KestruneNebulastride processor;
    EXPECT_EQ (getPresetAsText (processor),
               juce::String ("<KestruneNebulastride pluginVersion=\"") + JucePlugin_VersionString
                   + "\" presetName=\"Default\" Mix=\"0.5\" DelaySync=\"0.25\" "
                     "DelayNote=\"0.2857142984867096\" Delay_Ms=\"0.5\" DelayWarp=\"0.0\" Clear=\"1.0\" Feedback=\"0.5\" "
                     "Density=\"0.0\" Width=\"1.0\" LowCut=\"0.0\" HighCut=\"1.0\" ModRate=\"0.2738341093063354\" "
                     "ModDepth=\"0.5\" Mode=\"0.0416666679084301\" Reserved1=\"0.0\" Reserved2=\"0.0\" Reserved3=\"0.0\" "
                     "Reserved4=\"0.0\"/>");
}

TEST_F (PresetFileTest, EverySetIsAGestureInTheOrderThatLetsSyncWin)
{
    KestruneNebulastride source;
    const auto file = folder.getChildFile ("Any.kpreset");
    ASSERT_TRUE (savePresetFile (source, file));

    // Delay_Ms before DelaySync and DelayNote, which push into Delay_Ms; the
    // rest in index order; each one even when its value does not change.
    juce::StringArray expected { "0", "3", "1", "3", "2", "3" };
    for (int index = delayWarpIndex; index < numParameters; ++index)
        expected.add (juce::String (index));

    KestruneNebulastride processor;
    HostLog log;
    processor.addListener (&log);
    loadPresetFile (processor, file);
    EXPECT_EQ (log.gestureStarts().joinIntoString (" "), expected.joinIntoString (" "));

    // With the mix lock on, Mix is neither set nor announced.
    log.events.clear();
    processor.setParameter (mixIndex, 0.2f);
    processor.setMixLock (true);
    loadPresetFromText (processor, getPresetAsText (source));
    expected.remove (0);
    EXPECT_EQ (log.gestureStarts().joinIntoString (" "), expected.joinIntoString (" "));
    EXPECT_FLOAT_EQ (processor.getParameter (mixIndex), 0.2f);
    processor.removeListener (&log);
}

TEST_F (PresetFileTest, ASyncedPresetTakesTheTempoNotItsStoredTime)
{
    auto processor = makePreparedProcessor();
    TempoPlayHead playHead (120.0);
    processor->setPlayHead (&playHead);
    processStereo (*processor, std::vector<float> (64), std::vector<float> (64), 64);

    loadPresetFromText (*processor, R"(<KestruneNebulastride presetName="Quarter" DelaySync="0.5" DelayNote="0.5714286" Delay_Ms="0.3"/>)");
    EXPECT_FLOAT_EQ (processor->getEngine().controls().getDelayTimeMs(), 500.0f);
    EXPECT_NEAR (processor->getParameter (delayMsIndex), 0.6733333f, 1.0e-6f);

    // In "Msec" the stored time stays.
    loadPresetFromText (*processor, R"(<KestruneNebulastride DelaySync="0.25" Delay_Ms="0.3"/>)");
    EXPECT_NEAR (processor->getParameter (delayMsIndex), 0.3f, 1.0e-6f);
    EXPECT_NEAR (processor->getEngine().controls().getDelayTimeMs(), 180.0f, 1.0e-3f);
    processor->setPlayHead (nullptr);
}

TEST_F (PresetFileTest, AFileLoadJumpsToTheNewDelayAndAPasteGlides)
{
    const auto preset = R"(<KestruneNebulastride DelaySync="0.25" Delay_Ms="0.9"/>)";
    const auto file = fileWith ("Long.kpreset", preset);

    for (const bool fromFile : { true, false })
    {
        SCOPED_TRACE (fromFile ? "file" : "paste");
        auto processor = makePreparedProcessor();
        processStereo (*processor, std::vector<float> (64), std::vector<float> (64), 64);

        if (fromFile)
            loadPresetFile (*processor, file);
        else
            loadPresetFromText (*processor, preset);

        processStereo (*processor, std::vector<float> (64), std::vector<float> (64), 64);
        const auto inside = processor->getEngine().inspect();
        const auto target = inside.coefficients.delayTarget.get();

        if (fromFile)
            EXPECT_EQ (inside.control.delay, target);
        else
            EXPECT_LT (inside.control.delay, 0.5f * target) << "the delay should still be gliding";
    }
}

TEST_F (PresetFileTest, MissingAttributesKeepTheirValuesButAreStillSent)
{
    KestruneNebulastride processor;
    processor.setParameter (feedbackIndex, 0.8f);
    processor.setPresetName ("Before");

    HostLog log;
    processor.addListener (&log);
    loadPresetFromText (processor, R"(<KestruneNebulastride Mix="0.25" Density="nan"/>)");
    processor.removeListener (&log);

    EXPECT_FLOAT_EQ (processor.getParameter (mixIndex), 0.25f);
    EXPECT_FLOAT_EQ (processor.getParameter (feedbackIndex), 0.8f);
    EXPECT_FLOAT_EQ (processor.getParameter (densityIndex), 0.0f) << "a value that is not a number counts as missing";
    EXPECT_EQ (processor.getPresetName(), "") << "a preset without a name has an empty one";
    EXPECT_EQ (log.gestureStarts().size(), numParameters + 2);
}

TEST_F (PresetFileTest, WhatIsNotAPresetOfOursChangesNothing)
{
    juce::String deep;
    for (int i = 0; i < 100000; ++i)
        deep << "<a>";

    const std::pair<const char*, juce::String> texts[] = {
        { "another plug-in's root tag", R"(<OtherPlugin presetName="Theirs" Mix="0.1"/>)" },
        { "our tag in other letters", R"(<kestrunenebulastride presetName="Case" Mix="0.1"/>)" },
        { "text that is not XML", "Mix=0.1, Feedback=0.9" },
        { "a preset cut short", R"(<KestruneNebulastride presetName="Cut" Mix="0.1")" },
        { "nesting that would overflow the parser", deep },
        { "empty text", "" },
    };

    for (const auto& [what, text] : texts)
    {
        SCOPED_TRACE (what);

        for (const bool fromFile : { true, false })
        {
            KestruneNebulastride processor;
            const auto before = valuesOf (processor);

            if (fromFile)
                loadPresetFile (processor, fileWith ("Bad.kpreset", text));
            else
                loadPresetFromText (processor, text);

            const auto after = valuesOf (processor);
            EXPECT_EQ (std::memcmp (before.data(), after.data(), sizeof (before)), 0) << (fromFile ? "file" : "text");
            EXPECT_EQ (processor.getPresetName(), "Default");
        }
    }

    // A real preset behind a megabyte of blanks is no preset file either.
    KestruneNebulastride processor;
    loadPresetFile (processor, fileWith ("Huge.kpreset", juce::String::repeatedString (" ", 1 << 20)
                                                             + R"(<KestruneNebulastride Mix="0.1"/>)"));
    loadPresetFile (processor, folder.getChildFile ("missing.kpreset"));
    loadPresetFile (processor, folder);
    loadPresetFile (processor, {});
    EXPECT_EQ (processor.getPresetName(), "Default");
    EXPECT_EQ (processor.getParameter (mixIndex), 0.5f);
}

TEST_F (PresetFileTest, AFailedSaveIsReportedAndLeavesNoFile)
{
    KestruneNebulastride processor;
    EXPECT_FALSE (savePresetFile (processor, folder.getChildFile ("no such folder").getChildFile ("A.kpreset")));
    // A folder is not a file, even an empty one (which a rename would replace).
    const auto emptyFolder = folder.getChildFile ("Empty.kpreset");
    ASSERT_TRUE (emptyFolder.createDirectory());
    EXPECT_FALSE (savePresetFile (processor, emptyFolder));
    EXPECT_TRUE (emptyFolder.isDirectory());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    // An existing preset is replaced.
    const auto file = fileWith ("Old.kpreset", "old");
    EXPECT_TRUE (savePresetFile (processor, file));
    EXPECT_TRUE (file.loadFileAsString().contains ("presetName=\"Default\""));
}

namespace
{
/** Whether an independent XML reader (libxml2's xmllint) takes the file. */
bool xmllintAccepts (const juce::File& file, juce::String& complaint)
{
    juce::ChildProcess xmllint;
    if (! xmllint.start (juce::StringArray { "xmllint", "--noout", file.getFullPathName() }, juce::ChildProcess::wantStdErr))
    {
        complaint = "xmllint (libxml2-utils) cannot be started";
        return false;
    }
    complaint = xmllint.readAllProcessOutput();
    return xmllint.waitForProcessToFinish (30000) && xmllint.getExitCode() == 0;
}

juce::String fromBytes (const std::string& bytes)
{
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}
} // namespace

TEST_F (PresetFileTest, PresetNamesKeepEveryCharacterXmlAllowsAndNoOther)
{
    // A name reaches the processor from the save dialog, the renderer's
    // --preset-name, a state, a preset or pasted text; whatever it held,
    // the preset file it is saved in must be XML that any reader takes.
    struct Case
    {
        const char* what;
        std::string given, kept;
    };

    const Case cases[] = {
        { "a terminal colour code", "\x1b[31mred\x1b[0m", "[31mred[0m" },
        { "control characters", std::string ("a\x01\x08\x0b\x0c\x0e\x1f"
                                             "b"),
          "ab" },
        { "a lone surrogate in UTF-8", "a\xed\xa0\x80"
                                       "b",
          "ab" },
        { "an overlong '/'", "a\xc0\xaf"
                             "b",
          "ab" },
        { "a code point beyond Unicode", "x\xf4\x90\x80\x80y", "xy" },
        { "bytes that are no UTF-8", "Caf\xe9 \xff\xfe", "Caf " },
        { "the two non-characters", "u\xef\xbf\xbe\xef\xbf\xbfv", "uv" },
        { "tabs, line ends and every other character", "Tab\there\nCR\r \x7f \xc2\x85 Sp\xc3\xa4t \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf",
          "Tab\there\nCR\r \x7f \xc2\x85 Sp\xc3\xa4t \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KestruneNebulastride source;
        source.setPresetName (fromBytes (c.given));
        EXPECT_EQ (std::string (source.getPresetName().toRawUTF8()), c.kept);

        const auto file = folder.getChildFile ("Named.kpreset");
        ASSERT_TRUE (savePresetFile (source, file));
        juce::String complaint;
        EXPECT_TRUE (xmllintAccepts (file, complaint)) << complaint;

        // Every way back gives the name as it was kept.
        KestruneNebulastride fromFile, fromText, fromState;
        loadPresetFile (fromFile, file);
        loadPresetFromText (fromText, getPresetAsText (source));
        juce::MemoryBlock state;
        source.getStateInformation (state);
        fromState.setStateInformation (state.getData(), (int) state.getSize());

        for (auto* restored : { &fromFile, &fromText, &fromState })
            EXPECT_EQ (std::string (restored->getPresetName().toRawUTF8()), c.kept);
    }
}

TEST_F (PresetFileTest, AFullDiskLeavesTheEarlierPresetAsItWas)
{
    // A file system of 64 KiB, filled up: a write may then take part of its
    // bytes and report no error (the framework's file stream let that pass
    // and renamed the short file over the user's preset).
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system to fill up needs root";

    const auto disk = folder.getChildFile ("disk");
    ASSERT_TRUE (disk.createDirectory());
    const auto diskPath = disk.getFullPathName().toStdString();

    if (::mount ("tmpfs", diskPath.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror (errno);

    struct Unmount
    {
        std::string path;
        ~Unmount() { ::umount2 (path.c_str(), MNT_DETACH); }
    } unmount { diskPath };

    KestruneNebulastride owner;
    owner.setPresetName ("Mine");
    const auto preset = disk.getChildFile ("Mine.kpreset");
    ASSERT_TRUE (savePresetFile (owner, preset));
    const auto earlier = preset.loadFileAsString();

    // Everything else the disk holds goes to a filler file.
    const auto fillerPath = disk.getChildFile ("filler").getFullPathName().toStdString();
    const auto filler = ::open (fillerPath.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE (filler, 0);
    const std::vector<char> page (4096, 'f');
    off_t filled = 0;
    while (::write (filler, page.data(), page.size()) == (ssize_t) page.size())
        filled += (off_t) page.size();

    // A long name makes the preset longer than the page that may be left.
    KestruneNebulastride processor;
    processor.setPresetName (juce::String::repeatedString ("x", 6000));

    for (const bool onePageLeft : { false, true })
    {
        SCOPED_TRACE (onePageLeft ? "one page left" : "the disk full");
        ASSERT_EQ (::ftruncate (filler, onePageLeft ? filled - (off_t) page.size() : filled), 0);

        EXPECT_FALSE (savePresetFile (processor, preset));
        EXPECT_EQ (preset.loadFileAsString(), earlier);
        EXPECT_EQ (disk.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 2);
        EXPECT_EQ (disk.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2) << "no temporary file is left";
    }

    ::close (filler);
}
