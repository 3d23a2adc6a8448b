#include "editor/EditorLayout.h"

namespace kestrune::layout
{
juce::Rectangle<int> toPixels (DesignRect r, float uiScale) noexcept
{
    return { (int) ((float) r.x * uiScale), (int) ((float) r.y * uiScale),
             (int) ((float) r.w * uiScale), (int) ((float) r.h * uiScale) };
}

KnobPlace knobPlace (int parameterIndex) noexcept
{
    switch (parameterIndex)
    {
        case mixIndex:       return { true, {},                    { 50, 120, 60, 60 },   { 45, 180, 70, 20 } };
        case widthIndex:     return { true, { 30, 215, 100, 22 },  { 50, 235, 60, 60 },   { 35, 295, 90, 22 } };
        case delayMsIndex:
        case delayNoteIndex: return { true, { 170, 98, 130, 22 },  { 170, 123, 130, 130 }, { 170, 258, 130, 20 } };
        case delayWarpIndex: return { true, { 310, 98, 130, 22 },  { 310, 123, 130, 130 }, { 310, 258, 130, 20 } };
        case feedbackIndex:  return { true, { 480, 98, 100, 22 },  { 500, 120, 60, 60 },   { 485, 180, 90, 20 } };
        case densityIndex:   return { true, { 480, 215, 100, 22 }, { 500, 235, 60, 60 },   { 485, 295, 90, 20 } };
        case modRateIndex:   return { true, { 615, 124, 60, 22 },  { 620, 145, 50, 50 },   { 610, 195, 75, 20 } };
        case modDepthIndex:  return { true, { 615, 224, 60, 22 },  { 620, 245, 50, 50 },   { 610, 295, 75, 20 } };
        case highCutIndex:   return { true, { 720, 124, 60, 22 },  { 725, 145, 50, 50 },   { 710, 195, 80, 20 } };
        case lowCutIndex:    return { true, { 720, 224, 60, 22 },  { 725, 245, 50, 50 },   { 710, 295, 80, 20 } };
        default:             return {};
    }
}
} // namespace kestrune::layout
