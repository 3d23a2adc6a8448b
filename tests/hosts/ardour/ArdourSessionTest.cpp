// The built plug-ins in a stock host that no one here wrote: Debian's Ardour 7,
// headless, with its dummy audio backend.  A session records a take, the
// plug-in goes on the track, parameters are set through Ardour's own
// controls, the track is bounced, the session is saved and opened again.

#include "ArdourSession.h"
#include "RendererRun.h"

#include "support/AudioCompare.h"

#include <gtest/gtest.h>

#include <cstdio>

using kestrune::testing::exactText;
using kestrune::testing::rms;

namespace
{
struct Setting
{
    const char* id;
    float normalized;
};

// ModDepth 0 keeps the delay lines still: the plug-in in Ardour runs on in
// real time between the steps, so its modulation would be at another phase
// than in a fresh renderer.  Everything else shapes the sound audibly.
const Setting settings[] = {
    { "ModDepth", 0.0f },
    { "Mix", 0.8f },
    { "Feedback", 0.7f },
    { "Density", 0.5f },
    { "HighCut", 0.6f },
    { "Width", 0.7f },
};

// -100 dB relative to the signal.
constexpr double tolerance = 1.0e-5;


/** RMS of the difference over the RMS of the reference. */
double relativeDifference (const juce::AudioBuffer<float>& audio, const juce::AudioBuffer<float>& reference)
{
    if (audio.getNumChannels() != reference.getNumChannels() || audio.getNumSamples() != reference.getNumSamples())
        return 1.0e9;

    juce::AudioBuffer<float> difference (audio);

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        difference.addFrom (channel, 0, reference, channel, 0, reference.getNumSamples(), -1.0f);

    return rms (difference) / rms (reference);
}


class ArdourSessionTest : public ::testing::TestWithParam<HostFormat>
{
protected:
    void SetUp() override
    {
        const auto problem = home.installBuiltPlugins();
        ASSERT_TRUE (problem.isEmpty()) << problem;
        session = home.getFolder().getChildFile ("session");
    }

    /** The audio of a "take" or "bounce" line the script printed. */
    juce::AudioBuffer<float> audioOf (const ArdourHome::ScriptRun& run, const juce::String& kind, const juce::String& name = {})
    {
        for (const auto& [first, words] : run.lines)
        {
            if (first != kind)
                continue;

            if (kind == "take" && words.size() == 3)
                return readStereoPair (words[1], words[2]);

            if (kind == "bounce" && words.size() == 3 && words[0] == name)
                return readStereoPair (words[1], words[2]);
        }

        ADD_FAILURE() << "no " << kind << " " << name << " in:\n"
                      << run.output;
        return {};
    }

