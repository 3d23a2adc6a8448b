#include "editor/EditorTestSupport.h"
#include "editor/PresetMenu.h"
#include "support/SpecialFiles.h"

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
/** The menu as text, one line per item: sub-menus indented under "[title]",
    presets as "name #id", headers as they read, separators as "--". */
juce::StringArray describe (const juce::PopupMenu& menu, const juce::String& indent = {})
{
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            lines.add (indent + "--");
        else if (item.isSectionHeader)
            lines.add (indent + item.text);
        else if (item.subMenu != nullptr)
        {
            lines.add (indent + "[" + item.text + "]");
            lines.addArray (describe (*item.subMenu, indent + "  "));
        }
        else
            lines.add (indent + item.text + " #" + juce::String (item.itemID));
    }
    return lines;
}

/** The lines of one section, header excluded, up to the next separator. */
juce::StringArray section (const juce::StringArray& lines, const juce::String& header)
{
    juce::StringArray result;
    for (int i = lines.indexOf (header) + 1; i > 0 && i < lines.size() && lines[i] != "--"; ++i)
        result.add (lines[i]);
    return result;
}

juce::StringArray relativePaths (const juce::Array<juce::File>& files, const juce::File& root)
{
    juce::StringArray result;
    for (const auto& f : files)
        result.add (f.getRelativePathFrom (root));
    return result;
}

struct PresetTree
{
    TemporaryFolder root;
    juce::File user = root.folder.getChildFile ("User");
    juce::File factory = root.folder.getChildFile ("Factory");
    juce::File designer = root.folder.getChildFile ("Designer");

    PresetTree()
    {
        user.createDirectory();
        factory.createDirectory();
        designer.createDirectory();
    }

    presetmenu::Contents build() const { return presetmenu::build (user, factory, designer); }
};
} // namespace

TEST (PresetMenu, CommandsThenTheThreeSectionsInOrder)
{
    PresetTree tree;
    tree.root.touch ("User/Mine.kpreset");
    tree.root.touch ("Factory/Hall.kpreset");
    tree.root.touch ("Designer/Theirs.kpreset");

    const auto lines = describe (tree.build().menu);
    const juce::StringArray expected { "Copy to clipboard #1", "Paste from clipboard #2", "Save as... #3",
                                       "--", "USER PRESETS:", "Mine #4",
                                       "--", "KESTRUNE PRESETS:", "Hall #5",
                                       "--", "DESIGNER PRESETS:", "Theirs #6" };
    EXPECT_EQ (lines, expected) << lines.joinIntoString ("\n");
}

TEST (PresetMenu, SectionsListTheirFoldersInOrder)
{
    struct Case
    {
        const char* what;
        juce::StringArray files;
        const char* header;
        juce::StringArray expected;
    };

    const Case cases[] = {
        { "user folders come first, then files in natural order, case ignored",
          { "User/B.kpreset", "User/a.kpreset", "User/Pads/x.kpreset" },
          "USER PRESETS:",
          { "[Pads]", "  x #4", "a #5", "B #6" } },
        { "designer folders sort among the files by name",
          { "Designer/Alpha.kpreset", "Designer/Middle/m.kpreset", "Designer/Zulu.kpreset" },
          "DESIGNER PRESETS:",
          { "Alpha #4", "[Middle]", "  m #5", "Zulu #6" } },
        { "numbers sort by value; other files and hidden ones are skipped; the extension ignores case",
          { "Factory/Preset 10.kpreset", "Factory/Preset 2.kpreset", "Factory/Readme.txt", "Factory/Upper.KPRESET",
            "Factory/.hidden.kpreset" },
          "KESTRUNE PRESETS:",
          { "Preset 2 #4", "Preset 10 #5", "Upper #6" } },
        { "a dotted folder is looked up by its name without extension",
          { "User/Vol.2/inside.kpreset" },
          "USER PRESETS:",
          {} },
        { "so beside a folder Vol, Vol.2 lists Vol's presets under Vol",
          { "User/Vol.2/inside.kpreset", "User/Vol/v.kpreset" },
          "USER PRESETS:",
          { "[Vol]", "  v #4", "[Vol]", "  v #5" } },
        { "three levels deep: the third lists presets only; an empty sub-menu is still listed",
          { "User/One/top.kpreset", "User/One/Two/middle.kpreset", "User/One/Two/Three/deep.kpreset", "User/Empty/notes.txt" },
          "USER PRESETS:",
          { "[Empty]", "[One]", "  [Two]", "    middle #4", "  top #5" } },
    };

    for (const auto& c : cases)
    {
        PresetTree tree;
        for (const auto& file : c.files)
            tree.root.touch (file);

        const auto contents = tree.build();
        const auto lines = section (describe (contents.menu), c.header);
        EXPECT_EQ (lines, c.expected) << c.what << ":\n"
                                      << lines.joinIntoString ("\n");
        int presetItems = 0;
        for (const auto& line : c.expected)
            presetItems += line.contains ("#") ? 1 : 0;
        EXPECT_EQ (contents.presetFiles.size(), presetItems) << c.what;
    }
}

