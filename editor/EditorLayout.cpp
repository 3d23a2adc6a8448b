/*
 * Scales design rectangles to pixels, cutting off fractions: 85 at scale 1.5 gives 127.
 */
#include "editor/EditorLayout.h"

namespace kestrune::layout
{
juce::Rectangle<int> toPixels (DesignRect r, float uiScale) noexcept
{
    return { (int) ((float) r.x * uiScale), (int) ((float) r.y * uiScale),
             (int) ((float) r.w * uiScale), (int) ((float) r.h * uiScale) };
}
} // namespace kestrune::layout
