#include "core/UntrustedXml.h"
#include "support/StateBlocks.h"

#include <gtest/gtest.h>

#include <cmath>

using kestrune::xml::maxNestingDepth;
using kestrune::xml::parseUntrusted;

namespace
{
juce::String nested (int depth, const juce::String& inner = {})
{
    juce::String text;
    for (int i = 0; i < depth; ++i)
        text << "<a n=\"" << i << "\">";
    text << inner;
    for (int i = 0; i < depth; ++i)
        text << "</a>";
    return text;
}
} // namespace

TEST (UntrustedXml, NestingUpToTheLimitParsesAndBeyondItIsRefused)
{
    EXPECT_NE (parseUntrusted (nested (maxNestingDepth)), nullptr);
    EXPECT_EQ (parseUntrusted (nested (maxNestingDepth + 1)), nullptr);

    // Siblings and self-closing elements do not add depth.
    juce::String wide ("<root>");
    for (int i = 0; i < 1000; ++i)
        wide << "<child/><other></other>";
    wide << "</root>";
    EXPECT_NE (parseUntrusted (wide), nullptr);
}

TEST (UntrustedXml, MarkupInsideQuotesCommentsAndCdataIsNotCounted)
{
    // Each would hide real depth if the scan counted it wrongly; each must
    // still leave the document at exactly the limit, and one more level out.
    const char* inners[] = {
        R"(<b v="</a></a></a>"/>)",
        R"(<b v='<x><x><x>'/>)",
        "<!-- </a></a></a> -->",
        "<![CDATA[</a></a></a>]]>",
    };

    for (const auto* inner : inners)
    {
        SCOPED_TRACE (inner);
        EXPECT_NE (parseUntrusted (nested (maxNestingDepth - 1, inner)), nullptr);
        EXPECT_EQ (parseUntrusted (nested (maxNestingDepth + 1, inner)), nullptr);
    }
}

TEST (UntrustedXml, RefusesDocumentTypesAndUnterminatedMarkup)
{
    EXPECT_NE (parseUntrusted (R"(<?xml version="1.0" encoding="UTF-8"?> <K a="1"/>)"), nullptr);
    EXPECT_NE (parseUntrusted ("\n<K\n  a = \"1\"\tb='2'c=\"<x>\"><!----></K>"), nullptr);

    const char* refused[] = {
        R"(<!DOCTYPE K [<!ENTITY e "<a>">]><K>&e;</K>)",
        // What the framework's parser would read only in part, or never finish.
        R"(<K presetName="Rock &" Mix="0.1" Feedback="0.9"/>)",
        R"(<K presetName="Rock &amp" Mix="0.1"/>)",
        R"(<K presetName="x" Mix="0.7" <!-- c --> Feedback="0.1"/>)",
        R"(<K Mix="0.1"><?pi?>x</K>)",
        R"(<K Mix="0.1"/><?pi?>)",
        // A start tag the parser would stop reading part way: it then reads
        // the rest as content, where the processing instruction makes it
        // loop for ever and nesting could hide from the count.
        R"(<K><a x=y "<?p?>t"></K>)",
        R"(<K><a x "<?p?>t"></K>)",
        R"(<K a="1"b></K>)",
        "<K \xc3\xa4=\"1\"/>",
        "< K/>",
        // "<!-->" opens a comment without closing it; the first "-->" after
        // it does.  Taken for a whole comment, it would leave the processing
        // instruction below looking quoted.
        R"(<K><!--> <b x="--><?p?>t"/></K>)",
        "<K><!-- never closed </K>",
        "<K><![CDATA[ never closed </K>",
        R"(<K a="never closed/>)",
        "<K",
        "",
        "plain text",
    };

    for (const auto* text : refused)
        EXPECT_EQ (parseUntrusted (juce::String::fromUTF8 (text)), nullptr) << text;
}

TEST (UntrustedXml, BinaryBlocksNeverReadPastTheirEnd)
{
    // A four-byte UTF-8 lead at the very end of the block: decoding it must
    // not look beyond the block (AddressSanitizer would see it).
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (0x7fffffff);
    out.write ("<K/>", 4);
    out.writeByte ((char) 0xf0);
    const auto block = out.getMemoryBlock();
    auto heapCopy = std::make_unique<char[]> (block.getSize());
    std::memcpy (heapCopy.get(), block.getData(), block.getSize());

    EXPECT_EQ (kestrune::xml::parseUntrustedBinary (heapCopy.get(), (int) block.getSize()), nullptr);
    EXPECT_NE (kestrune::xml::parseUntrustedBinary (heapCopy.get(), (int) block.getSize() - 1), nullptr);
}