TEST (PresetMenu, OnlyRegularFilesAreListedAsPresetsAtEveryLevel)
{
    // A named pipe would hold whoever loads it until some program writes,
    // /dev/zero never ends, a socket cannot be read at all: none is a preset,
    // at any of the three levels.  A link to a preset is one.
    PresetTree tree;
    tree.root.touch ("User/a.kpreset", "<KestruneNebulastride/>");
    tree.root.touch ("User/Pads/b.kpreset");
    tree.root.touch ("User/Pads/Deep/c.kpreset");
    tree.root.touch ("User/Pads/Folder.kpreset/inside.kpreset");
    makeNamedPipe (tree.user.getChildFile ("pipe.kpreset"));
    makeSocket (tree.user.getChildFile ("socket.kpreset"));
    makeLink (tree.user.getChildFile ("zero.kpreset"), "/dev/zero");
    makeLink (tree.user.getChildFile ("dangling.kpreset"), "/nonexistent/kestrune.kpreset");
    makeLink (tree.user.getChildFile ("linked.kpreset"), "a.kpreset");
    makeNamedPipe (tree.user.getChildFile ("Pads/pipe.kpreset"));
    makeLink (tree.user.getChildFile ("Pads/Deep/zero.kpreset"), "/dev/zero");
    makeSocket (tree.user.getChildFile ("Pads/Deep/socket.kpreset"));

    const auto contents = tree.build();
    const auto lines = section (describe (contents.menu), "USER PRESETS:");
    EXPECT_EQ (lines, (juce::StringArray { "[Pads]", "  [Deep]", "    c #4", "  b #5", "a #6", "linked #7" }))
        << lines.joinIntoString ("\n");
    EXPECT_EQ (relativePaths (contents.presetFiles, tree.root.folder),
               (juce::StringArray { "User/Pads/Deep/c.kpreset", "User/Pads/b.kpreset", "User/a.kpreset", "User/linked.kpreset" }));
}

TEST (PresetMenu, FileListFollowsTheMenuOrder)
{
    PresetTree tree;
    tree.root.touch ("User/B.kpreset");
    tree.root.touch ("User/a.kpreset");
    tree.root.touch ("User/Pads/x.kpreset");
    tree.root.touch ("Factory/f.kpreset");

    const auto contents = tree.build();
    EXPECT_EQ (relativePaths (contents.presetFiles, tree.root.folder),
               (juce::StringArray { "User/Pads/x.kpreset", "User/a.kpreset", "User/B.kpreset", "Factory/f.kpreset" }));
}

TEST (PresetMenu, MissingFoldersListNothing)
{
    const auto contents = presetmenu::build ({}, juce::File ("/nonexistent/kestrune/Factory"), {});
    EXPECT_EQ (contents.presetFiles.size(), 0);
    EXPECT_EQ (describe (contents.menu),
               (juce::StringArray { "Copy to clipboard #1", "Paste from clipboard #2", "Save as... #3", "--", "USER PRESETS:",
                                    "--", "KESTRUNE PRESETS:", "--", "DESIGNER PRESETS:" }));
}

TEST (PresetMenu, ArrowsStepAndWrapAround)
{
    struct Case
    {
        int current, count, direction, expected;
    };
    const Case cases[] = {
        { 0, 3, 1, 1 }, { 2, 3, 1, 0 }, { 0, 3, -1, 2 }, { 1, 3, -1, 0 }, { -1, 3, 1, 0 }, { -1, 3, -1, 2 }, // before any choice: next is the first, previous the last
        { -1, 0, 1, 0 },
        { -1, 0, -1, -1 }, // an empty list yields an index outside it
    };
    for (const auto& c : cases)
        EXPECT_EQ (presetmenu::step (c.current, c.count, c.direction), c.expected)
            << c.current << " of " << c.count << " by " << c.direction;
}

TEST (PresetMenu, SaveAsCutsLongNamesTo31Characters)
{
    const juce::File folder ("/tmp/presets");
    const juce::String forty ("0123456789012345678901234567890123456789");

    const auto longTarget = presetmenu::saveTarget (folder.getChildFile (forty + ".kpreset"));
    EXPECT_EQ (longTarget.name, forty.substring (0, 31));
    EXPECT_EQ (longTarget.file, folder.getChildFile (forty.substring (0, 31) + ".kpreset"));

    const auto whole = presetmenu::saveTarget (folder.getChildFile (forty.substring (0, 32) + ".kpreset"));
    EXPECT_EQ (whole.name, forty.substring (0, 32));
    EXPECT_EQ (whole.file, folder.getChildFile (forty.substring (0, 32) + ".kpreset"));

    // Without the extension (or with another) the file still gets ".kpreset".
    const auto bare = presetmenu::saveTarget (folder.getChildFile ("Warm hall"));
    EXPECT_EQ (bare.name, "Warm hall");
    EXPECT_EQ (bare.file, folder.getChildFile ("Warm hall.kpreset"));
}
