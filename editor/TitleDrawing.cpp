#include "editor/TitleDrawing.h"

#include "editor/EditorColours.h"

namespace kestrune
{
namespace
{
const juce::String brandWord ("Kestrune");
const juce::String productWord ("Nebulastride");

/** Title rectangles are whole pixels (truncated), drawn as float. */
juce::Rectangle<float> titleRect (float d, float x, float y, float w, float h)
{
    return { (float) (int) (d * x), (float) (int) (d * y), (float) (int) (d * w), (float) (int) (d * h) };
}
} // namespace

TitleLayout titleLayout (float uiScale)
{
    const float d = uiScale * titleScale;
    return { juce::Font ("FuturaTf", d * 44.0f, juce::Font::plain),
             titleRect (d, 21.0f, 10.0f, 30.0f, 55.0f),
             titleRect (d, 42.0f, 10.0f, 115.0f, 55.0f),
             titleRect (d, 155.0f, 10.0f, 250.0f, 55.0f) };
}

void drawTitle (juce::Graphics& g, float uiScale)
{
    const auto title = titleLayout (uiScale);
    g.setFont (title.font);

    g.setColour (colours::text);
    g.drawText (brandWord.substring (0, 1), title.initial, juce::Justification::left, true);
    g.drawText (brandWord.substring (1), title.rest, juce::Justification::left, true);

    g.setColour (colours::accent);
    g.drawText (productWord, title.product, juce::Justification::left, true);
}
} // namespace kestrune
