#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

/*  The test hosts the binaries this build made, not whatever is installed.

    JUCE's LV2 host loads every bundle under ~/.lv2 when it starts, and lilv
    ignores a later bundle whose plug-in URI it already knows, so a copy
    installed by scripts/build-and-install.sh would shadow the fresh build.
    Pointing HOME at an empty folder for the lifetime of this program keeps
    the user's plug-in folders out of the picture; the build folder is then
    added explicitly.
*/
int main (int argc, char** argv)
{
    const auto emptyHome = juce::File::getSpecialLocation (juce::File::tempDirectory)
                               .getChildFile ("kestrune-hosts-home-" + juce::Uuid().toString());
    emptyHome.createDirectory();
    setenv ("HOME", emptyHome.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        // Hosted plug-ins post work to the message thread; this thread is it.
        const juce::ScopedJuceInitialiser_GUI framework;
        ::testing::InitGoogleTest (&argc, argv);
        result = RUN_ALL_TESTS();
    }

    emptyHome.deleteRecursively();
    return result;
}
