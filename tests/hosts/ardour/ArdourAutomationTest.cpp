// Host automation of the tempo sync, in the host that crashed on it: Ardour 7
// applies automation on its process threads, inside which the plug-in pushes
// the synced delay into Delay_Ms.  Begin and end edit sent from there took
// Ardour down within a second (the VST 2: segmentation faults, heap
// corruption).  The VST3, VST 2 and LV2 play side by side, three tracks of
// each, while DelaySync, DelayNote and the tempo step.

#include "ArdourSession.h"

#include "support/AudioCompare.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** True if every sample is a finite number. */
bool allFinite (const juce::AudioBuffer<float>& audio)
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (channel, i)))
                return false;

    return true;
}

TEST (ArdourAutomation, SyncedDelayAutomationInEveryFormatAtOncePlaysAndBounces)
{
    ArdourHome home;
    const auto problem = home.installBuiltPlugins();
    ASSERT_TRUE (problem.isEmpty()) << problem;

    const auto tracksPerFormat = 3;
    const auto run = home.runScript ("automated-sync.lua",
                                     { home.getFolder().getChildFile ("session").getFullPathName(), juce::String (tracksPerFormat) });

    // A crash ends Ardour with a signal: 139 for a segmentation fault, 134
    // for the C library's abort on a corrupted heap.
    ASSERT_EQ (run.exitCode, 0) << "Ardour did not survive the automation:\n"
                                << run.output;

    // The automation ends on a quarter note at 100 bpm: 600 ms, which is
    // 0.76 on the Delay_Ms mapping.  A VST3 host keeps the values it was told
    // (the VST 2's control reads the plug-in itself); Ardour does not put an
    // LV2 plug-in's own reports into its controls, so the LV2 is left out
    // here (the jalv tests see its reports).
    int delaysSeen = 0;

    for (const auto& [first, words] : run.lines)
    {
        if (first != "delay" || words.size() != 2 || words[0].startsWith ("LV2"))
            continue;

        ++delaysSeen;
        EXPECT_NEAR (words[1].getDoubleValue(), 0.76, 1.0e-6) << words[0] << ": the host did not learn the synced delay";
    }

    EXPECT_EQ (delaysSeen, 2 * tracksPerFormat) << run.output;

    int bounces = 0;

    for (const auto& [first, words] : run.lines)
    {
        if (first != "bounce" || words.size() != 3)
            continue;

        ++bounces;
        const auto audio = readStereoPair (words[1], words[2]);
        ASSERT_GT (audio.getNumSamples(), 48000) << words[0] << ": the bounce is missing or short";
        EXPECT_TRUE (allFinite (audio)) << words[0];
        EXPECT_GT (kestrune::testing::rms (audio), 0.01) << words[0] << ": the bounce is silent";
    }

    EXPECT_EQ (bounces, 3 * tracksPerFormat) << run.output;
}
} // namespace
