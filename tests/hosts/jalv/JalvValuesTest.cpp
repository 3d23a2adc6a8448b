// The built LV2 in jalv, the LV2 reference host: the values its controls show
// must be the plug-in's own, from the moment it is created, after a preset
// jalv applies and after a change of jalv's that the plug-in answers with one
// of its own.  An LV2 host cannot read a parameter back; it shows what the
// plug-in tells it.

#include "EmbeddedState.h"
#include "JalvSession.h"
#include "RendererRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace
{
struct Case
{
    const char* name;
    const char* preset;    // a factory preset below the factory folder, applied with jalv's -p
    const char* presetUri; // its URI after "<plug-in URI>:preset/"
    const char* setting;   // ID=value that jalv itself sets at start (its -c)
};

const Case cases[] = {
    { "Defaults", "", "", "" },
    // Synced to quarter notes: its Delay_Ms is the time at the tempo jalv
    // plays (JACK's dummy driver has no tempo, so the plug-in's starting
    // 120 bpm, as in the renderer).
    { "QuarterNoteBloom", "Rhythmic Delays/Quarter Note Bloom.kpreset", "rhythmic-delays/quarter-note-bloom", "" },
    // jalv syncing the delay to notes: the plug-in answers by pushing the
    // synced time into Delay_Ms, which jalv must be told.
    { "SyncSetByJalv", "", "", "DelaySync=0.5" },
};

void PrintTo (const Case& c, std::ostream* stream)
{
    *stream << c.name;
}

/** The 18 normalized values the plug-in holds with these settings, from
    the renderer's state: the same processor, outside any host. */
juce::StringPairArray expectedValues (const juce::StringArray& settings)
{
    const auto stateFile = juce::File::createTempFile (".state");
    auto arguments = settings;
    arguments.addArray ({ "--state-out", stateFile.getFullPathName() });
    const auto run = runRenderer (arguments);
    EXPECT_EQ (run.exitCode, 0) << run.output;

    juce::MemoryBlock block;
    stateFile.loadFileAsData (block);
    stateFile.deleteFile();

    juce::StringPairArray values;

    if (const auto element = EmbeddedState::elementOf (block))
        for (int i = 0; i < element->getNumAttributes(); ++i)
            if (! juce::StringArray { "pluginVersion", "presetName", "mixLock", "uiWidth", "uiHeight" }
                      .contains (element->getAttributeName (i)))
                values.set (element->getAttributeName (i), element->getAttributeValue (i));

    return values;
}

class JalvValues : public ::testing::TestWithParam<Case>
{
};

TEST_P (JalvValues, AreThePluginsOwn)
{
    const auto& c = GetParam();
    juce::StringArray settings, jalvOptions;

    if (juce::String (c.preset).isNotEmpty())
    {
        settings.addArray ({ "--preset", juce::File (KESTRUNE_FACTORY_PRESETS).getChildFile (c.preset).getFullPathName() });
        jalvOptions.addArray ({ "-p", KESTRUNE_LV2_URI ":preset/" + juce::String (c.presetUri) });
    }

    if (juce::String (c.setting).isNotEmpty())
    {
        // jalv names a parameter by a symbol it makes from the URI's last
        // path segment: "nebulastride:DelaySync" becomes "nebulastride_DelaySync".
        settings.addArray ({ "--set", c.setting });
        jalvOptions.addArray ({ "-c", juce::String (KESTRUNE_LV2_URI).fromLastOccurrenceOf ("/", false, false) + "_" + c.setting });
    }

    const auto expected = expectedValues (settings);
    ASSERT_EQ (expected.size(), 18) << "the renderer's state does not hold the 18 parameters";

    const auto jalv = runJalv (jalvOptions, expected.size());
    ASSERT_TRUE (jalv.problem.isEmpty()) << jalv.problem << "\n"
                                         << jalv.output;

    for (const auto& id : expected.getAllKeys())
    {
        SCOPED_TRACE (id);
        const auto shown = jalv.shown.find (id);
        ASSERT_NE (shown, jalv.shown.end()) << "the plug-in never told jalv its value:\n"
                                            << jalv.output;

        // jalv prints eight decimals, rounded: the plug-in's float must lie
        // within half of the last one.
        EXPECT_LE (std::abs (shown->second.getDoubleValue() - (double) (float) expected[id].getDoubleValue()), 0.5e-8)
            << "jalv shows " << shown->second << ", the plug-in holds " << expected[id];
    }
}

INSTANTIATE_TEST_SUITE_P (BuiltLv2, JalvValues, ::testing::ValuesIn (cases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
