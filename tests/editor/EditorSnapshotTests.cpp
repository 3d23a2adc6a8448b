#include "editor/EditorColours.h"
#include "editor/EditorLayout.h"
#include "editor/EditorTestSupport.h"
#include "editor/PresetMenu.h"
#include "presets/PresetFolders.h"

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
/** Renders a component as its window shows it and keeps a PNG of it in the
    build tree (docs/editor.png is a copy of the editor at the design size,
    docs/preset-menu.png of the open preset menu, docs/editor-preset-changed.png
    of the editor once a knob has moved away from the loaded preset). */
juce::Image snapshot (juce::Component& component, const juce::String& fileName)
{
    const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);

    const juce::File folder (KESTRUNE_SNAPSHOT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (fileName);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return image;
}

int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            count += std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen())
                               + std::abs (p.getBlue() - colour.getBlue())
                           < 24
                       ? 1
                       : 0;
        }
    return count;
}

void expectThePlan (const juce::Image& image, int scale)
{
    const auto at = [&image, scale] (int x, int y) { return image.getPixelAt (x * scale, y * scale); };

    EXPECT_EQ (at (5, 5), juce::Colour (0xff0a0922u)) << "background";
    EXPECT_EQ (at (810, 425), juce::Colour (0xff0a0922u)) << "background";

    // The five panels, between their controls.
    EXPECT_EQ (at (30, 150), juce::Colour (0xff4d4ddbu)) << "panel of Mix and Width";
    EXPECT_EQ (at (155, 200), juce::Colour (0xff3e3eb7u)) << "panel of Delay and Warp";
    EXPECT_EQ (at (478, 200), juce::Colour (0xff313193u)) << "panel of Feedback and Density";
    EXPECT_EQ (at (603, 230), juce::Colour (0xff252575u)) << "panel of the modulation";
    EXPECT_EQ (at (708, 230), juce::Colour (0xff1f1b59u)) << "panel of the filters";

    // Outside the rounded corner of the first panel, the background shows.
    EXPECT_EQ (at (26, 86), juce::Colour (0xff0a0922u));

    // Knob faces are black.
    EXPECT_EQ (at (80, 165), juce::Colours::black) << "Mix knob face";
    EXPECT_EQ (at (645, 185), juce::Colours::black) << "ModRate knob face";

    // The title: the brand word in white, the product word in the accent colour.
    const auto s = [scale] (int x, int y, int w, int h) { return juce::Rectangle<int> (x, y, w, h) * scale; };
    EXPECT_GT (countNear (image, s (26, 12, 170, 58), juce::Colours::white), 200 * scale * scale);
    EXPECT_GT (countNear (image, s (196, 12, 300, 58), juce::Colour (0xff7878ffu)), 300 * scale * scale);
    EXPECT_EQ (countNear (image, s (196, 12, 300, 58), juce::Colours::white), 0);

    // The version text at the top right, the preset name in the accent colour.
    EXPECT_GT (countNear (image, s (600, 10, 190, 60), juce::Colours::white), 100 * scale * scale);
    EXPECT_GT (countNear (image, s (470, 338, 275, 28), juce::Colour (0xff7878ffu)), 40 * scale * scale);
}
} // namespace

TEST (EditorSnapshot, DesignSize)
{
    KestruneNebulastride processor;
    KestruneNebulastrideEditor editor (processor);
    const auto image = snapshot (editor, "editor-820x435.png");
    ASSERT_EQ (image.getWidth(), 820);
    ASSERT_EQ (image.getHeight(), 435);
    expectThePlan (image, 1);
}

TEST (EditorSnapshot, DoubleSize)
{
    KestruneNebulastride processor;
    processor.setEditorSize (1640, 870);
    KestruneNebulastrideEditor editor (processor);
    const auto image = snapshot (editor, "editor-1640x870.png");
    ASSERT_EQ (image.getWidth(), 1640);
    ASSERT_EQ (image.getHeight(), 870);
    expectThePlan (image, 2);
}

TEST (EditorSnapshot, PresetMenuWithTheFactoryLibrary)
{
    // The factory library where an installed plug-in finds it, in the test's
    // private home.
    const auto factory = presetFolder (0);
    ASSERT_TRUE (juce::File (KESTRUNE_FACTORY_PRESETS).copyDirectoryTo (factory));

    OpenEditor open;
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
    open.click (open.editor->getPresetButton());
    deliverPendingMessages();

    ASSERT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore + 1) << "no menu window opened";
    auto& menuWindow = *juce::Desktop::getInstance().getComponent (windowsBefore);
    const auto image = snapshot (menuWindow, "preset-menu.png");

    // The commands, the factory section with its seven folders (the User and
    // Designer sections are empty here), each a line of the menu.
    EXPECT_GT (image.getHeight(), 10 * 18);
    EXPECT_EQ (image.getPixelAt (image.getWidth() / 2, 2), juce::Colours::white) << "the menu's own background";

    juce::PopupMenu::dismissAllActiveMenus();
    deliverPendingMessages();
    factory.deleteRecursively();
}

TEST (EditorSnapshot, PresetChangedAfterLoading)
{
    const auto factory = presetFolder (0);
    ASSERT_TRUE (juce::File (KESTRUNE_FACTORY_PRESETS).copyDirectoryTo (factory));

    OpenEditor open;
    open.editor->handlePresetMenuResult (presetmenu::firstPresetId);
    const auto loadedName = open.processor.getPresetName();
    open.processor.setParameterNotifyingHost (feedbackIndex, 0.35f);
    deliverPendingMessages();

    const auto image = snapshot (*open.editor, "editor-preset-changed.png");
    const auto mark = layout::toPixels (layout::presetModifiedMark, open.editor->getScale()).getCentre();
    EXPECT_EQ (image.getPixelAt (mark.x, mark.y), colours::accent) << "the dot beside the preset's name";
    EXPECT_EQ (open.editor->getPresetButton().getButtonText(), loadedName);

    factory.deleteRecursively();
}
