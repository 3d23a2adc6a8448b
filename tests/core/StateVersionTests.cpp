/*
 * Checks how a version text is read and ordered, which version a saved state carries, and which
 * upgrade steps a state receives. The later tests rest on the first two: a saved block is turned
 * back into XML and its version compared with the running build's, and upgrade steps are chosen by
 * comparing versions. The upgrade test passes in its own steps, so its results do not depend on
 * any real ones.
 */
#include "core/StateVersion.h"

#include "support/StateBlocks.h"

#include <gtest/gtest.h>

using namespace kestrune;
using namespace kestrune::stateVersion;

TEST (StateVersion, ReadsThreeNumbersAndNothingElse)
{
    struct Case
    {
        const char* text;
        std::optional<Version> version;
    };
    // Leading zeros are accepted, so "007.0.1" reads as 7, 0, 1, while a sign, blank, empty part
    // or suffix makes the whole text invalid.
    const Case cases[] = {
        { "0.9.0", Version { 0, 9, 0 } },
        { "1.0.10", Version { 1, 0, 10 } },
        { "12.345.6789", Version { 12, 345, 6789 } },
        { "007.0.1", Version { 7, 0, 1 } },
        { "", std::nullopt },
        { "1.0", std::nullopt },
        { "1.2.3.4", std::nullopt },
        { "1..0", std::nullopt },
        { "1.0.", std::nullopt },
        { "-1.2.3", std::nullopt },
        { "+1.2.3", std::nullopt },
        { " 1.2.3", std::nullopt },
        { "1.2.3 ", std::nullopt },
        { "v1.2.3", std::nullopt },
        { "1.2.3-beta", std::nullopt },
        { "1.0x.0", std::nullopt },
        { "1.0.9999999999", std::nullopt }, // more than an int holds
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto version = parse (c.text);
        // Both sides must agree on whether there is a value before the optionals are dereferenced
        // below.
        ASSERT_EQ (version.has_value(), c.version.has_value());
        if (version.has_value())
        {
            EXPECT_TRUE (*version == *c.version);
        }
    }
}

TEST (StateVersion, OrdersNumberByNumber)
{
    // The doubled parentheses keep the commas inside the braces from splitting the macro's
    // arguments. Compared as text, 1.0.10 would sort before 1.0.9.
    EXPECT_TRUE ((Version { 1, 0, 9 } < Version { 1, 0, 10 }));
    EXPECT_TRUE ((Version { 0, 9, 99 } < Version { 1, 0, 0 }));
    EXPECT_TRUE ((Version { 1, 9, 0 } < Version { 2, 0, 0 }));
    EXPECT_FALSE ((Version { 1, 0, 0 } < Version { 1, 0, 0 }));
    EXPECT_FALSE ((Version { 1, 1, 0 } < Version { 1, 0, 5 }));
}

TEST (StateVersion, AStateThisBuildWritesNamesThisBuildsVersion)
{
    ASSERT_TRUE (parse (JucePlugin_VersionString).has_value()) << JucePlugin_VersionString;

    KestruneNebulastride processor;
    const auto state = kestrune::testing::saveState (processor);
    const auto element = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (element, nullptr);
    const auto written = writtenBy (*element);
    ASSERT_TRUE (written.has_value());
    EXPECT_TRUE (*written == current());
}

TEST (StateVersion, AnUpgradeAppliesTheStepsOfEveryLaterVersionOldestFirst)
{
    // Each step leaves its mark, so the order they ran in can be read back.
    const std::vector<UpgradeStep> steps = {
        { Version { 0, 9, 5 }, [] (juce::XmlElement& e) { e.setAttribute ("trail", e.getStringAttribute ("trail") + "a"); } },
        { Version { 1, 1, 0 }, [] (juce::XmlElement& e) { e.setAttribute ("trail", e.getStringAttribute ("trail") + "b"); } },
    };

    struct Case
    {
        const char* what;
        const char* attributes;
        const char* trail;
    };
    // A step runs only if its version is later than the state's: 0.9.5 skips "a", whose version is
    // equal, and still gets "b". Without a readable version no step runs. The wrong order would
    // give "ba" in the first case.
    const Case cases[] = {
        { "older than both", R"(pluginVersion="0.9.0")", "ab" },
        { "the first step's own version", R"(pluginVersion="0.9.5")", "b" },
        { "between the two", R"(pluginVersion="1.0.10")", "b" },
        { "the latest", R"(pluginVersion="1.1.0")", "" },
        { "newer than any step", R"(pluginVersion="3.0.0")", "" },
        { "no version", "", "" },
        { "no version but text", R"(pluginVersion="one")", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto element = juce::parseXML (juce::String ("<KestruneNebulastride ") + c.attributes + " Mix=\"0.25\"/>");
        ASSERT_NE (element, nullptr);
        upgrade (*element, steps);
        EXPECT_EQ (element->getStringAttribute ("trail"), c.trail);
        // No step touches Mix, so it must come through unchanged.
        EXPECT_EQ (element->getStringAttribute ("Mix"), "0.25");
    }
}
