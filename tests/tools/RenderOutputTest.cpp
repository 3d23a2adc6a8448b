// What kestrune-render writes: the output format and length, the samples of
// the library's processor driven the same way in-process, and parameter
// changes applied in command-line order.

#include "RenderToolSupport.h"
#include "support/TempoPlayHead.h"

#include <cmath>
#include <optional>

namespace
{
/** Decaying noise bursts over a quiet sine: sharp attacks that set the delay
    network ringing, and a sustained part that is never silent. */
juce::AudioBuffer<float> makeTestSignal (int numChannels, int length, double sampleRate)
{
    juce::Random random (1234);
    juce::AudioBuffer<float> signal (numChannels, length);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        for (int i = 0; i < length; ++i)
        {
            const auto sinceBurst = (double) (i % 6000) / sampleRate;
            const auto burst = (random.nextFloat() * 2.0f - 1.0f) * (float) std::exp (-sinceBurst / 0.01);
            const auto tone = 0.2f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * (220.0 + 110.0 * channel) * i / sampleRate);
            signal.setSample (channel, i, 0.5f * burst + tone);
        }
    }

    return signal;
}

/** The same signal as 16-bit integers, interleaved. */
std::vector<int16_t> toInt16 (const juce::AudioBuffer<float>& signal)
{
    std::vector<int16_t> samples;

    for (int i = 0; i < signal.getNumSamples(); ++i)
        for (int channel = 0; channel < signal.getNumChannels(); ++channel)
            samples.push_back ((int16_t) std::lround (signal.getSample (channel, i) * 32767.0f));

    return samples;
}

struct Setting
{
    std::string option; // "--set" or "--text"
    std::string assignment;
};

struct RenderCase
{
    const char* name;
    int numChannels;
    bool isFloat;
    int sampleRate;
    int length;
    int blockSize;
    std::optional<double> bpm;
    std::vector<Setting> settings;
    double tailSeconds;
};

void PrintTo (const RenderCase& renderCase, std::ostream* stream)
{
    *stream << renderCase.name;
}

const RenderCase renderCases[] = {
    // Eighth-note echoes at 90 bpm from the play head, fused by Density; a block
    // size that does not divide the engine's 32-sample blocks.
    { "StereoFloatTempoSynced", 2, true, 48000, 14000, 100, 90.0, { { "--text", "Mix=60" }, { "--set", "Feedback=0.7" }, { "--set", "Density=0.5" }, { "--text", "DelaySync=2" }, { "--set", "DelayNote=0.428571" } }, 0.1 },
    // Mono into the 1-in / 2-out layout, fully wet, narrowed and low-cut, in
    // odd small blocks and without a play head.
    { "Mono16BitFreeDelay", 1, false, 44100, 10000, 37, std::nullopt, { { "--text", "Mix=100" }, { "--text", "Delay_Ms=120 ms" }, { "--set", "Width=0.3" }, { "--text", "LowCut=200" } }, 0.25 },
};

/** The processor driven in-process as a host would for the same render. */
juce::AudioBuffer<float> renderInProcess (const juce::AudioBuffer<float>& input, const RenderCase& renderCase)
{
    KestruneNebulastride processor;

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (input.getNumChannels()));
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor.setBusesLayout (layout));

    processor.setRateAndBufferSizeDetails (renderCase.sampleRate, renderCase.blockSize);
    processor.prepareToPlay (renderCase.sampleRate, renderCase.blockSize);

    for (const auto& setting : renderCase.settings)
    {
        const juce::String assignment (setting.assignment);
        const auto index = parameterIndex (processor, assignment.upToFirstOccurrenceOf ("=", false, false));
        const auto value = assignment.fromFirstOccurrenceOf ("=", false, false);

        if (setting.option == "--set")
            processor.setParameter (index, std::strtof (value.toRawUTF8(), nullptr));
        else
            processor.setParameter (index, processor.getValueForText (index, value));
    }

    // A render starts as a loaded session plays: the transport's tempo is
    // known and the delay sits at its setting from the first block on.
    if (renderCase.bpm)
        processor.applyTempo ((float) *renderCase.bpm);
    processor.snapSmoothedDelayAndWarp();

    std::optional<kestrune::testing::TempoPlayHead> playHead;

    if (renderCase.bpm)
        processor.setPlayHead (&playHead.emplace (*renderCase.bpm, renderCase.sampleRate));

    const auto tailSamples = (int) std::lround (renderCase.tailSeconds * renderCase.sampleRate);
    const auto total = input.getNumSamples() + tailSamples;

    juce::AudioBuffer<float> output (2, total);
    output.clear();

    for (int channel = 0; channel < input.getNumChannels(); ++channel)
        output.copyFrom (channel, 0, input, channel, 0, input.getNumSamples());

    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += renderCase.blockSize)
    {
        float* channels[] = { output.getWritePointer (0, start), output.getWritePointer (1, start) };
        juce::AudioBuffer<float> block (channels, 2, std::min (renderCase.blockSize, total - start));
        processor.processBlock (block, midi);
    }

    processor.setPlayHead (nullptr);
    return output;
}

