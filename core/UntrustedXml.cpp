#include "core/UntrustedXml.h"

#include <cstring>
#include <limits>

namespace kestrune::xml
{
namespace
{
std::unique_ptr<juce::XmlElement> refuse (juce::String* problem, const juce::String& why)
{
    if (problem != nullptr)
        *problem = why;

    return nullptr;
}

/** Parses a text that passed the scan: the element, or nothing and why. */
std::unique_ptr<juce::XmlElement> parseScanned (const juce::String& text, juce::String* problem)
{
    juce::XmlDocument document (text);

    if (auto element = document.getDocumentElement())
    {
        if (problem != nullptr)
            problem->clear();

        return element;
    }

    const auto& error = document.getLastParseError();
    return refuse (problem, error.isEmpty() ? juce::String ("it holds no XML element") : "not well-formed XML (" + error + ")");
}

/** The text of UTF-8 bytes as parseUntrustedUtf8 describes it. */
std::unique_ptr<juce::XmlElement> parseUtf8 (const void* data, size_t size, juce::String* problem)
{
    if (data == nullptr || size == 0)
        return refuse (problem, "it is empty");

    auto* bytes = static_cast<const unsigned char*> (data);

    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        bytes += 3;
        size -= 3;
    }

    // The text ends at a zero byte, where the framework's own reading ends
    // it (a state block ends with one).
    if (const auto* zero = std::memchr (bytes, 0, size))
        size = (size_t) (static_cast<const unsigned char*> (zero) - bytes);

    if (size > (size_t) std::numeric_limits<int>::max())
        return refuse (problem, "it is too large");

    // A zero-terminated copy for the scan, which must never read past the
    // caller's data; the scan proves every byte UTF-8 before the text
    // becomes a string.
    juce::MemoryBlock copy (size + 1, true);
    copy.copyFrom (bytes, 0, size);
    const auto* utf8 = static_cast<const char*> (copy.getData());

    if (auto why = findProblem (utf8, size); why.isNotEmpty())
        return refuse (problem, why);

    return parseScanned (juce::String::fromUTF8 (utf8, (int) size), problem);
}
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrusted (const juce::String& text, juce::String* problem)
{
    // The bytes the string holds, which need not be UTF-8 (the framework
    // takes what it is given, and counts what it decodes from them).
    const auto* bytes = text.toRawUTF8();

    if (auto why = findProblem (bytes, std::strlen (bytes)); why.isNotEmpty())
        return refuse (problem, why);

    return parseScanned (text, problem);
}

std::unique_ptr<juce::XmlElement> parseUntrustedUtf8 (const void* data, size_t size, juce::String* problem)
{
    return parseUtf8 (data, size, problem);
}

std::unique_ptr<juce::XmlElement> parseUntrustedBinary (const void* data, int size, juce::String* problem)
{
    constexpr juce::uint32 magic = 0x21324356;
    constexpr int headerSize = 8;

    if (data == nullptr || size <= headerSize)
        return refuse (problem, "it is too short for a state block (" + juce::String (juce::jmax (0, size)) + " bytes)");

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return refuse (problem, "it does not begin as a state block does (with the bytes 56 43 32 21)");

    const auto declaredLength = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (declaredLength <= 0)
        return refuse (problem, "its length field says " + juce::String (declaredLength) + " bytes");

    return parseUtf8 (bytes + headerSize, (size_t) juce::jmin (declaredLength, size - headerSize), problem);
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

} // namespace kestrune::xml
