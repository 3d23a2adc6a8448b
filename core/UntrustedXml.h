#pragma once

#include "core/XmlScan.h"

#include <juce_core/juce_core.h>

#include <memory>

/** Reading XML that someone else handed us: a host's saved state, a preset
    file, the clipboard.

    The framework's parser descends one stack frame per nesting level, so a
    few kilobytes of "<a><a><a>..." overflow the stack of whatever thread the
    host restores on; and it expands document-type entities into markup,
    which would let a short text stand for nesting no scan of the text can
    see.  None of our formats nests more than a level or two or declares a
    document type, so such input is refused before the parser sees it.

    The same scan (core/XmlScan.h) refuses what the framework's parser reads
    only in part without saying so, or never finishes reading: a start tag
    that breaks the parser's grammar (it would stop there and read the rest
    of the tag as content) or that the text ends in the middle of, an '&'
    that does not start a complete reference, and a processing instruction
    anywhere but the XML declaration.  A truncated or garbled state would
    otherwise apply half its values, or hang the host.  And it refuses what
    XML itself rules out but the parser takes: bytes that are no UTF-8
    character (it reads the overlong "C0 AF" as '/'), characters XML does not
    allow, an attribute given twice (the parser keeps both; the first wins).
    A reference to a character XML does not allow ("&#27;") is the one thing
    of that kind still taken: version 1.0.0 wrote every such character of a
    preset name as one, and its states, preset files and clipboard texts must
    still load; the processor leaves those characters out of the name.

    Each function gives the element, or nullptr and, in `problem` when one
    is given, why: in words that read on from "... is not a preset: ".
*/
namespace kestrune::xml
{
/** Parses the text into its document element (clipboard text), or returns
    nullptr if it is not well-formed, declares a document type or nests
    deeper than the limit. */
std::unique_ptr<juce::XmlElement> parseUntrusted (const juce::String& text, juce::String* problem = nullptr);

/** Parses bytes of UTF-8 text (a preset file's contents) as parseUntrusted
    does, after checking that they are UTF-8 at all; a leading byte-order
    mark is skipped, and the text ends at a zero byte.  Never reads past
    `size`. */
std::unique_ptr<juce::XmlElement> parseUntrustedUtf8 (const void* data, size_t size, juce::String* problem = nullptr);

/** Unpacks the framework's XML-in-binary block (copyXmlToBinary) as
    getXmlFromBinary does: more than 8 bytes, the magic number 0x21324356,
    a length field above 0, then at most that many bytes of UTF-8 text,
    parsed with parseUntrustedUtf8. */
std::unique_ptr<juce::XmlElement> parseUntrustedBinary (const void* data, int size, juce::String* problem = nullptr);

/** An attribute's text read as a number, as the framework's getDoubleValue
    reads it (text that is not a number reads as 0), but without that
    function's integer overflow on an exponent of ten or more digits. */
double numberOf (const juce::String& attributeText);
} // namespace kestrune::xml
