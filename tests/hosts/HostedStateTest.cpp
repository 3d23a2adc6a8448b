// The saved state through the hosts' own state calls: what one loaded
// instance saves, a fresh one restores; a state moves between a host and the
// renderer both ways; and a restored instance plays exactly as the renderer
// does from the same state.

#include "BuiltPlugins.h"
#include "EmbeddedState.h"
#include "RendererRun.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int numBlocks = 200;

struct Setting
{
    const char* id;
    float normalized;
};

const Setting hostSettings[] = {
    { "Mix", 0.3f },
    { "Feedback", 0.65f },
    { "Density", 0.4f },
    { "DelayWarp", 0.2f },
    { "HighCut", 0.7f },
    { "LowCut", 0.05f },
    { "Delay_Ms", 0.31f },
    { "Reserved3", 0.25f },
};

/** 100 ms of decaying noise, then silence. */
juce::AudioBuffer<float> input()
{
    juce::AudioBuffer<float> audio (2, numBlocks * blockSize);
    juce::Random random (0x5eed);

    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            audio.setSample (channel, i, i < 4800 ? (random.nextFloat() - 0.5f) * std::exp (-(float) i / 1000.0f) : 0.0f);

    return audio;
}

/** Plays the audio through the instance in host blocks. */
juce::AudioBuffer<float> play (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float> audio)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, audio.getNumSamples() - start));
        plugin.processBlock (view, midi);
    }

    return audio;
}

juce::MemoryBlock hostStateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return state;
}

/** Our element inside the state the host keeps. */
std::unique_ptr<juce::XmlElement> ownElement (HostFormat format, juce::AudioPluginInstance& plugin)
{
    return EmbeddedState::elementOf (EmbeddedState::extract (format, hostStateOf (plugin)));
}

juce::String oneLine (const juce::XmlElement* element)
{
    return element != nullptr ? element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()) : "(none)";
}

void expectIdentical (const juce::AudioBuffer<float>& played, const juce::AudioBuffer<float>& rendered)
{
    ASSERT_EQ (rendered.getNumChannels(), 2);
    ASSERT_EQ (rendered.getNumSamples(), played.getNumSamples());

    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (std::memcmp (played.getReadPointer (channel), rendered.getReadPointer (channel),
                                sizeof (float) * (size_t) played.getNumSamples()),
                   0)
            << "channel " << channel << " differs from the renderer";
}

