#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kestrune
{
/** Decodes the embedded typeface stream into a new typeface: one face for
    every font the editor draws, so no system font is ever looked up. */
juce::Typeface::Ptr loadEmbeddedTypeface();
} // namespace kestrune
