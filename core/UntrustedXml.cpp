#include "core/UntrustedXml.h"

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace kestrune::xml
{
namespace
{
/** Moves p past the first occurrence of `terminator`; false if there is none. */
bool skipPast (const char*& p, const char* terminator)
{
    const auto* found = std::strstr (p, terminator);

    if (found == nullptr)
        return false;

    p = found + std::strlen (terminator);
    return true;
}

/** True at `p` for one of the five predefined entities or a numeric
    character reference, ending in ';'. */
bool isReference (const char* p)
{
    for (const auto* name : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
        if (std::strncmp (p, name, std::strlen (name)) == 0)
            return true;

    if (std::strncmp (p, "&#x", 3) == 0 || std::strncmp (p, "&#X", 3) == 0)
    {
        p += 3;
        const auto* digits = p;
        while (std::isxdigit ((unsigned char) *p))
            ++p;
        return p > digits && *p == ';';
    }

    if (std::strncmp (p, "&#", 2) == 0)
    {
        p += 2;
        const auto* digits = p;
        while (std::isdigit ((unsigned char) *p))
            ++p;
        return p > digits && *p == ';';
    }

    return false;
}

/** True if every '&' starts a reference the framework's parser reads in
    full.  At a bare '&' it stops reading the start tag without a word, and
    the element would arrive with only the attributes before it. */
bool hasOnlyCompleteReferences (const char* p)
{
    while ((p = std::strchr (p, '&')) != nullptr)
    {
        if (! isReference (p))
            return false;
        ++p;
    }
    return true;
}

/** True if the markup nests no deeper than maxNestingDepth, declares no
    document type and holds nothing the framework's parser gets wrong.

    The count errs on the high side of the parser's own recursion: every
    start tag that is not self-closing opens a level, every end tag closes
    one, whatever the names.  Comments and CDATA sections open none (the
    parser does not descend into them), and a '>' or '<' inside a quoted
    attribute value is not markup.  Unterminated constructs are refused
    here; the parser would refuse them too.  Refused as well, because the
    parser would half-read them or never return: a '<' inside a start tag
    (a comment there ends the tag early), and any processing instruction but
    the XML declaration at the very start (one followed by text inside an
    element makes the parser loop for ever).
*/
bool hasSafeMarkup (const char* text)
{
    int depth = 0;
    const char* p = text;

    while ((p = std::strchr (p, '<')) != nullptr)
    {
        if (std::strncmp (p, "<!--", 4) == 0)
        {
            if (! skipPast (p, "-->"))
                return false;
        }
        else if (std::strncmp (p, "<![CDATA[", 9) == 0)
        {
            if (! skipPast (p, "]]>"))
                return false;
        }
        else if (p[1] == '?')
        {
            const auto* declarationStart = text;
            while (*declarationStart == ' ' || *declarationStart == '\t' || *declarationStart == '\r' || *declarationStart == '\n')
                ++declarationStart;

            if (p != declarationStart || std::strncmp (p, "<?xml", 5) != 0 || ! skipPast (p, "?>"))
                return false;
        }
        else if (p[1] == '!')
        {
            return false; // a document type or other declaration
        }
        else if (p[1] == '/')
        {
            depth = juce::jmax (0, depth - 1);
            if (! skipPast (p, ">"))
                return false;
        }
        else
        {
            // A start tag: find its end, stepping over quoted values.
            char quote = 0;
            ++p;

            for (;; ++p)
            {
                if (*p == 0)
                    return false;

                if (quote != 0)
                {
                    if (*p == quote)
                        quote = 0;
                }
                else if (*p == '"' || *p == '\'')
                {
                    quote = *p;
                }
                else if (*p == '>')
                {
                    break;
                }
                else if (*p == '<')
                {
                    return false;
                }
            }

            if (p[-1] != '/' && ++depth > maxNestingDepth)
                return false;

            ++p;
        }
    }

    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrusted (const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();

    if (! hasSafeMarkup (utf8) || ! hasOnlyCompleteReferences (utf8))
        return nullptr;

    return juce::XmlDocument (text).getDocumentElement();
}

double numberOf (const juce::String& attributeText)
{
    // The framework reads an exponent into an int, which overflows (undefined
    // behaviour) from ten significant digits on.  Any exponent that long
    // means infinity or zero anyway, so it is read as 999 (or -999) instead.
    // The walk below follows the framework's own grammar (its whitespace, one
    // sign, digits with at most one point) so that it finds the same exponent.
    auto p = attributeText.getCharPointer();
    p.incrementToEndOfWhitespace();
    if (*p == '+' || *p == '-')
        ++p;
    bool pointFound = false;
    while (p.isDigit() || (*p == '.' && ! pointFound))
    {
        if (*p == '.')
            pointFound = true;
        ++p;
    }

    if (*p == 'e' || *p == 'E')
    {
        auto exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;
        auto digits = exponent;
        while (*digits == '0')
            ++digits;
        auto end = digits;
        int significantDigits = 0;
        while (end.isDigit())
        {
            ++end;
            ++significantDigits;
        }

        if (significantDigits > 9)
        {
            juce::String shortened (attributeText.getCharPointer(), exponent);
            shortened << "999" << juce::String (end);
            return shortened.getDoubleValue();
        }
    }

    return attributeText.getDoubleValue();
}

std::unique_ptr<juce::XmlElement> parseUntrustedUtf8 (const void* data, size_t size)
{
    auto* bytes = static_cast<const unsigned char*> (data);

    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        bytes += 3;
        size -= 3;
    }

    if (size == 0 || size > (size_t) std::numeric_limits<int>::max())
        return nullptr;

    // A zero-terminated copy: decoding a malformed multi-byte sequence at the
    // very end could otherwise read a few bytes past the caller's data.
    juce::MemoryBlock copy (size + 1, true);
    copy.copyFrom (bytes, 0, size);
    const auto* utf8 = static_cast<const char*> (copy.getData());

    if (! juce::CharPointer_UTF8::isValidString (utf8, (int) size))
        return nullptr;

    return parseUntrusted (juce::String::fromUTF8 (utf8, (int) size));
}

std::unique_ptr<juce::XmlElement> parseUntrustedBinary (const void* data, int size)
{
    constexpr juce::uint32 magic = 0x21324356;
    constexpr int headerSize = 8;

    if (data == nullptr || size <= headerSize)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return nullptr;

    const auto declaredLength = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (declaredLength <= 0)
        return nullptr;

    return parseUntrustedUtf8 (bytes + headerSize, (size_t) juce::jmin (declaredLength, size - headerSize));
}
} // namespace kestrune::xml