class RenderOutputTest : public RenderToolTest,
                         public ::testing::WithParamInterface<RenderCase>
{
protected:
    juce::File writeInput (const RenderCase& renderCase)
    {
        const auto file = folder.getChildFile ("in.wav");
        const auto signal = makeTestSignal (renderCase.numChannels, renderCase.length, renderCase.sampleRate);

        if (renderCase.isFloat)
            writeWavFloat (file, renderCase.sampleRate, signal);
        else
            writeWav16 (file, renderCase.numChannels, renderCase.sampleRate, toInt16 (signal));

        return file;
    }

    RenderRun render (const RenderCase& renderCase)
    {
        std::vector<std::string> arguments { pathOf ("in.wav"), pathOf ("out.wav"),
                                             "--block", std::to_string (renderCase.blockSize),
                                             "--tail", juce::String (renderCase.tailSeconds).toStdString() };

        for (const auto& setting : renderCase.settings)
            arguments.insert (arguments.end(), { setting.option, setting.assignment });

        if (renderCase.bpm)
            arguments.insert (arguments.end(), { "--bpm", juce::String (*renderCase.bpm).toStdString() });

        return runRenderer (arguments);
    }
};
} // namespace

TEST_P (RenderOutputTest, WritesStereoFloatAtTheInputRateWithTheTailAppended)
{
    const auto& renderCase = GetParam();
    writeInput (renderCase);

    const auto run = render (renderCase);
    ASSERT_EQ (run.exitCode, 0) << run.standardError;
    EXPECT_TRUE (run.standardError.empty()) << run.standardError;

    const auto output = readWav (folder.getChildFile ("out.wav"));
    ASSERT_TRUE (output.readable);
    EXPECT_EQ (output.numChannels, 2);
    EXPECT_TRUE (output.isFloat);
    EXPECT_EQ (output.bitsPerSample, 32);
    EXPECT_EQ (output.sampleRate, renderCase.sampleRate);
    EXPECT_EQ (output.audio.getNumSamples(),
               renderCase.length + (int) std::lround (renderCase.tailSeconds * renderCase.sampleRate));
}

