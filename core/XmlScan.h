#pragma once

#include <juce_core/juce_core.h>

/** The check that XML someone else handed us passes before the framework's
    parser sees it (core/UntrustedXml.h says why each rule is there).  It
    reads the text as the parser does, and says what it refused and where,
    so that a person can find it in an editor. */
namespace kestrune::xml
{
/** Deeper nesting than this is refused; our own elements have none. */
constexpr int maxNestingDepth = 64;

/** Why the text must not reach the framework's parser, or an empty string
    if it may: in words that read on from "... is not a preset: " ("not
    well-formed XML at line 3, column 40: the attribute \"Mix\" is given a
    second time", "it declares a document type (at line 1, column 39)").
    `text` holds `size` bytes, none of them zero, and a zero after them.

    Refused: bytes that are no UTF-8 character and characters XML does not
    allow; an '&' that starts no complete reference, and a character
    reference with more digits than the framework's parser reads (8
    hexadecimal, 12 decimal).  A reference to a character XML does not
    allow is taken: version 1.0.0 wrote every such character of a preset
    name as one, in states, preset files and clipboard text alike, and what
    a user kept of it must still load (the processor leaves those
    characters out of the name).  Refused too: a start tag the parser would read only in
    part, or that gives an attribute twice; text before the first element,
    and a first element the text ends inside; a comment, CDATA section or
    XML declaration never closed; a document
    type; any processing instruction but the XML declaration at the start;
    nesting deeper than maxNestingDepth. */
juce::String findProblem (const char* text, size_t size);
} // namespace kestrune::xml
