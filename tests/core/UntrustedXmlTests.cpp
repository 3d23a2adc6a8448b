#include "core/UntrustedXml.h"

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
    EXPECT_TRUE (std::isinf (numberOf ("\v\f+1.25e9999999999"))); // any blank the framework skips
    EXPECT_EQ (numberOf ("1.5.e9999999999"), 1.5); // a second point ends the number
}
