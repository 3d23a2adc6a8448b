#include "core/KestruneNebulastride.h"
#include "core/StateVersion.h"

#include <gtest/gtest.h>

TEST (PluginIdentity, AaxPluginIdsFollowTheLayout)
{
    KestruneNebulastride processor;
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool audioSuite;
        juce::int32 id;
    };
    const Case cases[] = {
        { Set::mono(), Set::mono(), false, 0x6A636161 },     // jcaa
        { Set::mono(), Set::stereo(), false, 0x6A636162 },   // jcab
        { Set::stereo(), Set::stereo(), false, 0x6A636163 }, // jcac
        { Set::mono(), Set::mono(), true, 0x6A796161 },      // jyaa
        { Set::stereo(), Set::stereo(), true, 0x6A796163 },  // jyac
        { Set::stereo(), Set::mono(), false, 0x6A636161 },   // unsupported: as mono to mono
        { Set::create5point1(), Set::create5point1(), true, 0x6A796161 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (processor.getAAXPluginIDForMainBusConfig (c.in, c.out, c.audioSuite), c.id)
            << c.in.getDescription() << " -> " << c.out.getDescription() << (c.audioSuite ? " (AudioSuite)" : "");
}

TEST (PluginIdentity, BuildSettingsGiveTheNamesAndCodes)
{
    EXPECT_STREQ (JucePlugin_Name, "KestruneNebulastride");
    EXPECT_STREQ (JucePlugin_Desc, "KNebulastr");
    EXPECT_STREQ (JucePlugin_Manufacturer, "Kestrune DSP, LLC");
    EXPECT_STREQ (JUCE_STRINGIFY (JucePlugin_AAXIdentifier), "com.KestruneDSP.KestruneNebulastride");
    EXPECT_EQ (JucePlugin_PluginCode, 0x6E426C73); // "nBls": also the VST 2 unique id and the AAX product code
    EXPECT_EQ (JucePlugin_VSTUniqueID, JucePlugin_PluginCode);
    EXPECT_EQ (JucePlugin_IsSynth, 0);
    EXPECT_EQ (JucePlugin_WantsMidiInput, 0);
    EXPECT_EQ (JucePlugin_ProducesMidiOutput, 0);
}

TEST (PluginIdentity, TheVersionIsTheOneInTheVersionFileAndGivesTheVersionCode)
{
    const auto written = juce::File (KESTRUNE_VERSION_FILE).loadFileAsString().trim();
    EXPECT_EQ (juce::String (JucePlugin_VersionString), written);

    // One byte each for major, minor and patch: 1.2.3 would be 0x10203.
    const auto version = kestrune::stateVersion::parse (written);
    ASSERT_TRUE (version.has_value()) << written;
    EXPECT_EQ (JucePlugin_VersionCode, (version->major << 16) | (version->minor << 8) | version->patch);
}