class HostedStateTest : public ::testing::TestWithParam<HostFormat>
{
protected:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("kestrune-hosted-state-" + juce::Uuid().toString());
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    /** kestrune-render over the input, restoring our block first. */
    juce::AudioBuffer<float> renderWithState (const juce::AudioBuffer<float>& audio, const juce::MemoryBlock& ourBlock)
    {
        const auto state = folder.getChildFile ("in.state");
        const auto in = folder.getChildFile ("in.wav");
        const auto out = folder.getChildFile ("out.wav");
        EXPECT_TRUE (state.replaceWithData (ourBlock.getData(), ourBlock.getSize()));
        EXPECT_TRUE (writeFloatWav (in, audio, sampleRate));

        const auto run = runRenderer ({ in.getFullPathName(), out.getFullPathName(), "--block", juce::String (blockSize),
                                        "--state-in", state.getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return readWav (out);
    }

    juce::File folder;
};

TEST_P (HostedStateTest, AFreshInstanceRestoresEverythingAndPlaysAsTheRendererDoes)
{
    const auto format = GetParam();
    auto source = loadPreparedPlugin (format, sampleRate, blockSize);
    ASSERT_NE (source.instance, nullptr) << source.error;

    for (const auto& setting : hostSettings)
    {
        auto* parameter = findHostedParameter (*source.instance, format, setting.id);
        ASSERT_NE (parameter, nullptr) << setting.id;
        parameter->setValue (setting.normalized);
    }

    // LV2 hosts hand parameter changes over with the next block.
    play (*source.instance, juce::AudioBuffer<float> (2, blockSize));

    // The saved state holds what the host set...
    auto element = ownElement (format, *source.instance);
    ASSERT_NE (element, nullptr) << "no state of ours inside the " << formatName (format) << " host's state";
    EXPECT_EQ (element->getTagName(), "KestruneNebulastride");

    for (const auto& setting : hostSettings)
        EXPECT_EQ ((float) element->getDoubleAttribute (setting.id), setting.normalized) << setting.id;

    // ...and, once set through a restore, what only the editor sets.
    element->setAttribute ("presetName", "Hosted Hall");
    element->setAttribute ("mixLock", "1");
    element->setAttribute ("uiWidth", 1230);
    element->setAttribute ("uiHeight", 652);

    const auto edited = EmbeddedState::replace (format, hostStateOf (*source.instance), EmbeddedState::blockOf (*element));
    ASSERT_GT (edited.getSize(), 0u);
    source.instance->setStateInformation (edited.getData(), (int) edited.getSize());

    const auto sourceElement = ownElement (format, *source.instance);
    EXPECT_TRUE (sourceElement != nullptr && sourceElement->isEquivalentTo (element.get(), false))
        << oneLine (sourceElement.get()) << "\nshould be\n"
        << oneLine (element.get());

    // A fresh instance restores the source's state as the host saved it...
    const auto saved = hostStateOf (*source.instance);
    auto restored = loadPreparedPlugin (format, sampleRate, blockSize);
    ASSERT_NE (restored.instance, nullptr) << restored.error;
    restored.instance->setStateInformation (saved.getData(), (int) saved.getSize());

    const auto restoredElement = ownElement (format, *restored.instance);
    EXPECT_TRUE (restoredElement != nullptr && restoredElement->isEquivalentTo (element.get(), false))
        << oneLine (restoredElement.get());

    // ...it plays exactly as the renderer plays from the same state...
    const auto played = play (*restored.instance, input());
    ASSERT_GT (played.getRMSLevel (0, 0, played.getNumSamples()), 1.0e-3f);
    expectIdentical (played, renderWithState (input(), EmbeddedState::extract (format, saved)));

    // ...and the host's own view of the parameters follows the restore (an
    // LV2 host hears of the values in the blocks after it).
    for (const auto& setting : hostSettings)
        EXPECT_EQ (findHostedParameter (*restored.instance, format, setting.id)->getValue(), setting.normalized) << setting.id;
}

TEST_P (HostedStateTest, AStateWrittenByTheRendererLoadsIntoTheHost)
{
    const auto format = GetParam();
    const auto stateFile = folder.getChildFile ("rendered.state");
    const auto run = runRenderer ({ "--set", "Mix=0.45", "--set", "Feedback=0.8", "--text", "Delay_Ms=120",
                                    "--set", "Width=0.25", "--state-out", stateFile.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    juce::MemoryBlock ourBlock;
    ASSERT_TRUE (stateFile.loadFileAsData (ourBlock));
    const auto written = EmbeddedState::elementOf (ourBlock);
    ASSERT_NE (written, nullptr);

    auto hosted = loadPreparedPlugin (format, sampleRate, blockSize);
    ASSERT_NE (hosted.instance, nullptr) << hosted.error;
    const auto wrapped = EmbeddedState::replace (format, hostStateOf (*hosted.instance), ourBlock);
    ASSERT_GT (wrapped.getSize(), 0u);
    hosted.instance->setStateInformation (wrapped.getData(), (int) wrapped.getSize());

    const auto loaded = ownElement (format, *hosted.instance);
    EXPECT_TRUE (loaded != nullptr && loaded->isEquivalentTo (written.get(), false))
        << oneLine (loaded.get()) << "\nshould be\n"
        << oneLine (written.get());

    expectIdentical (play (*hosted.instance, input()), renderWithState (input(), ourBlock));
    EXPECT_EQ (findHostedParameter (*hosted.instance, format, "Mix")->getValue(), 0.45f);
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, HostedStateTest, ::testing::Values (HostFormat::vst3, HostFormat::lv2, HostFormat::vst2),
                          [] (const auto& testInfo) { return formatName (testInfo.param).toStdString(); });
} // namespace