TEST (UntrustedXml, CompleteReferencesAndTheDeclarationStillParse)
{
    const auto element = parseUntrusted (R"(<?xml version="1.0" encoding="UTF-8"?>)"
                                         R"(<K n="Rock &amp; Roll &lt;&gt;&quot;&apos; &#228;&#xE4;"/>)");
    ASSERT_NE (element, nullptr);
    EXPECT_EQ (element->getStringAttribute ("n"), juce::String::fromUTF8 (u8"Rock & Roll <>\"' \u00e4\u00e4"));
}

TEST (UntrustedXml, NumbersReadAsTheFrameworkReadsThemWithoutOverflow)
{
    using kestrune::xml::numberOf;
    EXPECT_EQ (numberOf ("0.75"), 0.75);
    EXPECT_EQ (numberOf ("  -1.5e2xyz"), -150.0);
    EXPECT_EQ (numberOf ("abc"), 0.0);
    EXPECT_EQ (numberOf ("1e0000000000002"), 100.0); // leading zeros do not count
    EXPECT_TRUE (std::isinf (numberOf ("1e9999999999")));
    EXPECT_TRUE (std::isinf (numberOf ("-2.5E+99999999999999")));
    EXPECT_EQ (numberOf ("1e-9999999999"), 0.0);
    EXPECT_EQ (numberOf ("0e9999999999"), juce::String ("0e999").getDoubleValue()); // as the framework reads it
    EXPECT_TRUE (std::isinf (numberOf ("\v\f+1.25e9999999999")));                   // any blank the framework skips
    EXPECT_EQ (numberOf ("1.5.e9999999999"), 1.5);                                  // a second point ends the number
}

namespace
{
/** A preset file's bytes around a value: the text as a file holds it. */
std::string presetBytes (const std::string& nameValue, const std::string& afterName = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<K presetName=\"" + nameValue + "\"" + afterName + "\r\n   Mix=\"0.1\"/>\r\n";
}

struct Refusal
{
    const char* what;
    std::string bytes;
    const char* problem; // what the reason must say, where included
};
} // namespace

TEST (UntrustedXml, RefusesWhatXmlRulesOutAndSaysWhatAndWhere)
{
    // What XML readers refuse and the framework's parser took: it decoded
    // the overlong "C0 AF" as '/', kept encoded surrogates and code points
    // beyond Unicode, and kept both values of a repeated attribute (the
    // first won).
    const Refusal refusals[] = {
        { "an overlong '/'", presetBytes ("a\xc0\xaf"
                                          "b"),
          "not UTF-8 at line 3, column 17: the byte C0 is no UTF-8 character" },
        { "an overlong three-byte form", presetBytes ("\xe0\x80\xaf"), "not UTF-8 at line 3, column 16: the byte E0 is no UTF-8 character" },
        { "a surrogate in UTF-8", presetBytes ("x\xed\xa0\x80"), "not UTF-8 at line 3, column 17: the byte ED is no UTF-8 character" },
        { "a code point above U+10FFFF", presetBytes ("\xf4\x90\x80\x80"), "not UTF-8 at line 3, column 16: the byte F4 is no UTF-8 character" },
        { "a lead byte beyond any code point", presetBytes ("\xf8\x88\x80\x80\x80"), "the byte F8 is no UTF-8 character" },
        { "a sequence cut short", presetBytes ("\xe2\x82"), "not UTF-8 at line 3, column 16: the bytes E2 82 are no UTF-8 character" },
        { "a continuation byte alone", presetBytes ("\x80"), "the byte 80 is no UTF-8 character" },
        { "an escape character", presetBytes ("\x1b[31mred"), "not well-formed XML at line 3, column 16: U+001B is a character XML does not allow" },
        { "U+FFFE", presetBytes ("\xef\xbf\xbe"), "U+FFFE is a character XML does not allow" },
        { "more digits than the parser reads", presetBytes ("&#0000000000065;"), "a character reference has more digits than any character needs" },
        { "an attribute given twice", presetBytes ("a", " Mix=\"0.9\""), "not well-formed XML at line 4, column 4: the attribute \"Mix\" is given a second time" },
        { "a document type", "<?xml version=\"1.0\"?>\n<!DOCTYPE K>\n<K/>", "it declares a document type (at line 2, column 1)" },
        { "a root element never closed", "\n\n  <K Mix=\"0.1\"><a/>\n", "not well-formed XML at line 3, column 3: this element is never closed" },
        { "text before the element", "Mix=0.1 <K/>", "not well-formed XML at line 1, column 1: there is text before the first element" },
        { "an element that nests too deep", "<K>" + nested (maxNestingDepth).toStdString() + "</K>", "nest deeper than 64 levels (at line 1, column 624)" },
        { "nothing", "", "it is empty" },
        { "blanks only", " \r\n", "it holds no XML element" },
    };

    for (const auto& refusal : refusals)
    {
        juce::String problem;
        EXPECT_EQ (kestrune::xml::parseUntrustedUtf8 (refusal.bytes.data(), refusal.bytes.size(), &problem), nullptr) << refusal.what;
        EXPECT_TRUE (problem.contains (refusal.problem)) << refusal.what << ": " << problem;
        EXPECT_FALSE (problem.containsAnyOf ("\r\n")) << refusal.what << ": one line";

        // The same text pasted: a string, which holds the very bytes it is made from.
        const auto pasted = juce::String::fromUTF8 (refusal.bytes.data(), (int) refusal.bytes.size());
        ASSERT_EQ (std::string (pasted.toRawUTF8()), refusal.bytes) << refusal.what;
        EXPECT_EQ (parseUntrusted (pasted), nullptr) << refusal.what;
    }
}

TEST (UntrustedXml, EveryCharacterXmlAllowsIsRead)
{
    // Tab, line feed and carriage return as references, the last code points
    // before each gap, the highest one, in UTF-8 and as references; the
    // same attribute name in other letters is another attribute.
    const std::string bytes = presetBytes ("&#9;&#10;&#13;\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbd\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf"
                                           "&#xD7FF;&#xE000;&#xFFFD;&#x10000;&#1114111;\xc2\x85",
                                           " mix=\"0.9\"");
    juce::String problem;
    const auto element = kestrune::xml::parseUntrustedUtf8 (bytes.data(), bytes.size(), &problem);
    ASSERT_NE (element, nullptr) << problem;
    EXPECT_EQ (problem, "");

    const juce::juce_wchar expected[] = { 9, 10, 13, 0xd7ff, 0xe000, 0xfffd, 0x1f600, 0x10ffff,
                                          0xd7ff, 0xe000, 0xfffd, 0x10000, 0x10ffff, 0x85, 0 };
    EXPECT_EQ (element->getStringAttribute ("presetName"), juce::String (juce::CharPointer_UTF32 (expected)));
    EXPECT_EQ (element->getStringAttribute ("Mix"), "0.1");
    EXPECT_EQ (element->getStringAttribute ("mix"), "0.9");
}

TEST (UntrustedXml, ReferencesAreTakenAsVersion100WroteThem)
{
    // Version 1.0.0 wrote a preset name's characters that XML does not allow
    // as references to them, in states, preset files and clipboard text: a
    // project, a preset or a text kept so must still load.  What no version
    // wrote stays refused everywhere.
    for (const auto* name : { "&#27;[31mred", "&#x1b;", "&#55296;", "&#xFFFF;", "&#1114112;", "&#99999999999;", "&#0;", "&#xFFFE;" })
    {
        const auto text = std::string ("<K presetName=\"") + name + "\" Mix=\"0.1\"/>";
        const auto state = kestrune::testing::binaryOf (text);
        juce::String problem;
        EXPECT_NE (kestrune::xml::parseUntrustedBinary (state.getData(), (int) state.getSize(), &problem), nullptr) << name << ": " << problem;
        EXPECT_NE (kestrune::xml::parseUntrustedUtf8 (text.data(), text.size(), &problem), nullptr) << name << ": " << problem;
        EXPECT_NE (parseUntrusted (juce::String (text)), nullptr) << name;
    }

    for (const auto& refused : { std::string ("<K presetName=\"\xc0\xaf\"/>"), std::string ("<K Mix=\"0.1\" Mix=\"0.2\"/>"),
                                 std::string ("<K presetName=\"\x1b\"/>") })
    {
        const auto state = kestrune::testing::binaryOf (refused);
        juce::String problem;
        EXPECT_EQ (kestrune::xml::parseUntrustedBinary (state.getData(), (int) state.getSize(), &problem), nullptr) << refused;
        EXPECT_NE (problem, "") << refused;
    }
}
