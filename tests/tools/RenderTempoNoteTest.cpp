// A delay synced to the tempo without --bpm runs at the processor's own
// 120 bpm: the renderer says so in one line, whichever setting made the delay
// synced, and says nothing when the delay is free or the tempo was given.

#include "RenderToolSupport.h"

#include <algorithm>

namespace
{
const juce::File factoryFolder (KESTRUNE_FACTORY_PRESETS);

struct TempoNoteCase
{
    const char* name;
    std::vector<std::string> options; // "{synced state}" stands for a state saved with a dotted delay
    bool noted;
};

void PrintTo (const TempoNoteCase& noteCase, std::ostream* stream)
{
    *stream << noteCase.name;
}

const std::string syncedPreset = factoryFolder.getChildFile ("Rhythmic Delays/Dotted Quarter Ether.kpreset").getFullPathName().toStdString();

const TempoNoteCase tempoNoteCases[] = {
    { "SyncedByText", { "--text", "DelaySync=2" }, true },
    { "SyncedByHostValue", { "--set", "DelaySync=1" }, true },
    { "SyncedByPreset", { "--preset", syncedPreset }, true },
    { "SyncedByState", { "--state-in", "{synced state}" }, true },
    { "SyncedWithTempo", { "--text", "DelaySync=4", "--bpm", "100" }, false },
    { "SyncedPresetWithTempo", { "--preset", syncedPreset, "--bpm", "96" }, false },
    { "Free", { "--text", "Delay_Ms=200" }, false },
    { "StateSyncedThenFree", { "--state-in", "{synced state}", "--text", "DelaySync=1" }, false },
};

class RenderTempoNoteTest : public RenderToolTest,
                            public ::testing::WithParamInterface<TempoNoteCase>
{
};
} // namespace

TEST_P (RenderTempoNoteTest, SaysWhenASyncedDelayFallsBackTo120Bpm)
{
    const auto& noteCase = GetParam();
    writeWav16 (folder.getChildFile ("in.wav"), 1, 44100, std::vector<int16_t> (2205, 1000));

    const auto stateFile = pathOf ("synced.state");
    ASSERT_EQ (runRenderer ({ "--text", "DelaySync=3", "--state-out", stateFile }).exitCode, 0);

    std::vector<std::string> arguments { pathOf ("in.wav"), pathOf ("out.wav") };
    for (const auto& option : noteCase.options)
        arguments.push_back (option == "{synced state}" ? stateFile : option);

    const auto run = runRenderer (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.standardError;
    EXPECT_TRUE (folder.getChildFile ("out.wav").existsAsFile());

    if (! noteCase.noted)
    {
        EXPECT_EQ (run.standardError, "");
        return;
    }

    const auto& message = run.standardError;
    EXPECT_EQ (message.rfind ("kestrune-render: note: ", 0), 0u) << message;
    EXPECT_EQ (std::count (message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_NE (message.find ("no --bpm"), std::string::npos) << message;
    EXPECT_NE (message.find ("at 120 bpm"), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P (Cases, RenderTempoNoteTest, ::testing::ValuesIn (tempoNoteCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
