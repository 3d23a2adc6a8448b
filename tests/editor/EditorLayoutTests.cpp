#include "editor/EditorTestSupport.h"
#include "plugin/KestruneNebulastridePlugin.h"

using namespace kestrune;
using namespace kestrune::testing;

namespace
{
struct Placement
{
    const char* what;
    juce::Component* component;
    int x, y, w, h;
};

/** The design bounds of every placed control, as the window's plan gives them. */
std::vector<Placement> designPlan (KestruneNebulastrideEditor& e)
{
    return {
        { "MIX button", &e.getMixLockButton(), 40, 98, 80, 22 },
        { "Mix knob", &e.getSlider (0), 50, 120, 60, 60 },
        { "Mix value", &e.getValueLabel (0), 45, 180, 70, 20 },
        { "WIDTH", e.getNameLabel (8), 30, 215, 100, 22 },
        { "Width knob", &e.getSlider (8), 50, 235, 60, 60 },
        { "Width value", &e.getValueLabel (8), 35, 295, 90, 22 },
        { "DELAY (ms)", e.getNameLabel (3), 170, 98, 130, 22 },
        { "DELAY (note)", e.getNameLabel (2), 170, 98, 130, 22 },
        { "Delay_Ms knob", &e.getSlider (3), 170, 123, 130, 130 },
        { "DelayNote knob", &e.getSlider (2), 170, 123, 130, 130 },
        { "Delay_Ms value", &e.getValueLabel (3), 170, 258, 130, 20 },
        { "DelayNote value", &e.getValueLabel (2), 170, 258, 130, 20 },
        { "WARP", e.getNameLabel (4), 310, 98, 130, 22 },
        { "Warp knob", &e.getSlider (4), 310, 123, 130, 130 },
        { "Warp value", &e.getValueLabel (4), 310, 258, 130, 20 },
        { "sync box", &e.getDelaySyncBox(), 170, 295, 130, 22 },
        { "CLEAR", &e.getClearButton(), 310, 295, 130, 22 },
        { "FEEDBACK", e.getNameLabel (6), 480, 98, 100, 22 },
        { "Feedback knob", &e.getSlider (6), 500, 120, 60, 60 },
        { "Feedback value", &e.getValueLabel (6), 485, 180, 90, 20 },
        { "DENSITY", e.getNameLabel (7), 480, 215, 100, 22 },
        { "Density knob", &e.getSlider (7), 500, 235, 60, 60 },
        { "Density value", &e.getValueLabel (7), 485, 295, 90, 20 },
        { "Rate", e.getNameLabel (11), 615, 124, 60, 22 },
        { "Rate knob", &e.getSlider (11), 620, 145, 50, 50 },
        { "Rate value", &e.getValueLabel (11), 610, 195, 75, 20 },
        { "Depth", e.getNameLabel (12), 615, 224, 60, 22 },
        { "Depth knob", &e.getSlider (12), 620, 245, 50, 50 },
        { "Depth value", &e.getValueLabel (12), 610, 295, 75, 20 },
        { "High", e.getNameLabel (10), 720, 124, 60, 22 },
        { "HighCut knob", &e.getSlider (10), 725, 145, 50, 50 },
        { "HighCut value", &e.getValueLabel (10), 710, 195, 80, 20 },
        { "Low", e.getNameLabel (9), 720, 224, 60, 22 },
        { "LowCut knob", &e.getSlider (9), 725, 245, 50, 50 },
        { "LowCut value", &e.getValueLabel (9), 710, 295, 80, 20 },
        { "mode box", &e.getModeBox(), 90, 339, 200, 26 },
        { "preset button", &e.getPresetButton(), 470, 338, 275, 28 },
        { "previous", &e.getPreviousButton(), 753, 344, 16, 16 },
        { "next", &e.getNextButton(), 778, 344, 16, 16 },
    };
}

juce::Label* findLabel (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            if (label->getText() == text && label->getName().isEmpty())
                return label;
    return nullptr;
}

void expectLaidOutAt (KestruneNebulastrideEditor& editor, float scale)
{
    const auto at = [scale] (int v) { return (int) ((float) v * scale); };

    for (const auto& p : designPlan (editor))
    {
        ASSERT_NE (p.component, nullptr) << p.what;
        EXPECT_EQ (p.component->getBounds(), juce::Rectangle<int> (at (p.x), at (p.y), at (p.w), at (p.h)))
            << p.what << " at scale " << scale;
    }

    const struct
    {
        const char* text;
        int x, y, w, h;
    } sectionLabels[] = {
        { "MOD", 600, 98, 90, 22 },
        { "EQ", 705, 98, 90, 22 },
        { "MODE:", 20, 340, 70, 24 },
        { "PRESET:", 385, 340, 90, 24 },
    };
    for (const auto& s : sectionLabels)
    {
        auto* label = findLabel (editor, s.text);
        ASSERT_NE (label, nullptr) << s.text;
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (at (s.x), at (s.y), at (s.w), at (s.h))) << s.text;
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), 24.0f * scale) << s.text;
    }

    EXPECT_FLOAT_EQ (editor.getNameLabel (6)->getFont().getHeight(), 22.0f * scale);
    EXPECT_FLOAT_EQ (editor.getValueLabel (6).getFont().getHeight(), 22.0f * scale);

    // The resize corner is 16 pixels whatever the scale.
    EXPECT_EQ (editor.getResizeCorner().getBounds(),
               juce::Rectangle<int> (editor.getWidth() - 16, editor.getHeight() - 16, 16, 16));
}
} // namespace

