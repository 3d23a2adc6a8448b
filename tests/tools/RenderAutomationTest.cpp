// --automate: parameter and tempo changes made while the audio plays.  A
// file that cannot be read stops the render with one line naming the file
// and the line; changes that will not sound as written are warned about; a
// change lands where the processor takes it (Mix at its very sample, the
// rest at the next block step), a Mode change starts the new mode from
// silence, a tempo change moves synced echoes, and the host block size
// changes not a bit of the result.

#include "RenderToolSupport.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int rate = 32000; // 1000 samples are 0.03125 s, a time a file can give exactly

/** Stereo, left and right apart (so that Width shows), never silent. */
juce::AudioBuffer<float> twoSines (int frames)
{
    juce::AudioBuffer<float> audio (2, frames);

    for (int i = 0; i < frames; ++i)
    {
        audio.setSample (0, i, 0.25f * std::sin ((float) i * 0.05f));
        audio.setSample (1, i, 0.25f * std::sin ((float) i * 0.083f));
    }

    return audio;
}

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

/** The first sample from `from` on at which two renders differ in either
    channel, bit for bit; -1 if none. */
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from = 0)
{
    for (int i = from; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
        for (int channel = 0; channel < 2; ++channel)
            if (! sameBits (a.getSample (channel, i), b.getSample (channel, i)))
                return i;

    return a.getNumSamples() == b.getNumSamples() ? -1 : std::min (a.getNumSamples(), b.getNumSamples());
}

class RenderAutomationTest : public RenderToolTest
{
protected:
    /** Renders in.wav with the automation text (none if empty) and these
        options; the output's audio, or empty with a failure. */
    juce::AudioBuffer<float> render (const std::string& automation, std::vector<std::string> options, const char* output = "out.wav")
    {
        std::vector<std::string> arguments { pathOf ("in.wav"), pathOf (output) };

        if (! automation.empty())
        {
            const auto file = folder.getChildFile ("changes.txt");
            EXPECT_TRUE (file.replaceWithData (automation.data(), automation.size()));
            arguments.insert (arguments.end(), { "--automate", file.getFullPathName().toStdString() });
        }

        arguments.insert (arguments.end(), options.begin(), options.end());
        const auto run = runRenderer (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.standardError;
        EXPECT_EQ (run.standardError, "");

        const auto contents = readWav (folder.getChildFile (output));
        EXPECT_TRUE (contents.readable);
        return contents.audio;
    }
};

//==============================================================================
/** An automation file and what the renderer says about it. */
struct AutomationCase
{
    const char* name;
    std::string text;
    std::vector<std::string> options;
    int exitCode;

    // stderr without the program's prefix, one entry a line; "{file}"
    // stands for the automation file's quoted path.
    std::vector<std::string> lines;
};

void PrintTo (const AutomationCase& automationCase, std::ostream* stream)
{
    *stream << automationCase.name;
}

const std::string hostValueOnly = ": the value must be a host value from 0 to 1 (write text Mix=... for one in the parameter's own unit)";
const std::string notATime = " is not a number of seconds from 0 on (expected SECONDS NAME=VALUE)";

const AutomationCase automationCases[] = {
    // Refused, with the line: nothing is rendered.
    { "UnknownParameter", "0.01 Loudness=0.5\n", {}, 1, { "{file}, line 1: unknown parameter 'Loudness' (see --help for the names; bpm=BPM changes the tempo)" } },
    { "HostValueAboveOne", "0.01 Mix=1.5\n", {}, 1, { "{file}, line 1: 'Mix=1.5'" + hostValueOnly } },
    { "PercentWithoutTheWordText", "0.01 Mix=50\n", {}, 1, { "{file}, line 1: 'Mix=50'" + hostValueOnly } },
    { "HostValueNotANumber", "0.01 Mix=half\n", {}, 1, { "{file}, line 1: 'Mix=half'" + hostValueOnly } },
    { "HostValueNotFinite", "0.01 Mix=nan\n", {}, 1, { "{file}, line 1: 'Mix=nan'" + hostValueOnly } },
    { "TextWithoutANumber", "0.01 text Delay_Ms=long\n", {}, 1, { "{file}, line 1: 'text Delay_Ms=long': the text holds no number" } },
    { "NegativeTime", "-0.5 Mix=1\n", {}, 1, { "{file}, line 1: the time '-0.5'" + notATime } },
    { "TimeWithAUnit", "2s Mix=1\n", {}, 1, { "{file}, line 1: the time '2s'" + notATime } },
    { "NoTime", "Mix=1\n", {}, 1, { "{file}, line 1: the time 'Mix=1'" + notATime } },
    { "TimeAlone", "0.5\n", {}, 1, { "{file}, line 1: a time and no change (expected SECONDS NAME=VALUE)" } },
    { "NoValue", "0.5 Mix\n", {}, 1, { "{file}, line 1: 'Mix': expected NAME=VALUE" } },
    { "TimesGoBack", "# fade in\n0.02 Mix=1\n\n0.01 Mix=0\n", {}, 1, { "{file}, line 4: the time 0.01 comes before the 0.02 of line 2: the times must not go back" } },
    { "AnErrorOnALaterLineOfAWindowsFile", "0.01 Mix=1\r\n0.02 Feedback=2\r\n", {}, 1, { "{file}, line 2: 'Feedback=2': the value must be a host value from 0 to 1 (write text Feedback=... for one in the "
                                                                                         "parameter's own unit)" } },
    { "ControlCharactersShownAsBytes", "0.01 Mix=\x1b[31m\xff\n", {}, 1, { "{file}, line 1: 'Mix=\\x1B[31m\\xFF'" + hostValueOnly } },
    { "Empty", "", {}, 1, { "{file} holds no changes (one a line: SECONDS NAME=VALUE, SECONDS text NAME=TEXT or SECONDS bpm=BPM)" } },
    { "OnlyComments", "# nothing yet\n\n   \t\n", {}, 1, { "{file} holds no changes (one a line: SECONDS NAME=VALUE, SECONDS text NAME=TEXT or SECONDS bpm=BPM)" } },
    { "TempoWithoutTransport", "0.01 bpm=90\n", {}, 1, { "{file}, line 1: 'bpm=90' changes the tempo of the transport, which runs only with --bpm: give the starting tempo with --bpm" } },
    { "TempoOutOfRange", "0.01 bpm=0\n", { "--bpm", "120" }, 1, { "{file}, line 1: 'bpm=0': the tempo must be a number from 1 to 999 beats per minute" } },
    { "TempoAsText", "0.01 text bpm=90\n", { "--bpm", "120" }, 1, { "{file}, line 1: 'text bpm=90': the tempo is a number of beats per minute, not a text: write bpm=BPM" } },

    // Rendered, with a warning for what will not sound as written.
    { "AfterTheEnd", "0.01 Mix=1\n0.125 Mix=0\n", {}, 0, { "warning: {file}, line 2: 'Mix=0' at 0.125 s falls on or after the end of the render, at 0.125 s (4000 frames): "
                                                           "it never applies" } },
    { "OneParameterTwiceAtOneSample", "0.01 Mix=0.5\n0.01 Feedback=0.2\n0.010001 Mix=0.25\n0.02 Mix=1\n", {}, 0, { "warning: {file}, line 3: 'Mix=0.25' falls on sample 320, as the change of Mix on line 1 does: both apply, in the file's order" } },
    { "TheTempoTwiceAtOneTime", "0.01 bpm=90\n0.01 bpm=100\n", { "--bpm", "120" }, 0, { "warning: {file}, line 2: 'bpm=100' falls on sample 320, as the change of the tempo on line 1 does: both apply, in the file's order" } },
    { "TextOutsideTheRange", "0.01 text Mix=150\n", {}, 0, { "warning: {file}, line 1: 'text Mix=150' is outside the range of Mix: limited to 100.0 %" } },
    { "ModeNamingNoMode", "0.01 Mode=0.5\n", {}, 0, { "warning: {file}, line 1: 'Mode=0.5' names no mode: set to Sagittarius (the fallback mode; its text reads \"Gemini\")" } },
    { "SyncedWithoutTransport", "0.01 text DelaySync=2\n0.02 text DelaySync=3\n", {}, 0, { "note: the delay is synced to the tempo (DelaySync Note, DelayNote 1/16) but no --bpm was given: rendering at 120 bpm" } },

    // Taken without a word: a byte order mark, comments, blanks of every
    // kind, Windows line ends, a typed text with its unit, a choice, a
    // tempo, a Clear.
    { "EverythingAFileMayHold", "\xEF\xBB\xBF# time  change\r\n0 Mix=0.25\r\n\t0.01\ttext HighCut = 5 kHz   # darker\n"
                                "0.01 text Mode=4\n0.02 bpm=90.5\n0.03 Clear=0\n0.1 text Width=-50 %",
      { "--bpm", "120" },
      0,
      {} },
};

class RenderAutomationFileTest : public RenderToolTest,
                                 public ::testing::WithParamInterface<AutomationCase>
{
};
} // namespace

TEST_P (RenderAutomationFileTest, IsReadOrRefusedWithTheLine)
{
    const auto& automationCase = GetParam();
    writeWavFloat (folder.getChildFile ("in.wav"), rate, twoSines (4000));
    // The framework removes a file that is to be replaced with no bytes.
    const auto file = folder.getChildFile ("changes.txt");
    ASSERT_TRUE (automationCase.text.empty() ? file.create().wasOk() : file.replaceWithData (automationCase.text.data(), automationCase.text.size()));

    std::vector<std::string> arguments { pathOf ("in.wav"), pathOf ("out.wav"), "--automate", pathOf ("changes.txt") };
    arguments.insert (arguments.end(), automationCase.options.begin(), automationCase.options.end());
    const auto run = runRenderer (arguments);

    EXPECT_EQ (run.exitCode, automationCase.exitCode);

    std::string expected;
    for (const auto& line : automationCase.lines)
        expected += "kestrune-render: " + juce::String (line).replace ("{file}", "'" + file.getFullPathName() + "'").toStdString() + "\n";

    EXPECT_EQ (run.standardError, expected);
    EXPECT_EQ (folder.getChildFile ("out.wav").existsAsFile(), automationCase.exitCode == 0) << "an output only from a render";
}

INSTANTIATE_TEST_SUITE_P (Cases, RenderAutomationFileTest, ::testing::ValuesIn (automationCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
namespace
{
/** A change at a time, and the sample from which the output must follow it. */
struct LandingCase
{
    const char* name;
    std::string before, after; // --set values of the parameter
    const char* time;
    int landsAt;
};

void PrintTo (const LandingCase& landingCase, std::ostream* stream)
{
    *stream << landingCase.name;
}

const LandingCase landingCases[] = {
    // 0.03124 s is sample 999.68: the nearest sample, not the one below.
    { "MixFromItsVerySample", "Mix=0", "Mix=1", "0.03124", 1000 },
    // Width is the output stage's: the block step after sample 1000 is at
    // 1024, and a change on a block step's own sample waits for the next.
    { "WidthFromTheNextBlockStep", "Width=1", "Width=0", "0.03125", 1024 },
    { "WidthOnABlockStepFromTheOneAfter", "Width=1", "Width=0", "0.032", 1056 },
};

class RenderAutomationLandingTest : public RenderAutomationTest,
                                    public ::testing::WithParamInterface<LandingCase>
{
};
} // namespace

TEST_P (RenderAutomationLandingTest, TheOutputFollowsTheChangeFromWhereTheProcessorTakesIt)
{
    // Neither Mix nor Width reaches into the network, so a render that
    // changes one is, bit for bit, the render with the value before up to
    // the sample it lands at and the one with the value after from there.
    const auto& landingCase = GetParam();
    writeWavFloat (folder.getChildFile ("in.wav"), rate, twoSines (2000));
    const std::vector<std::string> common { "--text", "Delay_Ms=10", "--text", "Feedback=60", "--set", "Mix=1" };

    const auto withSetting = [&] (const std::string& setting, const std::string& automation, const char* output) {
        auto options = common;
        options.insert (options.end(), { "--set", setting });
        return render (automation, options, output);
    };

    const auto before = withSetting (landingCase.before, "", "before.wav");
    const auto after = withSetting (landingCase.after, "", "after.wav");
    const auto changed = withSetting (landingCase.before, std::string (landingCase.time) + " " + landingCase.after + "\n", "changed.wav");

    EXPECT_EQ (firstDifference (before, after, landingCase.landsAt), landingCase.landsAt) << "the two settings differ there, to tell";
    EXPECT_EQ (firstDifference (changed, before), landingCase.landsAt);
    EXPECT_EQ (firstDifference (changed, after, landingCase.landsAt), -1);
}

INSTANTIATE_TEST_SUITE_P (Cases, RenderAutomationLandingTest, ::testing::ValuesIn (landingCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
TEST_F (RenderAutomationTest, AModeChangeEmptiesTheLinesAndTheNewModeStartsFromSilence)
{
    // Two bursts of sound; between them the mode changes while the first
    // still rings.  From the change on, the render is the one that ran the
    // new mode all along and was cleared at that sample: nothing of the
    // first burst is left, and the second plays in the new mode.
    constexpr int changeAt = 3010, secondBurst = 6000, frames = 10000;
    auto input = twoSines (frames);
    input.clear (0, 1600, secondBurst - 1600);
    input.clear (0, secondBurst + 1600, frames - secondBurst - 1600);
    input.clear (1, 1600, secondBurst - 1600);
    input.clear (1, secondBurst + 1600, frames - secondBurst - 1600);
    writeWavFloat (folder.getChildFile ("in.wav"), rate, input);

    const std::vector<std::string> wetRinging { "--set", "Mix=1", "--text", "Delay_Ms=10", "--text", "Feedback=90", "--text", "Density=50" };
    auto inNewMode = wetRinging;
    inNewMode.insert (inNewMode.end(), { "--text", "Mode=3" });

    const auto changed = render ("0.0940625 text Mode=3\n", wetRinging);
    const auto clearedInNewMode = render ("0.0940625 Clear=0\n", inNewMode, "reference.wav");

    // Silence: what the loops make of the tiny offset that keeps them out
    // of subnormal numbers, nothing more.
    ASSERT_EQ (changed.getNumSamples(), frames);
    EXPECT_GT (changed.getMagnitude (changeAt - 32, 32), 0.01f) << "the first burst still rang when the mode changed";
    EXPECT_LT (changed.getMagnitude (changeAt, secondBurst - changeAt), 1.0e-9f) << "silence after the change";
    EXPECT_GT (changed.getMagnitude (secondBurst, frames - secondBurst), 0.01f) << "the new mode plays the second burst";
    EXPECT_EQ (firstDifference (changed, clearedInNewMode, changeAt), -1);
}

TEST_F (RenderAutomationTest, ATempoChangeMovesTheSyncedEchoes)
{
    // Sixteenths at 120 bpm are 125 ms, at 60 bpm 250 ms; the delay glides
    // there in well under the 2.5 s before the second click.
    constexpr int clickRate = 8000, firstClick = 800, secondClick = 24000;
    juce::AudioBuffer<float> clicks (2, 28000);
    clicks.clear();

    for (const auto at : { firstClick, secondClick })
        for (int channel = 0; channel < 2; ++channel)
            clicks.setSample (channel, at, 1.0f);

    writeWavFloat (folder.getChildFile ("in.wav"), clickRate, clicks);
    const auto out = render ("0.5 bpm=60\n", { "--bpm", "120", "--text", "DelaySync=2", "--text", "DelayNote=2", "--text", "Mode=1",
                                               "--set", "Mix=1", "--text", "Feedback=0", "--text", "DelayWarp=0", "--text", "ModDepth=0" });

    const auto echoAfter = [&out] (int click) {
        for (int i = click; i < out.getNumSamples(); ++i)
            if (std::abs (out.getSample (0, i)) > 0.05f)
                return i - click;

        return -1;
    };

    // The read behind the delay starts a sample below it, and the wet path
    // is a block of 32 behind the dry.
    EXPECT_EQ (echoAfter (firstClick), 1000 + 1 + 32);
    EXPECT_NEAR (echoAfter (secondClick), 2000 + 1 + 32, 1);
}

TEST_F (RenderAutomationTest, EveryHostBlockSizeGivesTheSameBytes)
{
    // Changes of every kind at times that fall anywhere in a block of 32
    // and in every host block: the parts are cut at the same samples
    // whatever the host block, so nothing may differ.
    writeWavFloat (folder.getChildFile ("in.wav"), rate, twoSines (4000));
    const std::string automation = "0 text Delay_Ms=20\n"
                                   "0.003 Mix=0.8\n0.0031 text Feedback=85\n0.0047 text Density=70\n"
                                   "0.011 text Delay_Ms=35\n0.0112 text DelayWarp=40\n0.0113 text ModDepth=80\n0.0114 text ModRate=3\n"
                                   "0.0301 text HighCut=3k\n0.0302 text LowCut=200\n0.0333 text Width=-40\n"
                                   "0.05 Clear=0\n0.061 text Mode=6\n0.07 text DelaySync=3\n0.0733 bpm=150\n"
                                   "0.0901 bpm=75\n0.1 text Mode=2\n0.101 text DelaySync=1\n0.11 text Delay_Ms=7\n";

    const auto reference = render (automation, { "--bpm", "100" }, "block512.wav");
    ASSERT_EQ (reference.getNumSamples(), 4000);

    for (const auto* block : { "1", "31", "32", "100", "4096" })
    {
        const auto output = "block" + std::string (block) + ".wav";
        const auto audio = render (automation, { "--bpm", "100", "--block", block }, output.c_str());
        EXPECT_EQ (firstDifference (audio, reference), -1) << "--block " << block;

        juce::MemoryBlock bytes, expected;
        folder.getChildFile (output).loadFileAsData (bytes);
        folder.getChildFile ("block512.wav").loadFileAsData (expected);
        EXPECT_TRUE (bytes == expected) << "--block " << block;
    }
}
