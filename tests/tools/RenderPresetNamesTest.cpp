// --preset names an installed preset as well as a file, --list-presets shows
// what is installed in the plug-in's own menu order, and --version says
// which plug-in renders.  The preset folders are the ones the plug-in reads:
// here the ~/.config of a scratch home folder, given to the renderer as HOME.

#include "RenderToolSupport.h"

#include "editor/PresetMenu.h"
#include "presets/PresetFolders.h"
#include "support/SpecialFiles.h"

namespace
{
class RenderPresetNamesTest : public RenderToolTest
{
protected:
    void SetUp() override
    {
        RenderToolTest::SetUp();

        // Factory and Designer come from /opt where they are installed
        // machine-wide; then the scratch folders would not be the ones read.
        const auto machineWide = juce::File ("/opt").getChildFile (kestrune::presetFolders::relativePath());

        if (machineWide.getChildFile ("Factory").isDirectory() || machineWide.getChildFile ("Designer").isDirectory())
            GTEST_SKIP() << "presets are installed machine-wide in " << machineWide.getFullPathName()
                         << ", which the renderer reads instead of the test's own";

        const auto presets = folder.getChildFile ("home/.config").getChildFile (kestrune::presetFolders::relativePath());
        factory = presets.getChildFile ("Factory");
        user = presets.getChildFile ("User");
        designer = presets.getChildFile ("Designer");

        ASSERT_TRUE (juce::File (KESTRUNE_FACTORY_PRESETS).copyDirectoryTo (factory));
        savePreset (user.getChildFile ("My Hall.kpreset"), "Mix=0.2");
        savePreset (user.getChildFile ("Live/Gig 10.kpreset"), "Mix=0.3");
        savePreset (user.getChildFile ("Live/Gig 2.kpreset"), "Mix=0.4");
        savePreset (designer.getChildFile ("Zeta.kpreset"), "Mix=0.5");
        savePreset (designer.getChildFile ("Alpha/Pad.kpreset"), "Mix=0.6");
    }

    /** A preset file with one setting, written by the renderer itself. */
    void savePreset (const juce::File& file, const std::string& setting)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        const auto run = runRenderer ({ "--set", setting, "--save-preset", file.getFullPathName().toStdString() });
        ASSERT_EQ (run.exitCode, 0) << run.standardError;
    }

    RenderRun runWithPresetFolders (const std::vector<std::string>& arguments) const
    {
        return runRenderer (arguments, { "HOME=" + pathOf ("home") });
    }

    /** What --preset PRESET loads, as the preset file the settings give. */
    juce::String presetLoadedBy (const std::string& preset, const juce::String& savedAs)
    {
        const auto run = runWithPresetFolders ({ "--preset", preset, "--save-preset", pathOf (savedAs) });
        EXPECT_EQ (run.exitCode, 0) << run.standardError;
        return folder.getChildFile (savedAs).loadFileAsString();
    }

    juce::File factory, user, designer;
};

/** The preset items of a menu as --list-presets prints them: kind (from the
    section heading), the titles of the sub-menus they are in, name, file. */
void listMenu (const juce::PopupMenu& menu, const juce::Array<juce::File>& presetFiles, juce::String& kind,
               const juce::String& subMenus, std::vector<std::string>& lines)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSectionHeader)
            kind = item.text.startsWith ("USER") ? "User" : item.text.startsWith ("KESTRUNE") ? "Factory"
                                                                                              : "Designer";
        else if (item.subMenu != nullptr)
            listMenu (*item.subMenu, presetFiles, kind, subMenus + (subMenus.isEmpty() ? "" : "/") + item.text, lines);
        else if (item.itemID >= kestrune::presetmenu::firstPresetId)
            lines.push_back ((kind + "\t" + subMenus + "\t" + item.text + "\t"
                              + presetFiles[item.itemID - kestrune::presetmenu::firstPresetId].getFullPathName())
                                 .toStdString());
    }
}

std::vector<std::string> linesOf (const std::string& text)
{
    juce::StringArray lines;
    lines.addLines (juce::String (text));
    lines.removeEmptyStrings();

    std::vector<std::string> result;

    for (const auto& line : lines)
        result.push_back (line.toStdString());

    return result;
}
} // namespace

TEST_F (RenderPresetNamesTest, ListsEveryInstalledPresetInTheMenusOrder)
{
    const auto run = runWithPresetFolders ({ "--list-presets" });
    ASSERT_EQ (run.exitCode, 0) << run.standardError;
    const auto lines = linesOf (run.standardOutput);

    // The plug-in's own menu over the same folders is the order to follow.
    const auto menu = kestrune::presetmenu::build (user, factory, designer);
    ASSERT_EQ ((int) lines.size(), menu.presetFiles.size()) << run.standardOutput;

    for (size_t i = 0; i < lines.size(); ++i)
    {
        juce::StringArray fields;
        fields.addTokens (juce::String (lines[i]), "\t", {});
        ASSERT_EQ (fields.size(), 4) << lines[i];
        EXPECT_EQ (fields[3], menu.presetFiles[(int) i].getFullPathName()) << "line " << i;
        EXPECT_EQ (fields[2], menu.presetFiles[(int) i].getFileNameWithoutExtension()) << "line " << i;
    }

    // Kind and sub-folder, in their own fields: folders first in the User
    // section, natural order ("Gig 2" before "Gig 10"); presets and folders
    // mixed in the Designer section.
    EXPECT_EQ (lines[0], "User\tLive\tGig 2\t" + user.getChildFile ("Live/Gig 2.kpreset").getFullPathName().toStdString());
    EXPECT_EQ (lines[1], "User\tLive\tGig 10\t" + user.getChildFile ("Live/Gig 10.kpreset").getFullPathName().toStdString());
    EXPECT_EQ (lines[2], "User\t\tMy Hall\t" + user.getChildFile ("My Hall.kpreset").getFullPathName().toStdString());
    EXPECT_EQ (lines[3].rfind ("Factory\tAmbient Pads\t", 0), 0u) << lines[3];
    EXPECT_EQ (lines[lines.size() - 2], "Designer\tAlpha\tPad\t" + designer.getChildFile ("Alpha/Pad.kpreset").getFullPathName().toStdString());
    EXPECT_EQ (lines.back(), "Designer\t\tZeta\t" + designer.getChildFile ("Zeta.kpreset").getFullPathName().toStdString());
}