    /** What kestrune-render makes of the input with the same settings. */
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input)
    {
        const auto in = home.getFolder().getChildFile ("input.wav");
        const auto out = home.getFolder().getChildFile ("rendered.wav");
        EXPECT_TRUE (writeFloatWav (in, input, 48000.0));

        juce::StringArray arguments { in.getFullPathName(), out.getFullPathName() };

        for (const auto& setting : settings)
            arguments.addArray ({ "--set", juce::String (setting.id) + "=" + exactText (setting.normalized) });

        const auto run = runRenderer (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return readWav (out);
    }

    ArdourHome home;
    juce::File session;
};

TEST_P (ArdourSessionTest, PlaysSetsParametersAndRestoresTheSession)
{
    const auto format = formatName (GetParam());

    const auto recorded = home.runScript ("record-input.lua", { session.getFullPathName() });
    ASSERT_EQ (recorded.exitCode, 0) << recorded.output;
    const auto take = audioOf (recorded, "take");
    ASSERT_EQ (take.getNumChannels(), 2);
    ASSERT_GT (take.getMagnitude (0, take.getNumSamples()), 0.5f) << "the take is silent";

    juce::StringArray arguments { session.getFullPathName(), format };
    for (const auto& setting : settings)
        arguments.add (juce::String (setting.id) + "=" + exactText (setting.normalized));

    const auto inserted = home.runScript ("insert-and-bounce.lua", arguments);
    ASSERT_EQ (inserted.exitCode, 0) << inserted.output;
    ASSERT_EQ (inserted.lines.count ("plugin"), 1u) << inserted.output;
    EXPECT_EQ (inserted.lines.find ("plugin")->second.joinIntoString (" "), "KestruneNebulastride true");

    // What the plug-in receives is the bare track as Ardour plays it, the
    // take with the region's short fade-in applied: the "dry" bounce.
    const auto dry = audioOf (inserted, "bounce", "dry");
    const auto mixZero = audioOf (inserted, "bounce", "mix-0");
    const auto set = audioOf (inserted, "bounce", "set");
    const auto rendered = render (dry);

    // Mix 0 passes the input exactly (dry gain cos 0 = 1, wet gain 0): Ardour's
    // control reached the processor.  With the settings the track sounds as
    // the renderer says those settings sound: the audio went through the
    // reverb, every setting included.  What may differ is far below hearing:
    // the engine's anti-denormal offsets and the last of a glide.
    EXPECT_TRUE (kestrune::testing::identicalAudio (mixZero, dry)) << "Mix 0 does not give the bare track back";
    EXPECT_GT (relativeDifference (set, dry), 0.3) << "the plug-in hardly changes the sound";
    EXPECT_LT (relativeDifference (set, rendered), tolerance) << "Ardour's bounce differs from the renderer";

    // A fresh Ardour opens the saved session: the plug-in is back, with the
    // state it had, and plays as before.
    const auto reloaded = home.runScript ("reload-and-bounce.lua", { session.getFullPathName() });
    ASSERT_EQ (reloaded.exitCode, 0) << reloaded.output;
    ASSERT_EQ (reloaded.lines.count ("plugin"), 1u) << reloaded.output;
    EXPECT_EQ (reloaded.lines.find ("plugin")->second.joinIntoString (" "), "KestruneNebulastride true");
    EXPECT_LT (relativeDifference (audioOf (reloaded, "bounce", "reloaded"), rendered), tolerance)
        << "the reloaded session does not restore the plug-in's settings";
}

// The identity of the VST 2 as Ardour's own VST 2 support reads it (its
// scanner asks the plug-in and records the answers), with no header of ours
// in between.
TEST (ArdourVst2Scan, SeesTheIdentityOfAStereoEffectWithAnEditor)
{
    ArdourHome home;
    const auto problem = home.installBuiltPlugins();
    ASSERT_TRUE (problem.isEmpty()) << problem;

    const auto info = home.scannedVst2Info();
    ASSERT_NE (info, nullptr) << "no VST 2 scan cache in " << home.getFolder().getFullPathName();

    const std::pair<const char*, const char*> expected[] = {
        { "id", "1849846899" }, // 'nBls'
        { "name", "KestruneNebulastride" },
        { "creator", "Kestrune DSP, LLC" },
        { "category", "Effect" },
        { "n_inputs", "2" },
        { "n_outputs", "2" },
        { "n_midi_inputs", "0" },
        { "is_instrument", "0" },
        { "can_process_replace", "1" },
        { "has_editor", "1" },
    };

    for (const auto& [attribute, value] : expected)
        EXPECT_EQ (info->getStringAttribute (attribute), value) << attribute;
}

// The host's tempo, as Ardour hands it to each format (the VST 2 through its
// time-info call and structure, the VST3 through its own process context):
// with the delay synced to an eighth note at 97 bpm the two bounces agree
// far below hearing (as the other sessions, they may differ in the last of a
// glide), and at 120 bpm the VST 2 plays another delay.
TEST (ArdourVst2Tempo, ReachesTheVst2AsItReachesTheVst3)
{
    ArdourHome home;
    const auto problem = home.installBuiltPlugins();
    ASSERT_TRUE (problem.isEmpty()) << problem;

    const auto session = home.getFolder().getChildFile ("session").getFullPathName();
    const auto recorded = home.runScript ("record-input.lua", { session });
    ASSERT_EQ (recorded.exitCode, 0) << recorded.output;

    const auto bounceAt = [&] (const juce::String& format, const juce::String& bpm) {
        const auto run = home.runScript ("tempo-bounce.lua", { session, format, bpm, "ModDepth=0", "Mix=0.8",
                                                               "Feedback=0.6", "DelaySync=0.5", "DelayNote=0.42857143" });
        EXPECT_EQ (run.exitCode, 0) << run.output;

        for (const auto& [first, words] : run.lines)
            if (first == "bounce" && words.size() == 3 && words[0] == "synced")
                return readStereoPair (words[1], words[2]);

        ADD_FAILURE() << "no bounce in:\n"
                      << run.output;
        return juce::AudioBuffer<float>();
    };

    const auto vst3 = bounceAt ("VST3", "97");
    const auto vst2 = bounceAt ("VST2", "97");
    ASSERT_GT (vst3.getNumSamples(), 0);
    ASSERT_GT (rms (vst3), 1.0e-3) << "the bounce is silent";
    EXPECT_LT (relativeDifference (vst2, vst3), tolerance) << "the VST 2 plays otherwise than the VST3 at 97 bpm";
    EXPECT_GT (relativeDifference (bounceAt ("VST2", "120"), vst2), 0.1) << "the tempo does not reach the VST 2";
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, ArdourSessionTest, ::testing::Values (HostFormat::vst3, HostFormat::lv2, HostFormat::vst2),
                          [] (const auto& testInfo) { return formatName (testInfo.param).toStdString(); });
} // namespace
