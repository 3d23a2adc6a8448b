#include "core/XmlScan.h"

#include "core/XmlCharacters.h"

#include <cstring>
#include <initializer_list>
#include <string_view>
#include <unordered_set>

namespace kestrune::xml
{
namespace
{
/** "line 3, column 40": where `at` lies in the text, counting characters
    (not bytes) along the line, as an editor shows it. */
juce::String placeOf (const char* text, const char* at)
{
    int line = 1, column = 1;

    for (const auto* p = text; p < at; ++p)
    {
        if (*p == '\n')
        {
            ++line;
            column = 1;
        }
        else if (((unsigned char) *p & 0xc0) != 0x80)
        {
            ++column;
        }
    }

    return "line " + juce::String (line) + ", column " + juce::String (column);
}

/** Moves p past the first occurrence of `terminator`; false if there is none. */
bool skipPast (const char*& p, const char* terminator)
{
    const auto* found = std::strstr (p, terminator);

    if (found == nullptr)
        return false;

    p = found + std::strlen (terminator);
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

/** A reference at an '&', read as the framework's parser reads it. */
struct Reference
{
    enum class Kind
    {
        named,
        numeric,
        incomplete,
        tooManyDigits
    } kind;
    juce::int64 codePoint = 0; // for a numeric one
    const char* end = nullptr; // just past its ';'
};

Reference readReference (const char* p)
{
    for (const auto* name : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
        if (std::strncmp (p, name, std::strlen (name)) == 0)
            return { Reference::Kind::named, 0, p + std::strlen (name) };

    if (p[1] != '#')
        return { Reference::Kind::incomplete };

    // The parser reads at most 8 hexadecimal or 12 decimal digits, and
    // fails on more.
    const bool hexadecimal = p[2] == 'x' || p[2] == 'X';
    const int radix = hexadecimal ? 16 : 10;
    const int maxDigits = hexadecimal ? 8 : 12;
    const auto* digits = p + (hexadecimal ? 3 : 2);
    const auto* q = digits;
    juce::int64 value = 0;

    for (;; ++q)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *q);

        if (digit < 0 || digit >= radix)
            break;

        if (q - digits < maxDigits)
            value = value * radix + digit;
    }

    if (q == digits || *q != ';')
        return { Reference::Kind::incomplete };

    if (q - digits > maxDigits)
        return { Reference::Kind::tooManyDigits };

    return { Reference::Kind::numeric, value, q + 1 };
}

class Scan
{
public:
    Scan (const char* textToScan, size_t sizeInBytes)
        : text (textToScan), size (sizeInBytes)
    {
    }

    juce::String findProblem()
    {
        if (size == 0)
            return "it is empty";

        if (checkCharacters() && checkReferences() && checkMarkup())
            return {};

        return problem;
    }

private:
    /** "not well-formed XML at line 3, column 40: what". */
    bool fail (const char* at, const juce::String& what, const char* kind = "not well-formed XML")
    {
        return failBecause (juce::String (kind) + " at " + placeOf (text, at) + ": " + what);
    }

    bool failBecause (const juce::String& why)
    {
        problem = why;
        return false;
    }

    /** Every character is UTF-8 and one XML allows. */
    bool checkCharacters()
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (text);
        const auto* end = bytes + size;

        for (const auto* p = bytes; p < end;)
        {
            const auto step = xmltext::stepUtf8 (p, end);
            const auto* at = reinterpret_cast<const char*> (p);

            if (! step.wellFormed)
            {
                juce::String shown;
                for (int i = 0; i < step.length; ++i)
                    shown << (i > 0 ? " " : "") << juce::String::toHexString (p[i]).toUpperCase().paddedLeft ('0', 2);

                return fail (at, (step.length > 1 ? "the bytes " + shown + " are" : "the byte " + shown + " is") + " no UTF-8 character",
                             "not UTF-8");
            }

            if (! xmltext::isXmlCharacter (step.codePoint))
                return fail (at, xmltext::describeCodePoint (step.codePoint) + " is a character XML does not allow");

            p += step.length;
        }

        return true;
    }

    /** Every '&' starts a reference the framework's parser reads in full,
        anywhere in the text.  At a bare '&' it stops reading the start tag
        without a word, and the element would arrive with only the
        attributes before it. */
    bool checkReferences()
    {
        for (const auto* p = text; (p = std::strchr (p, '&')) != nullptr; ++p)
        {
            const auto reference = readReference (p);

            if (reference.kind == Reference::Kind::incomplete)
                return fail (p, "\"&\" starts no complete reference (the character itself is written \"&amp;\")");

            if (reference.kind == Reference::Kind::tooManyDigits)
                return fail (p, "a character reference has more digits than any character needs");
        }

        return true;
    }

