#include "BuiltPlugins.h"

#include <gtest/gtest.h>

namespace
{
struct ExpectedParameter
{
    const char* id;
    float defaultNormalized;
};

// What every host must show: the identifiers (also the names) in index order,
// with their default normalized values.
const ExpectedParameter expectedParameters[] = {
    { "Mix", 0.5f },
    { "DelaySync", 0.25f },
    { "DelayNote", 0.2857143f },
    { "Delay_Ms", 0.5f },
    { "DelayWarp", 0.0f },
    { "Clear", 1.0f },
    { "Feedback", 0.5f },
    { "Density", 0.0f },
    { "Width", 1.0f },
    { "LowCut", 0.0f },
    { "HighCut", 1.0f },
    { "ModRate", 0.2738341f },
    { "ModDepth", 0.5f },
    { "Mode", 0.0416667f },
    { "Reserved1", 0.0f },
    { "Reserved2", 0.0f },
    { "Reserved3", 0.0f },
    { "Reserved4", 0.0f },
};

constexpr float defaultTolerance = 1.0e-5f;

class HostedParametersTest : public ::testing::TestWithParam<HostFormat>
{
protected:
    void SetUp() override
    {
        hosted = loadBuiltPlugin (GetParam(), 48000.0, 512);
        ASSERT_NE (hosted.instance, nullptr) << formatName (GetParam()) << ": " << hosted.error;
    }

    /** The hosted parameters that are ours: every format adds a bypass
        switch of its own (the VST3 wrapper's "Bypass", LV2's "enabled" port,
        the VST 2 host's effSetBypass). */
    juce::Array<juce::AudioProcessorParameter*> ownParameters() const
    {
        juce::Array<juce::AudioProcessorParameter*> result;

        for (auto* parameter : hosted.instance->getParameters())
            if (parameter != hosted.instance->getBypassParameter())
                result.add (parameter);

        return result;
    }

    HostedPlugin hosted;
};

TEST_P (HostedParametersTest, ReportsTheProductName)
{
    EXPECT_EQ (hosted.instance->getName(), "KestruneNebulastride");
}

TEST_P (HostedParametersTest, ShowsTheEighteenIdsNamesAndDefaults)
{
    const auto parameters = ownParameters();
    ASSERT_EQ (parameters.size(), 18);

    for (const auto& expected : expectedParameters)
    {
        SCOPED_TRACE (expected.id);
        auto* parameter = findHostedParameter (*hosted.instance, GetParam(), expected.id);
        ASSERT_NE (parameter, nullptr) << "no hosted parameter with the ID " << hostParameterId (GetParam(), expected.id);

        EXPECT_EQ (parameter->getName (1024), expected.id);
        EXPECT_NEAR (parameter->getValue(), expected.defaultNormalized, defaultTolerance);

        // VST 2 has no word for a default: its hosts take a fresh instance's values.
        if (GetParam() != HostFormat::vst2)
            EXPECT_NEAR (parameter->getDefaultValue(), expected.defaultNormalized, defaultTolerance);
    }
}

// VST hosts list parameters in the plug-in's index order, which is also the
// order that automation lanes and generic editors show; to a VST 2 host the
// index is the parameter's only identity, kept in its sessions, so the order
// may never change. (JUCE's LV2 host sorts patch parameters by URI, so the
// order there is alphabetical.)
TEST (HostedVstParameters, KeepTheIndexOrder)
{
    for (const auto format : { HostFormat::vst3, HostFormat::vst2 })
    {
        SCOPED_TRACE (formatName (format).toStdString());
        const auto hosted = loadBuiltPlugin (format, 48000.0, 512);
        ASSERT_NE (hosted.instance, nullptr) << hosted.error;

        const auto& parameters = hosted.instance->getParameters();
        ASSERT_GE (parameters.size(), 18);

        for (int index = 0; index < 18; ++index)
            EXPECT_EQ (parameters[index]->getName (1024), expectedParameters[index].id) << "index " << index;
    }
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, HostedParametersTest,
                          ::testing::Values (HostFormat::vst3, HostFormat::lv2, HostFormat::vst2),
                          [] (const auto& testInfo) { return formatName (testInfo.param).toStdString(); });
} // namespace
