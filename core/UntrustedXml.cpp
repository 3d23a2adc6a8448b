#include "core/UntrustedXml.h"

#include <cstring>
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

/** True if the markup nests no deeper than maxNestingDepth and declares no
    document type.

    The count errs on the high side of the parser's own recursion: every
    start tag that is not self-closing opens a level, every end tag closes
    one, whatever the names.  Comments, CDATA sections and processing
    instructions open none (the parser does not descend into them), and a
    '>' or '<' inside a quoted attribute value is not markup.  Unterminated
    constructs are refused here; the parser would refuse them too.
*/
bool hasShallowMarkup (const char* p)
{
    int depth = 0;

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
            if (! skipPast (p, "?>"))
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
    if (! hasShallowMarkup (text.toRawUTF8()))
        return nullptr;

    return juce::XmlDocument (text).getDocumentElement();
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