TEST (EditorLayout, FreshEditorOpensAtTheDesignSize)
{
    KestruneNebulastride processor;
    KestruneNebulastrideEditor editor (processor);

    EXPECT_EQ (editor.getWidth(), 820);
    EXPECT_EQ (editor.getHeight(), 435);
    EXPECT_EQ (editor.getScale(), 1.0f);
    expectLaidOutAt (editor, 1.0f);
}

TEST (EditorLayout, ControlsWithoutKnobNeverGetBounds)
{
    KestruneNebulastride processor;
    KestruneNebulastrideEditor editor (processor);

    for (int i : { 1, 5, 13, 14, 15, 16, 17 })
    {
        EXPECT_TRUE (editor.getSlider (i).getBounds().isEmpty()) << i;
        EXPECT_TRUE (editor.getValueLabel (i).getBounds().isEmpty()) << i;
        EXPECT_TRUE (editor.getNameLabel (i)->getBounds().isEmpty()) << i;
        EXPECT_TRUE (editor.getNameLabel (i)->getText().isEmpty()) << i;
    }
}

TEST (EditorLayout, SizeTheUserGivesIsKeptAndReopensScaled)
{
    KestruneNebulastride processor;
    {
        KestruneNebulastrideEditor editor (processor);
        editor.setSize (1640, 870);
        EXPECT_EQ (editor.getScale(), 2.0f);
        EXPECT_EQ (processor.getEditorWidth(), 1640);
        EXPECT_EQ (processor.getEditorHeight(), 870);
        expectLaidOutAt (editor, 2.0f);
    }

    KestruneNebulastrideEditor reopened (processor);
    EXPECT_EQ (reopened.getWidth(), 1640);
    EXPECT_EQ (reopened.getHeight(), 870);
    EXPECT_EQ (reopened.getScale(), 2.0f);
    expectLaidOutAt (reopened, 2.0f);
}

