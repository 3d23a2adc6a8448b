#include "core/XmlCharacters.h"

#include <cstring>

namespace kestrune::xmltext
{
namespace
{
bool isContinuation (unsigned char byte) noexcept
{
    return (byte & 0xc0) == 0x80;
}

/** The range the second byte of a sequence must lie in, by its lead byte:
    narrower than any continuation byte after E0, ED, F0 and F4, which is
    what rules out the longer forms, the surrogates and what lies above
    U+10FFFF (Unicode's table of well-formed byte sequences). */
struct SecondByteRange
{
    unsigned char low, high;
};

SecondByteRange secondByteRange (unsigned char lead) noexcept
{
    switch (lead)
    {
        case 0xe0: return { 0xa0, 0xbf };
        case 0xed: return { 0x80, 0x9f };
        case 0xf0: return { 0x90, 0xbf };
        case 0xf4: return { 0x80, 0x8f };
        default: return { 0x80, 0xbf };
    }
}
} // namespace

bool isXmlCharacter (juce::int64 codePoint) noexcept
{
    if (codePoint < 0x20)
        return codePoint == 0x09 || codePoint == 0x0a || codePoint == 0x0d;

    if (codePoint >= 0xd800 && codePoint <= 0xdfff)
        return false;

    return codePoint != 0xfffe && codePoint != 0xffff && codePoint <= 0x10ffff;
}

Utf8Step stepUtf8 (const unsigned char* p, const unsigned char* end) noexcept
{
    const auto lead = *p;

    if (lead < 0x80)
        return { lead, 1, true };

    // C0 and C1 could only start a longer form of an ASCII character; F5 and
    // above a code point beyond U+10FFFF; 80 to BF continue a character.
    int length = 0;
    juce::uint32 codePoint = 0;

    if (lead >= 0xc2 && lead <= 0xdf)
    {
        length = 2;
        codePoint = lead & 0x1fu;
    }
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;
        codePoint = lead & 0x0fu;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        length = 4;
        codePoint = lead & 0x07u;
    }
    else return { 0, 1, false };

    const auto range = secondByteRange (lead);

    for (int i = 1; i < length; ++i)
    {
        const bool inRange = p + i < end
                          && (i == 1 ? (p[i] >= range.low && p[i] <= range.high) : isContinuation (p[i]));

        // A broken sequence ends before the first byte that cannot continue
        // it, so that byte starts the next step.
        if (! inRange)
            return { 0, i, false };

        codePoint = (codePoint << 6) | (p[i] & 0x3fu);
    }

    return { codePoint, length, true };
}

juce::String withOnlyXmlCharacters (const juce::String& text)
{
    // The bytes themselves: the framework's own count decodes them first.
    const auto* bytes = reinterpret_cast<const unsigned char*> (text.toRawUTF8());
    const auto* end = bytes + std::strlen (text.toRawUTF8());

    juce::MemoryOutputStream kept;
    bool droppedAny = false;

    for (auto* p = bytes; p < end;)
    {
        const auto step = stepUtf8 (p, end);

        if (step.wellFormed && isXmlCharacter (step.codePoint))
            kept.write (p, (size_t) step.length);
        else
            droppedAny = true;

        p += step.length;
    }

    return droppedAny ? kept.toUTF8() : text;
}

juce::String describeCodePoint (juce::int64 codePoint)
{
    return "U+" + juce::String::toHexString (codePoint).toUpperCase().paddedLeft ('0', 4);
}
} // namespace kestrune::xmltext
