#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kestrune::typeface
{
/** The face name and metrics every font of the editor resolves to. */
inline constexpr const char* embeddedName = "Futura ND Demibold";
inline constexpr float embeddedAscent = 0.7995529f;
inline constexpr juce::juce_wchar firstCharacter = 1;
inline constexpr juce::juce_wchar lastCharacter = 255;

/** League Spartan sets its lines tight for its letter size: at a given font
    height its capitals fill 72 % of the height, where the geometric face the
    editor's layout was drawn for stands near 50 %, and its words overflow
    their places. Outlines and advances are scaled by this factor, which keeps
    the letters' own proportions and gives the layout's. */
inline constexpr float glyphScale = 0.7f;

/** Builds the embedded face from an OpenType or TrueType font file: one glyph
    for every character 1..255 (control characters as empty glyphs without
    advance, so that a stray tab or line break draws nothing), scaled by
    glyphScale, no kerning.
    Returns an error message, or an empty string on success. */
juce::String buildEmbeddedTypeface (const juce::MemoryBlock& fontData, juce::CustomTypeface& result);

/** Writes a face in the embedded form: the framework's serialised typeface,
    zlib-compressed at the default level. */
bool writeEmbeddedTypeface (juce::CustomTypeface& face, juce::OutputStream& out);
} // namespace kestrune::typeface
