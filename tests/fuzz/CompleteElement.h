#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace kestrune::fuzzing
{
/** The judge of whether a text held one complete XML document, independent
    of the processor's own checks.

    The framework's parser accepts a document that ends inside its first
    start tag, keeping whatever attributes it had read; so this one parses
    the text twice, each time with a few quote characters appended.  After a
    complete document the parser never reads them; inside an unfinished
    start tag, attribute name, quoted value or entity they make it fail.  A
    text cut short elsewhere (before the document element, inside its
    content) fails the parse either way.  An end tag cut short passes, as
    it does in the framework: everything we read lies in the start tag.

    Only call this for a text the processor accepted: the framework's parser
    recurses once per nesting level and would overflow the stack on the
    deeply nested texts that the processor refuses unparsed. */
std::unique_ptr<juce::XmlElement> parseIfComplete (const juce::String& text);

/** The text of a state block as the framework's binary XML form frames it:
    after the 8-byte header (magic number, length), at most `length` bytes,
    up to the first zero byte, without a leading byte-order mark.  Empty if
    the block has no such frame. */
juce::String textOfStateBlock (const void* data, size_t size);
} // namespace kestrune::fuzzing
