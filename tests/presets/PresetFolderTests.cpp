// Where the three preset folders are, and that a normal user can save into
// the User folder.

#include "presets/PresetFolders.h"

#include "core/KestruneNebulastride.h"
#include "presets/PresetFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace kestrune::presetFolders;

namespace
{
class PresetFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kestrune-folders-" + juce::Uuid().toString());
        machine = root.getChildFile ("opt");
        user = root.getChildFile ("home/.config");
        ASSERT_TRUE (machine.createDirectory());
        ASSERT_TRUE (user.getParentDirectory().createDirectory());
    }

    void TearDown() override { root.deleteRecursively(); }

    juce::File below (const juce::File& base, const char* kind) const
    {
        return base.getChildFile ("Kestrune DSP, LLC").getChildFile ("KestruneNebulastride").getChildFile ("Presets").getChildFile (kind);
    }

    juce::File root, machine, user;
};
} // namespace

TEST_F (PresetFolderTest, OnLinuxTheUserFolderIsTheUsersOwn)
{
    // Nothing installed machine-wide: all three under the user's folder.
    EXPECT_EQ (linuxFolder (0, machine, user), below (user, "Factory"));
    EXPECT_EQ (linuxFolder (1, machine, user), below (user, "User"));
    EXPECT_EQ (linuxFolder (2, machine, user), below (user, "Designer"));

    // A machine-wide install supplies Factory and Designer; User stays the user's.
    ASSERT_TRUE (below (machine, "Factory").createDirectory());
    ASSERT_TRUE (below (machine, "Designer").createDirectory());
    EXPECT_EQ (linuxFolder (0, machine, user), below (machine, "Factory"));
    EXPECT_EQ (linuxFolder (1, machine, user), below (user, "User"));
    EXPECT_EQ (linuxFolder (2, machine, user), below (machine, "Designer"));

    // No machine-wide folder at all changes nothing for the user's folders.
    EXPECT_EQ (linuxFolder (1, root.getChildFile ("missing"), user), below (user, "User"));

    // Kinds other than the three have no folder.
    EXPECT_EQ (linuxFolder (3, machine, user), juce::File());
    EXPECT_EQ (linuxFolder (-1, machine, user), juce::File());
}

TEST_F (PresetFolderTest, ElsewhereAllThreeAreMachineWide)
{
    EXPECT_EQ (machineWideFolder (0, machine), below (machine, "Factory"));
    EXPECT_EQ (machineWideFolder (1, machine), below (machine, "User"));
    EXPECT_EQ (machineWideFolder (2, machine), below (machine, "Designer"));

    // Without the machine-wide folder there is no preset folder.
    EXPECT_EQ (machineWideFolder (1, root.getChildFile ("missing")), juce::File());
}

#if JUCE_LINUX
TEST_F (PresetFolderTest, ANormalUserCanSaveIntoTheUserFolder)
{
    // The user's application data folder is ~/.config, with ~ from HOME.
    const auto* home = std::getenv ("HOME");
    const juce::String previousHome (home != nullptr ? home : "");
    setenv ("HOME", user.getParentDirectory().getFullPathName().toRawUTF8(), 1);
    const auto folder = presetFolder (1);

    if (home != nullptr)
        setenv ("HOME", previousHome.toRawUTF8(), 1);
    else
        unsetenv ("HOME");

    EXPECT_EQ (folder, below (user, "User"));

    // As the editor does: create it with its parents, then save there.
    ASSERT_TRUE (folder.createDirectory());
    KestruneNebulastride processor;
    EXPECT_TRUE (savePresetFile (processor, folder.getChildFile ("Mine.kpreset")));
    EXPECT_TRUE (folder.getChildFile ("Mine.kpreset").existsAsFile());
}
#endif