    enum class StartTag
    {
        opens,
        closesItself,
        malformed
    };

    /** Reads the start tag at `p` (just past its '<') in the framework
        parser's own grammar: a name, then attributes written name="value"
        or name='value', then '>' or "/>".  Anything else the parser would
        stop reading at without failing, and read what follows as content
        that this scan took for part of the tag; so it counts as malformed.
        An attribute given twice is malformed as well: the parser would keep
        both, and the first would win.  On success `p` ends just past the tag. */
    StartTag readStartTag (const char*& p)
    {
        const auto* tagStart = p - 1;
        auto* end = skipName (p);

        if (end == p)
            return malformedTag (tagStart, "\"<\" is followed by no element name");

        std::unordered_set<std::string_view> attributeNames;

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
                return malformedTag (p, "a start tag holds something that is no attribute");

            if (! attributeNames.insert (std::string_view (p, (size_t) (end - p))).second)
                return malformedTag (p, "the attribute \"" + juce::String (p, (size_t) (end - p)) + "\" is given a second time");

            const auto* name = p;
            p = skipBlanks (end);

            if (*p != '=')
                return malformedTag (name, "an attribute has no \"=\" and value");

            p = skipBlanks (p + 1);
            const auto quote = *p;

            if (quote != '"' && quote != '\'')
                return malformedTag (name, "an attribute's value is not in quotes");

            // A quoted value may hold any character, '<' and '>' included.  The
            // parser ends it at the same quote: every '&' also starts a complete
            // reference (checkReferences), which it reads without stepping past
            // the closing quote.
            const auto* opened = p;
            p = std::strchr (p + 1, quote);

            if (p == nullptr)
                return malformedTag (opened, "an attribute's value is never closed");

            ++p;
        }
    }

    StartTag malformedTag (const char* at, const juce::String& what)
    {
        fail (at, what);
        return StartTag::malformed;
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
        element makes the parser loop for ever).  Before the first element
        only blanks and comments may stand: the parser finds no element in
        anything else; and the first element must end before the text does. */
    bool checkMarkup()
    {
        int depth = 0;
        bool afterFirstElement = false;
        const char* rootStart = nullptr; // while the first element is open
        const char* p = text;

        while (*p != 0)
        {
            if (*p != '<')
            {
                if (! afterFirstElement && ! juce::CharacterFunctions::isWhitespace (*p))
                    return fail (p, "there is text before the first element");

                ++p;

                if (afterFirstElement && (p = std::strchr (p, '<')) == nullptr)
                    break;

                continue;
            }

            const auto* at = p;

            if (std::strncmp (p, "<!--", 4) == 0)
            {
                p += 4;
                if (! skipPast (p, "-->"))
                    return fail (at, "a comment is never closed");
            }
            else if (std::strncmp (p, "<![CDATA[", 9) == 0)
            {
                p += 9;
                if (! skipPast (p, "]]>"))
                    return fail (at, "a CDATA section is never closed");
            }
            else if (p[1] == '?')
            {
                if (p != skipBlanks (text) || std::strncmp (p, "<?xml", 5) != 0)
                    return fail (at, "there is a processing instruction, which these files never hold");

                if (! skipPast (p, "?>"))
                    return fail (at, "the XML declaration is never closed");
            }
            else if (p[1] == '!')
            {
                if (std::strncmp (p, "<!DOCTYPE", 9) == 0)
                    return failBecause ("it declares a document type (at " + placeOf (text, at) + ")");

                return fail (at, "\"<!\" starts no comment or CDATA section");
            }
            else if (p[1] == '/')
            {
                depth = juce::jmax (0, depth - 1);
                if (! skipPast (p, ">"))
                    return fail (at, "an end tag is never closed");

                if (depth == 0)
                    rootStart = nullptr;
            }
            else
            {
                ++p;
                const auto tag = readStartTag (p);

                if (tag == StartTag::malformed)
                    return false;

                if (! afterFirstElement && tag == StartTag::opens)
                    rootStart = at;

                afterFirstElement = true;

                if (tag == StartTag::opens && ++depth > maxNestingDepth)
                    return failBecause ("its elements nest deeper than " + juce::String (maxNestingDepth) + " levels (at "
                                        + placeOf (text, at) + ")");
            }
        }

        // The parser reads the first element to its end, and fails if the
        // text ends first.
        if (rootStart != nullptr)
            return fail (rootStart, "this element is never closed: the text ends inside it");

        return true;
    }

    const char* const text;
    const size_t size;
    juce::String problem;
};
} // namespace

juce::String findProblem (const char* text, size_t size)
{
    return Scan (text, size).findProblem();
}
} // namespace kestrune::xml