TEST_F (RenderPresetNamesTest, ListsExactlyWhatTheMenuShows)
{
    // Folders four levels deep, where the menu stops at three; a folder "Vol.2",
    // which the menu looks up as "Vol"; what is no regular file, which the
    // menu never lists.
    const auto preset = user.getChildFile ("My Hall.kpreset");
    for (const auto* path : { "Deep/one.kpreset", "Deep/Two/two.kpreset", "Deep/Two/Three/three.kpreset",
                              "Deep/Two/Three/Four/four.kpreset", "Vol.2/hidden.kpreset", "Vol/shown.kpreset" })
    {
        ASSERT_TRUE (user.getChildFile (path).getParentDirectory().createDirectory());
        ASSERT_TRUE (preset.copyFileTo (user.getChildFile (path)));
    }
    kestrune::testing::makeNamedPipe (user.getChildFile ("pipe.kpreset"));
    kestrune::testing::makeLink (designer.getChildFile ("Alpha/zero.kpreset"), "/dev/zero");

    const auto run = runWithPresetFolders ({ "--list-presets" });
    ASSERT_EQ (run.exitCode, 0) << run.standardError;

    const auto menu = kestrune::presetmenu::build (user, factory, designer);
    std::vector<std::string> shown;
    juce::String kind;
    listMenu (menu.menu, menu.presetFiles, kind, {}, shown);
    EXPECT_EQ (linesOf (run.standardOutput), shown) << run.standardOutput;

    const auto listing = juce::String (run.standardOutput);
    EXPECT_TRUE (listing.contains ("User\tDeep/Two\ttwo\t")) << listing;
    EXPECT_TRUE (listing.contains ("User\tVol\tshown\t")) << "Vol.2 lists Vol: " << listing;
    for (const auto* hidden : { "three", "four", "hidden", "pipe", "zero" })
        EXPECT_FALSE (listing.contains (juce::String ("\t") + hidden + "\t")) << hidden;
}

TEST_F (RenderPresetNamesTest, FindsAnInstalledPresetByItsName)
{
    const auto byPath = presetLoadedBy (factory.getChildFile ("Halls/Concert Hall.kpreset").getFullPathName().toStdString(), "by-path.kpreset");
    ASSERT_TRUE (byPath.contains ("presetName=\"Concert Hall\"")) << byPath;

    // Case ignored; folders may come first; a file extension changes nothing.
    for (const auto* name : { "Concert Hall", "concert hall", "Halls/Concert Hall", "Factory/Halls/Concert Hall", "Concert Hall.kpreset" })
        EXPECT_EQ (presetLoadedBy (name, "by-name.kpreset"), byPath) << name;

    // A file of that name in the working folder comes first: --preset takes
    // files as it always did.  Here the path names a file that is not there.
    const auto missing = runWithPresetFolders ({ "--preset", "No Such Preset", "--save-preset", pathOf ("never.kpreset") });
    EXPECT_EQ (missing.exitCode, 1);
    EXPECT_NE (missing.standardError.find ("no such file, and no installed preset of that name"), std::string::npos) << missing.standardError;
    EXPECT_EQ (linesOf (missing.standardError).size(), 1u) << missing.standardError;
    EXPECT_FALSE (folder.getChildFile ("never.kpreset").exists());
}

TEST_F (RenderPresetNamesTest, ANameThatFitsSeveralIsRefusedWithEachOneListed)
{
    savePreset (user.getChildFile ("Concert Hall.kpreset"), "Mix=0.1");

    const auto run = runWithPresetFolders ({ "--preset", "Concert Hall", "--save-preset", pathOf ("never.kpreset") });
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_FALSE (folder.getChildFile ("never.kpreset").exists());

    const auto lines = linesOf (run.standardError);
    ASSERT_EQ (lines.size(), 3u) << run.standardError;
    EXPECT_EQ (lines[0], "kestrune-render: the preset name 'Concert Hall' fits 2 installed presets; name one with its folders, or by its path:");
    EXPECT_EQ (lines[1], "  User/Concert Hall: '" + user.getChildFile ("Concert Hall.kpreset").getFullPathName().toStdString() + "'");
    EXPECT_EQ (lines[2], "  Factory/Halls/Concert Hall: '" + factory.getChildFile ("Halls/Concert Hall.kpreset").getFullPathName().toStdString() + "'");

    // With its folders, each is found.
    EXPECT_TRUE (presetLoadedBy ("User/Concert Hall", "user.kpreset").contains ("Mix=\"0.1"));
    EXPECT_TRUE (presetLoadedBy ("Halls/Concert Hall", "factory.kpreset").contains ("presetName=\"Concert Hall\""));
}

TEST_F (RenderToolTest, VersionIsThePluginsVersion)
{
    const auto run = runRenderer ({ "--version" });
    EXPECT_EQ (run.exitCode, 0);
    EXPECT_EQ (run.standardOutput, std::string ("kestrune-render ") + JucePlugin_VersionString + "\n");
    EXPECT_EQ (run.standardError, "");
}
