#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kestrune
{
/** Where the title's three texts go: the brand word's first letter set
    apart at its own place, the rest of the brand word, and the product word
    (drawn in the accent colour). */
struct TitleLayout
{
    juce::Font font;
    juce::Rectangle<float> initial, rest, product;
};

/** The title's scale relative to the editor's: its font is 44 of these units. */
constexpr float titleScale = 1.2666667f;

TitleLayout titleLayout (float uiScale);

/** Draws the title at the top left of the editor. */
void drawTitle (juce::Graphics&, float uiScale);
} // namespace kestrune
