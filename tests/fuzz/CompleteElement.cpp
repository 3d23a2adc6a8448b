#include "CompleteElement.h"

#include <cstring>

namespace kestrune::fuzzing
{
std::unique_ptr<juce::XmlElement> parseIfComplete (const juce::String& text)
{
    // Cut off anywhere in a start tag, the parser next meets one of these
    // tails and fails: '"' where a name or '=' belongs, a value followed by
    // '\'' where a name belongs, or a name ("x") without '='.  An entity cut
    // off inside a value would swallow the first tail up to a ';' that never
    // comes and end the input without complaint; the second tail gives it
    // that ';' and fails the same ways after it.  Either tail alone misses a
    // case the other catches, so a text is complete only if both leave the
    // parse whole and alike.
    auto first = juce::parseXML (text + "\"x\"'x'\"");
    const auto second = juce::parseXML (text + ";\"'\";'\"'");

    if (first == nullptr || second == nullptr || ! first->isEquivalentTo (second.get(), false))
        return nullptr;

    return first;
}

juce::String textOfStateBlock (const void* data, size_t size)
{
    constexpr size_t headerSize = 8;
    const auto* bytes = static_cast<const unsigned char*> (data);

    if (size <= headerSize || juce::ByteOrder::littleEndianInt (bytes) != 0x21324356)
        return {};

    const auto declared = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (declared <= 0)
        return {};

    auto length = juce::jmin ((size_t) declared, size - headerSize);
    const auto* text = bytes + headerSize;

    if (const auto* zero = std::memchr (text, 0, length))
        length = (size_t) (static_cast<const unsigned char*> (zero) - text);

    if (length >= 3 && text[0] == 0xef && text[1] == 0xbb && text[2] == 0xbf)
    {
        text += 3;
        length -= 3;
    }

    return juce::String::fromUTF8 (reinterpret_cast<const char*> (text), (int) length);
}
} // namespace kestrune::fuzzing
