#pragma once

#include <juce_core/juce_core.h>

/** The characters an XML document may hold, and UTF-8 read as strictly as
    XML readers read it.

    XML 1.0 allows tab, line feed, carriage return and every code point from
    U+0020 on, except the surrogates U+D800 to U+DFFF (halves of UTF-16
    pairs, no characters of their own) and the two non-characters U+FFFE and
    U+FFFF; there is nothing above U+10FFFF.  A document with any other
    character, literal or written as a character reference ("&#27;"), is
    refused by every conforming reader, so a preset file holding one could not
    be read anywhere else.

    UTF-8 is read by the rule XML readers follow: the shortest form of each
    code point only.  The framework's own decoder also takes the longer forms
    ("C0 AF" for '/'), encoded surrogates and code points above U+10FFFF, which
    lets the same bytes mean one thing to us and another, or nothing, to
    other programs.
*/
namespace kestrune::xmltext
{
/** True for the code points XML allows in a document. */
bool isXmlCharacter (juce::int64 codePoint) noexcept;

/** One character of UTF-8 at `p`, before `end`. */
struct Utf8Step
{
    juce::uint32 codePoint; // valid only when wellFormed
    int length;             // bytes taken, at least 1
    bool wellFormed;        // false for bytes that are no UTF-8 character
};

/** Reads one character; bytes that are no UTF-8 character (a longer form
    than needed, an encoded surrogate, a code point above U+10FFFF, a lead
    byte missing its continuation bytes, a continuation byte on its own) give
    wellFormed false, with `length` covering the broken sequence so that
    reading goes on after it. */
Utf8Step stepUtf8 (const unsigned char* p, const unsigned char* end) noexcept;

/** The text with every character XML does not allow left out, and every
    byte sequence that is no UTF-8 character (a string may hold such bytes:
    the framework takes what it is given); every other character stays as
    it is, tabs and line ends included. */
juce::String withOnlyXmlCharacters (const juce::String& text);

/** "U+001B": a code point as Unicode writes it. */
juce::String describeCodePoint (juce::int64 codePoint);
} // namespace kestrune::xmltext