TEST (EditorLayout, ResizeLimitsAndRatioHold)
{
    KestruneNebulastride processor;
    KestruneNebulastrideEditor editor (processor);
    auto& constrainer = editor.getConstrainer();

    const struct
    {
        int w, h;
    } requests[] = { { 100, 100 }, { 10000, 10000 }, { 1000, 435 }, { 820, 900 }, { 546, 290 } };
    for (const auto& r : requests)
    {
        constrainer.setBoundsForComponent (&editor, { 0, 0, r.w, r.h }, false, false, true, true);
        EXPECT_GE (editor.getWidth(), 546) << r.w << "x" << r.h;
        EXPECT_GE (editor.getHeight(), 290) << r.w << "x" << r.h;
        EXPECT_LE (editor.getWidth(), 2460) << r.w << "x" << r.h;
        EXPECT_LE (editor.getHeight(), 1305) << r.w << "x" << r.h;
        EXPECT_NEAR ((double) editor.getWidth() / editor.getHeight(), 820.0 / 435.0, 0.005) << r.w << "x" << r.h;
        EXPECT_EQ (processor.getEditorHeight(), editor.getHeight());
        EXPECT_FLOAT_EQ (editor.getScale(), (float) editor.getHeight() / 435.0f);
    }

    constrainer.setBoundsForComponent (&editor, { 0, 0, 10000, 10000 }, false, false, true, true);
    EXPECT_EQ (editor.getBounds().getBottomRight(), juce::Point<int> (2460, 1305));
}

TEST (EditorLayout, DraggingTheCornerResizesTheWindow)
{
    OpenEditor open;
    auto& editor = *open.editor;

    open.drag (editor.getResizeCorner(), { 164, 87 });
    EXPECT_EQ (editor.getHeight(), 522);
    EXPECT_NEAR ((double) editor.getWidth() / editor.getHeight(), 820.0 / 435.0, 0.005);
    EXPECT_EQ (open.processor.getEditorHeight(), 522);
    EXPECT_FLOAT_EQ (editor.getScale(), 1.2f);
    EXPECT_EQ (editor.getSlider (6).getBounds(), juce::Rectangle<int> (600, 144, 72, 72));

    // Far up and left: the window stops at its smallest size.
    open.drag (editor.getResizeCorner(), { -500, -400 });
    EXPECT_EQ (editor.getHeight(), 290);
    EXPECT_GE (editor.getWidth(), 546);
    EXPECT_EQ (open.processor.getEditorHeight(), 290);
    EXPECT_EQ (editor.getResizeCorner().getBounds().getBottomRight(), editor.getLocalBounds().getBottomRight());
}

TEST (EditorLayout, HostsFindKnobsByTheirControlId)
{
    KestruneNebulastride processor;
    KestruneNebulastrideEditor editor (processor);

    for (int i : { 0, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12 })
    {
        EXPECT_EQ (editor.getSlider (i).getComponentID(), "KParam" + juce::String (i));
        EXPECT_EQ (editor.getControlParameterIndex (editor.getSlider (i)), i);
    }
    for (int i : { 1, 5, 13, 14, 15, 16, 17 })
        EXPECT_EQ (editor.getControlParameterIndex (editor.getSlider (i)), -1) << i;

    EXPECT_EQ (editor.getControlParameterIndex (editor.getDelaySyncBox()), 1);
    EXPECT_EQ (editor.getControlParameterIndex (editor.getClearButton()), 5);
    EXPECT_EQ (editor.getControlParameterIndex (editor.getModeBox()), -1);
    EXPECT_EQ (editor.getControlParameterIndex (editor.getValueLabel (6)), -1);
    EXPECT_EQ (editor.getControlParameterIndex (editor.getPresetButton()), -1);

    juce::Label impostor;
    impostor.setComponentID ("kparam6"); // the prefix is case-sensitive
    EXPECT_EQ (editor.getControlParameterIndex (impostor), -1);
}

TEST (EditorLayout, ProcessorCreatesThisEditor)
{
    KestruneNebulastridePlugin processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    EXPECT_NE (dynamic_cast<KestruneNebulastrideEditor*> (editor.get()), nullptr);
    EXPECT_TRUE (processor.hasEditor());
}
