// The editor as a host opens it: from the loaded binary, on screen, while the
// host keeps processing and automating.

#include "BuiltPlugins.h"
#include "support/IgnoreXErrors.h"

#include <gtest/gtest.h>

// The framework's own step of its message loop (defined in juce_events).
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
class HostedEditor : public ::testing::TestWithParam<HostFormat>
{};
} // namespace

TEST_P (HostedEditor, OpensOnScreenAtItsSizeWhileTheHostPlays)
{
    ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "opening an editor needs an X display: run under xvfb-run";
    kestrune::testing::ignoreXErrorsAsHostsDo();

    auto hosted = loadPreparedPlugin (GetParam(), 48000.0, 512);
    ASSERT_NE (hosted.instance, nullptr) << hosted.error;
    ASSERT_TRUE (hosted.instance->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (hosted.instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 820);
    EXPECT_EQ (editor->getHeight(), 435);

    editor->setVisible (true);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    ASSERT_TRUE (editor->isOnDesktop());

    // Automation and audio while the window is up, with the message loop
    // running so that the editor refreshes.
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    auto& parameters = hosted.instance->getParameters();
    for (int block = 0; block < 20; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                audio.setSample (ch, i, (float) ((i * 7 + block) % 13) / 13.0f - 0.5f);
        for (auto* parameter : parameters)
            if (parameter->getName (64) == "Feedback" || parameter->getName (64) == "Density")
                parameter->setValue ((float) block / 20.0f);
        hosted.instance->processBlock (audio, midi);
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    EXPECT_TRUE (editor->isShowing());
    EXPECT_EQ (editor->getWidth(), 820);

    editor.reset(); // a host closes the window before it unloads the plug-in
    hosted.instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedEditor, ::testing::Values (HostFormat::vst3, HostFormat::lv2, HostFormat::vst2),
                          [] (const ::testing::TestParamInfo<HostFormat>& param) { return formatName (param.param).toStdString(); });
