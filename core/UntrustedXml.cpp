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

/** The characters the framework's parser takes into a name, ASCII only: it
    decides other letters by the locale, which a scan cannot know. */
bool isNameCharacter (char c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

/** Past the blanks the parser skips (space and tab to carriage return). */
const char* skipBlanks (const char* p)
{
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    return p;
}

const char* skipName (const char* p)
{
    while (isNameCharacter (*p))
        ++p;
    return p;
}

enum class StartTag { opens, closesItself, malformed };

/** Reads the start tag at `p` (just past its '<') in the framework parser's
    own grammar: a name, then attributes written name="value" or
    name='value', then '>' or "/>".  Anything else the parser would stop
    reading at without failing, and read what follows as content that this
    scan took for part of the tag; so it counts as malformed.  On success
    `p` ends just past the tag. */
StartTag readStartTag (const char*& p)
{
    auto* end = skipName (p);

    if (end == p)
        return StartTag::malformed;

    for (p = end;;)
    {
        p = skipBlanks (p);

        if (p[0] == '/' && p[1] == '>')
        {
            p += 2;
            return StartTag::closesItself;
        }

        if (*p == '>')
        {
            ++p;
            return StartTag::opens;
        }

        end = skipName (p);

        if (end == p)
            return StartTag::malformed;

        p = skipBlanks (end);

        if (*p != '=')
            return StartTag::malformed;

        p = skipBlanks (p + 1);
        const auto quote = *p;

        if (quote != '"' && quote != '\'')
            return StartTag::malformed;

        // A quoted value may hold any character, '<' and '>' included.  The
        // parser ends it at the same quote: every '&' must also start a
        // complete reference (hasOnlyCompleteReferences), which it reads
        // without stepping past the closing quote.
        p = std::strchr (p + 1, quote);

        if (p == nullptr)
            return StartTag::malformed;

        ++p;
    }
}

/** True if the markup nests no deeper than maxNestingDepth, declares no
    document type and holds nothing the framework's parser gets wrong.

    The scan must see the text as the parser does, or markup could hide
    from it: a comment ends at the first "-->" after its "<!--" (so "<!-->"
    opens one without closing it), a CDATA section at the first "]]>", and a
    start tag is read by the parser's own grammar (readStartTag).  The count
    errs on the high side of the parser's recursion: every start tag that
    does not close itself opens a level, every end tag closes one, whatever
    the names.  Unterminated constructs are refused; the parser would refuse
    them too.  Refused as well, because the parser would half-read them or
    never return: a malformed start tag, and any processing instruction but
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
            p += 4;
            if (! skipPast (p, "-->"))
                return false;
        }
        else if (std::strncmp (p, "<![CDATA[", 9) == 0)
        {
            p += 9;
            if (! skipPast (p, "]]>"))
                return false;
        }
        else if (p[1] == '?')
        {
            if (p != skipBlanks (text) || std::strncmp (p, "<?xml", 5) != 0 || ! skipPast (p, "?>"))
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
            ++p;
            const auto tag = readStartTag (p);

            if (tag == StartTag::malformed)
                return false;

            if (tag == StartTag::opens && ++depth > maxNestingDepth)
                return false;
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
