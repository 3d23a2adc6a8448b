#pragma once

#include "core/EditorSizeLimits.h"

#include <juce_graphics/juce_graphics.h>

/** Where everything sits, in design units of the 820 x 435 window. The editor
    multiplies each coordinate by its scale and truncates it to whole pixels. */
namespace kestrune::layout
{
constexpr int designWidth = editorSize::designWidth;
constexpr int designHeight = editorSize::designHeight;

struct DesignRect
{
    int x = 0, y = 0, w = 0, h = 0;
};

/** The pixel rectangle of a design rectangle at the given scale. */
juce::Rectangle<int> toPixels (DesignRect, float uiScale) noexcept;

/** One knob's place: name above, knob, value below. A parameter without a
    knob on screen (DelaySync, Clear, Mode, the reserved ones) is not shown.
    Each knob's place is in the knob table (KnobTable.h). */
struct KnobPlace
{
    bool shown = false;
    DesignRect name, knob, value;
};

constexpr DesignRect mixLockButton { 40, 98, 80, 22 };
constexpr DesignRect delaySyncBox { 170, 295, 130, 22 };
constexpr DesignRect clearButton { 310, 295, 130, 22 };
constexpr DesignRect modSection { 600, 98, 90, 22 };
constexpr DesignRect eqSection { 705, 98, 90, 22 };
constexpr DesignRect modeLabel { 20, 340, 70, 24 };
constexpr DesignRect modeBox { 90, 339, 200, 26 };
constexpr DesignRect presetLabel { 385, 340, 90, 24 };
constexpr DesignRect presetButton { 470, 338, 275, 28 };
/** A dot in the preset button's top right corner while the settings differ
    from the preset. */
constexpr DesignRect presetModifiedMark { 736, 340, 7, 7 };
constexpr DesignRect previousArrow { 753, 344, 16, 16 };
constexpr DesignRect nextArrow { 778, 344, 16, 16 };

constexpr DesignRect hintArea { 20, 290, 705, 120 };
constexpr DesignRect versionArea { 420, 10, 370, 60 };

/** The five panels behind the controls: x and width; all start at y 85 and
    are 240 high. */
struct Panel
{
    int x, w;
};
constexpr int panelTop = 85;
constexpr int panelHeight = 240;
constexpr float panelCorner = 20.5f;
constexpr float panelOutlineThickness = 1.5f;
constexpr Panel panels[] = { { 25, 110 }, { 150, 310 }, { 475, 110 }, { 600, 90 }, { 705, 90 } };

/** Design heights of the fonts. */
constexpr float knobLabelFontHeight = 22.0f;
constexpr float sectionFontHeight = 24.0f;
constexpr float hintFontHeight = 20.0f;
constexpr float versionFontHeight = 18.0f;

/** Resize limits: the sizes a saved state may restore, too. */
constexpr int minimumWidth = editorSize::minWidth, minimumHeight = editorSize::minHeight;
constexpr int maximumWidth = editorSize::maxWidth, maximumHeight = editorSize::maxHeight;
constexpr double aspectRatio = (double) designWidth / (double) designHeight;

/** The resize corner is a fixed 16 pixels whatever the scale. */
constexpr int resizeCornerSize = 16;
} // namespace kestrune::layout
