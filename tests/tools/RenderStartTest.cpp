// A render starts the way a loaded session plays: the first echo comes at the
// delay asked for, free or synced to --bpm, at any rate, whatever a preset or
// a state set before the later settings.

#include "RenderToolSupport.h"

#include <cmath>

namespace
{
constexpr int impulseAt = 1000;
constexpr int blockLatency = 32;
const juce::File factoryFolder (KESTRUNE_FACTORY_PRESETS);

struct StartCase
{
    const char* name;
    int sampleRate;
    std::vector<std::string> options; // "{state}" stands for a state file with Delay_Ms at 600 ms
    double delayMs;                   // where the echo belongs
};

void PrintTo (const StartCase& startCase, std::ostream* stream)
{
    *stream << startCase.name;
}

std::string factoryPreset (const char* relativePath)
{
    return factoryFolder.getChildFile (relativePath).getFullPathName().toStdString();
}

const StartCase startCases[] = {
    { "Free44k", 44100, { "--text", "Delay_Ms=80" }, 80.0 },
    { "Free48k", 48000, { "--text", "Delay_Ms=80" }, 80.0 },
    { "Free96k", 96000, { "--text", "Delay_Ms=80" }, 80.0 },
    // Dotted eighths: 60/90 x 1/8 x 6 = 500 ms, 60/96 x 1/8 x 6 = 468.75 ms.
    { "Synced44k", 44100, { "--text", "DelaySync=3", "--text", "DelayNote=3", "--bpm", "90" }, 500.0 },
    { "Synced96k", 96000, { "--text", "DelaySync=3", "--text", "DelayNote=3", "--bpm", "96" }, 468.75 },
    { "PresetThenFree48k", 48000, { "--preset", factoryPreset ("Echoes/Warm Tape Echo.kpreset"), "--text", "Delay_Ms=80" }, 80.0 },
    // The preset's own dotted quarter at 96 bpm: 937.5 ms.
    { "SyncedPreset96k", 96000, { "--preset", factoryPreset ("Rhythmic Delays/Dotted Quarter Ether.kpreset"), "--bpm", "96" }, 937.5 },
    { "StateThenFree44k", 44100, { "--state-in", "{state}", "--text", "Delay_Ms=80" }, 80.0 },
};

class RenderStartTest : public RenderToolTest,
                        public ::testing::WithParamInterface<StartCase>
{
};
} // namespace

TEST_P (RenderStartTest, TheFirstEchoComesAtTheDelayAskedFor)
{
    const auto& startCase = GetParam();
    const int length = impulseAt + (int) (startCase.delayMs * startCase.sampleRate / 1000.0) + startCase.sampleRate / 10;

    juce::AudioBuffer<float> impulse (2, length);
    impulse.clear();
    impulse.setSample (0, impulseAt, 1.0f);
    writeWavFloat (folder.getChildFile ("in.wav"), startCase.sampleRate, impulse);

    const auto stateFile = pathOf ("600ms.state");
    ASSERT_EQ (runRenderer ({ "--text", "Delay_Ms=600", "--state-out", stateFile }).exitCode, 0);

    std::vector<std::string> arguments { pathOf ("in.wav"), pathOf ("out.wav") };
    for (const auto& option : startCase.options)
        arguments.push_back (option == "{state}" ? stateFile : option);

    // One pass through Gemini, fully wet, unmodulated: a single echo per line.
    arguments.insert (arguments.end(), { "--text", "Mode=1", "--set", "Mix=1", "--text", "Feedback=0", "--text", "Density=0",
                                         "--text", "DelayWarp=0", "--text", "ModDepth=0" });

    const auto run = runRenderer (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.standardError;
    const auto output = readWav (folder.getChildFile ("out.wav"));
    ASSERT_TRUE (output.readable);

    int firstEcho = -1;
    for (int i = impulseAt; i < output.audio.getNumSamples() && firstEcho < 0; ++i)
        if (std::abs (output.audio.getSample (0, i)) > 0.05f)
            firstEcho = i - impulseAt;

    // The read behind a fractional delay starts on the sample below it.
    const double expected = startCase.delayMs * startCase.sampleRate / 1000.0 + 1 + blockLatency;
    EXPECT_EQ (firstEcho, (int) std::floor (expected + 1.0e-6)) << "expected at " << expected << " samples";
}

INSTANTIATE_TEST_SUITE_P (Cases, RenderStartTest, ::testing::ValuesIn (startCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
