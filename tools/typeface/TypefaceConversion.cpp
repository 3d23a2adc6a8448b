#include "TypefaceConversion.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace kestrune::typeface
{
namespace
{
/** The framework hands any data to FreeType and dereferences the face even
    when FreeType refused it, so the file is opened once here first. */
bool isScalableFont (const juce::MemoryBlock& fontData)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        return false;

    FT_Face face = nullptr;
    const bool ok = FT_New_Memory_Face (library, static_cast<const FT_Byte*> (fontData.getData()),
                                        static_cast<FT_Long> (fontData.getSize()), 0, &face)
                     == 0
                 && FT_IS_SCALABLE (face);

    if (face != nullptr)
        FT_Done_Face (face);

    FT_Done_FreeType (library);
    return ok;
}

bool isControlCharacter (juce::juce_wchar c) noexcept
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}
} // namespace

juce::String buildEmbeddedTypeface (const juce::MemoryBlock& fontData, juce::CustomTypeface& result)
{
    if (! isScalableFont (fontData))
        return "not an OpenType or TrueType font";

    // On Linux this is a FreeType face: outlines come out in units of the
    // font height (ascender minus descender), baseline at y = 0, y downwards.
    auto source = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());

    if (source == nullptr)
        return "not an OpenType or TrueType font";

    result.clear();
    result.setCharacteristics (embeddedName, embeddedAscent, false, false, ' ');

    for (auto c = firstCharacter; c <= lastCharacter; ++c)
    {
        if (isControlCharacter (c))
        {
            result.addGlyph (c, {}, 0.0f);
            continue;
        }

        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        source->getGlyphPositions (juce::String::charToString (c), glyphs, offsets);

        juce::Path outline;
        if (glyphs.isEmpty() || offsets.size() < 2 || ! source->getOutlineForGlyph (glyphs.getFirst(), outline))
            return "the font has no glyph for character " + juce::String ((int) c);

        outline.applyTransform (juce::AffineTransform::scale (glyphScale));
        result.addGlyph (c, outline, offsets[1] * glyphScale);
    }

    return {};
}

bool writeEmbeddedTypeface (juce::CustomTypeface& face, juce::OutputStream& out)
{
    // writeToStream compresses with zlib at the default level (header 78 9c).
    return face.writeToStream (out);
}
} // namespace kestrune::typeface
