#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's palette: white text on a deep night blue, with the five
    control panels stepping from a bright to a dark violet-blue. */
namespace kestrune::colours
{
inline const juce::Colour text { 0xffffffffu };
inline const juce::Colour background { 0xff0a0922u };
inline const juce::Colour accent { 0xff7878ffu };
inline const juce::Colour panelMixAndWidth { 0xff4d4ddbu };
inline const juce::Colour panelDelay { 0xff3e3eb7u };
inline const juce::Colour panelFeedback { 0xff313193u };
inline const juce::Colour panelMod { 0xff252575u };
inline const juce::Colour panelEq { 0xff1f1b59u };

/** The text colour with its alpha byte at 0x4c: a faint rim around each panel. */
inline juce::Colour panelOutline() { return text.withAlpha ((juce::uint8) 0x4c); }

/** Value labels are dimmed so that the knobs and names lead the eye. */
inline juce::Colour valueText() { return text.withAlpha (0.65f); }

/** Fully transparent fills: combo boxes and the text-only buttons show only
    their text (and the sync box its arrows). */
inline const juce::Colour clearBlue { 0x00466fb7u };
inline const juce::Colour clearGrey { 0x00797979u };

inline const juce::Colour textBoxBlue { 0xff466fb7u };
} // namespace kestrune::colours