TEST_P (RenderOutputTest, MatchesTheProcessorDrivenInProcess)
{
    const auto& renderCase = GetParam();
    const auto input = readWav (writeInput (renderCase));
    ASSERT_TRUE (input.readable);

    const auto run = render (renderCase);
    ASSERT_EQ (run.exitCode, 0) << run.standardError;

    const auto expected = renderInProcess (input.audio, renderCase);
    const auto rendered = readWav (folder.getChildFile ("out.wav"));
    ASSERT_EQ (rendered.audio.getNumChannels(), 2);
    ASSERT_EQ (rendered.audio.getNumSamples(), expected.getNumSamples());

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ (rendered.audio.getSample (channel, i), expected.getSample (channel, i))
                << "channel " << channel << ", sample " << i;

    // The settings must have made a difference, or the comparison proves little.
    EXPECT_GT (std::abs (expected.getSample (0, renderCase.length / 2) - input.audio.getSample (0, renderCase.length / 2)), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P (Inputs, RenderOutputTest, ::testing::ValuesIn (renderCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
/** Mix 0 means a dry gain of cos 0 = 1 and a wet gain of sin 0 = 0, so the
    output is the input exactly; Mix 100 leaves only the wet path, which is
    32 samples late, so the first 32 output samples carry almost nothing. */
class RenderParameterOrderTest : public RenderToolTest
{
protected:
    static constexpr int sampleRate = 44100;
    static constexpr int length = 4410;

    void SetUp() override
    {
        RenderToolTest::SetUp();

        for (int i = 0; i < length; ++i)
            samples.push_back ((int16_t) std::lround (20000.0 * std::cos (2.0 * juce::MathConstants<double>::pi * 440.0 * i / sampleRate)));

        writeWav16 (folder.getChildFile ("in.wav"), 1, sampleRate, samples);
    }

    juce::AudioBuffer<float> renderWith (const std::vector<std::string>& settings)
    {
        std::vector<std::string> arguments { pathOf ("in.wav"), pathOf ("out.wav"), "--tail", "0.1" };
        arguments.insert (arguments.end(), settings.begin(), settings.end());

        const auto run = runRenderer (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.standardError;
        return readWav (folder.getChildFile ("out.wav")).audio;
    }

    std::vector<int16_t> samples;
};

TEST_F (RenderParameterOrderTest, LastDryMixWinsAndGivesTheInputExactly)
{
    const auto output = renderWith ({ "--set", "Mix=1", "--text", "Mix=0" });
    ASSERT_EQ (output.getNumChannels(), 2);
    ASSERT_EQ (output.getNumSamples(), length + 4410);

    // 16-bit samples arrive scaled by 1 / 2^15; mono feeds both sides.
    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < length; ++i)
            ASSERT_EQ (output.getSample (channel, i), (float) samples[(size_t) i] / 32768.0f) << "channel " << channel << ", sample " << i;

        for (int i = length; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (channel, i), 0.0f) << "tail, channel " << channel << ", sample " << i;
    }
}

TEST_F (RenderParameterOrderTest, LastWetMixWinsAndRemovesTheDryPath)
{
    // A short delay, so that the echoes arrive within the render.
    const auto output = renderWith ({ "--text", "Delay_Ms=20", "--text", "Mix=0", "--set", "Mix=1" });
    ASSERT_EQ (output.getNumSamples(), length + 4410);

    // The input opens at 20000 / 32768 = 0.61; the dry path is gone.
    EXPECT_LT (output.getMagnitude (0, 32), 1e-4f);
    EXPECT_GT (output.getRMSLevel (0, 0, output.getNumSamples()), 1e-3f);
}

TEST_F (RenderToolTest, SaysHowMuchOfTheOutputTheGuardMuted)
{
    // A dry render passes the input through exactly, so the guard sees the
    // input: three host blocks of a square wave of amplitude 10 (RMS 10, far
    // above its limit of about 4) are muted whole, everything else passes.
    constexpr int blockSize = 512, firstLoudBlock = 2, loudBlocks = 3, numFrames = 8 * blockSize;
    juce::AudioBuffer<float> input (2, numFrames);
    juce::Random random (3);

    for (int i = 0; i < numFrames; ++i)
    {
        const auto loud = i >= firstLoudBlock * blockSize && i < (firstLoudBlock + loudBlocks) * blockSize;

        for (int channel = 0; channel < 2; ++channel)
            input.setSample (channel, i, loud ? ((i & 1) != 0 ? 10.0f : -10.0f) : 0.5f * (random.nextFloat() - 0.5f));
    }

    writeWavFloat (folder.getChildFile ("in.wav"), 48000, input);
    const auto run = runRenderer ({ pathOf ("in.wav"), pathOf ("out.wav"), "--set", "Mix=0", "--block", std::to_string (blockSize), "--tail", "0" });
    ASSERT_EQ (run.exitCode, 0) << run.standardError;
    EXPECT_EQ (run.standardError, "kestrune-render: note: the output guard muted 0.032 s (1536 frames) of the output, in blocks whose "
                                  "level rose above its limit of +12 dB RMS (a runaway feedback, or an input far beyond full scale)\n");

    const auto output = readWav (folder.getChildFile ("out.wav"));
    ASSERT_TRUE (output.readable);
    ASSERT_EQ (output.audio.getNumSamples(), numFrames);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numFrames; ++i)
            ASSERT_EQ (output.audio.getSample (channel, i), i / blockSize >= firstLoudBlock && i / blockSize < firstLoudBlock + loudBlocks
                                                                ? 0.0f
                                                                : input.getSample (channel, i))
                << "channel " << channel << ", frame " << i;
}
