/*
 * Tests parseXmlFromOutside, the parser for XML that comes from files. A document that is not
 * well-formed must give nullptr. Nesting depth and the number of distinct names are bounded, and
 * comments and processing instructions are skipped. Bytes are read as UTF-8 whatever the
 * declaration says. Numeric references, including those for control characters that the writer
 * emits, must read back unchanged. Whitespace-only layout text can optionally be dropped.
 * parseBytes passes the byte count along and keeps layout text by default.
 */
#include "data/XmlFromOutside.h"
#include "data/XmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The length is passed explicitly, so a NUL inside the bytes reaches the parser instead of ending
// the document early.
std::unique_ptr<juce::XmlElement> parseBytes (const std::string& bytes, data::LayoutText layout = data::LayoutText::keepBeforeEndTags)
{
    return data::parseXmlFromOutside (bytes.data(), bytes.size(), layout);
}

TEST (XmlFromOutsideDamage, DocumentsThatAreNotWellFormedAreRefused)
{
    struct Case { const char* what; std::string document; };
    // Every case must give nullptr. The what text is printed on a failure to name the case. The
    // NUL case is built with an explicit length of 5 so its trailing NUL is kept.
    const Case cases[] = {
        { "an end tag naming another element", "<Contents><rogramData><File>a</File></ProgramData></Contents>" },
        { "an end tag in other letter case", "<a><b>x</B></a>" },
        { "the last end tag cut off", "<a><b>x</b></a" },
        { "the last end tag cut short", "<a><b>x</b></" },
        { "an end tag closed by '<'", "<a><Information>smpl_info</Information<</a>" },
        { "a missing end tag", "<a><b>x</b>" },
        { "a missing inner end tag", "<a><b>x</a>" },
        { "text after the root", "<a>x</a>trailing" },
        { "an element after the root", "<a>x</a><b/>" },
        { "a second declaration", "<a/><?xml version=\"1.0\"?>" },
        { "a document type", "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>" },
        { "a document type without entities", "<?xml version=\"1.0\"?>\n<!DOCTYPE a><a/>" },
        { "an unknown entity", "<a>&unknown;</a>" },
        { "an entity in capitals", "<a>&AMP;</a>" },
        { "a bare ampersand", "<a>& </a>" },
        { "an unclosed reference", "<a>&#x41</a>" },
        { "a reference cut by the end", "<a>&#x" },
        { "a reference with an upper-case X", "<a>&#X41;</a>" },
        { "a reference to NUL", "<a>&#0;</a>" },
        { "a reference to a surrogate", "<a>&#xD800;</a>" },
        { "a reference beyond Unicode", "<a>&#x110000;</a>" },
        { "a raw control character", std::string ("<a>\x01</a>") },
        { "a NUL after the root", std::string ("<a/>\0", 5) },
        { "bytes that are not UTF-8", "<a>\xe9</a>" },
        { "an overlong UTF-8 form", "<a>\xc1\xb1</a>" },
        { "a broken comment", "<a><b></b<!-- >&#9a.</a>" },
        { "a duplicate attribute", "<a b=\"1\" b=\"2\"/>" },
        { "an empty document", "" },
        { "only a declaration", "<?xml version=\"1.0\"?>" },
    };

    for (const auto& testCase : cases)
        EXPECT_EQ (parseBytes (testCase.document), nullptr) << testCase.what;
}

TEST (XmlFromOutsideDamage, NestingAndNamesAreBounded)
{
    // Builds depth start tags followed by as many end tags, so the document is well-formed and
    // only its depth is tested.
    const auto nested = [] (int depth)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    // Exactly maxXmlNestingDepth levels are accepted, and one level more is refused.
    EXPECT_NE (parseBytes (nested (data::maxXmlNestingDepth)), nullptr);
    EXPECT_EQ (parseBytes (nested (data::maxXmlNestingDepth + 1)), nullptr);

    // The framework keeps every name in one sorted pool: a hundred thousand different names take
    // seconds to parse, and slow every parse after them.
    const auto attributesWithNames = [] (int count, bool different)
    {
        // Each b element carries one attribute: n0, n1 and so on when different is true, or plain
        // n when it is false. The single quotes inside the double-quoted value also test quote
        // handling.
        std::string text ("<a>");
        for (int i = 0; i < count; ++i)
            text += "<b n" + (different ? std::to_string (i) : std::string()) + " = \"x='y'\" />";
        return text + "</a>";
    };
    // With the root and b included, 64 distinct attribute names parse and 65 are refused.
    EXPECT_NE (parseBytes (attributesWithNames (64, true)), nullptr);
    EXPECT_EQ (parseBytes (attributesWithNames (65, true)), nullptr);
    EXPECT_EQ (parseBytes (attributesWithNames (100000, true)), nullptr);

    // A thousand attributes that share one name add no distinct names, so they stay under the
    // bound and parse.
    const auto sameName = parseBytes (attributesWithNames (1000, false));
    ASSERT_NE (sameName, nullptr);
    EXPECT_EQ (sameName->getNumChildElements(), 1000);
    EXPECT_EQ (sameName->getChildElement (999)->getStringAttribute ("n"), "x='y'");

    // The loop starts at 1, so count gives root a plus e1 to e(count-1), which is count distinct
    // element names. 1024 parses and 1025 is refused.
    const auto elementsWithNames = [] (int count)
    {
        std::string text ("<a>");
        for (int i = 1; i < count; ++i)
            text += "<e" + std::to_string (i) + "/>";
        return text + "</a>";
    };
    EXPECT_NE (parseBytes (elementsWithNames (1024)), nullptr);
    EXPECT_EQ (parseBytes (elementsWithNames (1025)), nullptr);
}

TEST (XmlFromOutsideMarkup, CommentsAndProcessingInstructionsAreSkipped)
{
    // The declaration, the CRLFs and the comments on either side of the root are all skipped.
    // Inside a, &lt;? is text rather than a processing instruction, while the real processing
    // instruction and the comment are dropped.
    const auto parsed = parseBytes ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<!-- head -->"
                                    "<a>x &lt;? y<?pi data?> z<!-- c --><b/></a><!-- tail -->\r\n");
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (parsed->getAllSubText(), "x <? y z");
    // Only two children are counted, so the text on both sides of the skipped processing
    // instruction and comment ends up in one text node.
    EXPECT_EQ (parsed->getNumChildElements(), 2); // the text and <b/>

    EXPECT_NE (parseBytes ("<a>no declaration</a>"), nullptr);
    // A UTF-8 byte-order mark before the root is accepted.
    EXPECT_NE (parseBytes ("\xef\xbb\xbf<a>after a byte-order mark</a>"), nullptr);

    // Always read as UTF-8, whatever the declaration names.
    const auto declaredLatin1 = parseBytes ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xc3\xa9</a>");
    // The declaration names ISO-8859-1, yet the two bytes must read as one UTF-8 character.
    ASSERT_NE (declaredLatin1, nullptr);
    EXPECT_EQ (declaredLatin1->getAllSubText(), juce::String::fromUTF8 ("\xc3\xa9"));
}

TEST (XmlFromOutsideReferences, ReadAsWritten)
{
    // Hexadecimal and decimal references with leading zeros are decoded, up to U+10FFFF. CDATA
    // keeps even an unfinished reference as plain text. Predefined entities are resolved in the
    // attribute as well as in the text, and only the text is compared.
    for (const auto& [text, content] : { std::pair { "<a>&#x41;&#x00e9;&#65;&#x10FFFF;</a>", u8"A\u00e9A\U0010FFFF" },
                                         std::pair { "<a><![CDATA[&#x]]></a>", "&#x" },
                                         std::pair { "<a><![CDATA[&#x41;]]></a>", "&#x41;" },
                                         std::pair { "<a b=\"&quot;&apos;\">&amp;&lt;&gt;</a>", "&<>" } })
    {
        SCOPED_TRACE (text);
        const auto parsed = parseBytes (text);
        ASSERT_NE (parsed, nullptr);
        EXPECT_EQ (parsed->getAllSubText(), juce::String::fromUTF8 (content));
    }
}

TEST (XmlFromOutsideReferences, ControlCharactersTheWriterEmitsAreReadBack)
{
    // Eight-bit names from the instrument may hold control characters; the writer gives them as
    // references, which XML 1.0 leaves out.
    juce::String name;
    // Builds a name holding every character from 1 to 0x1F, followed by "end".
    for (juce::juce_wchar c = 1; c < 0x20; ++c)
        name += juce::String::charToString (c);
    name += "end";

    juce::XmlElement written ("ProgramInformation");
    data::addTextChild (written, "Name", name);
    written.setAttribute ("Value", name);

    const auto text = data::xmlToText (written);
    // The writer must give control characters as numeric references, since raw ones are refused on
    // reading.
    ASSERT_TRUE (text.contains ("&#1;"));
    // Reading back must restore the same name both in the element text and in the attribute.
    const auto read = data::parseXmlFromOutside (text);
    ASSERT_NE (read, nullptr);
    EXPECT_EQ (read->getChildByName ("Name")->getAllSubText(), name);
    EXPECT_EQ (read->getStringAttribute ("Value"), name);

    // Control characters are accepted in hexadecimal with a leading zero and in decimal, in text
    // and in attributes alike.
    const auto hexadecimal = parseBytes ("<a b=\"&#x1F;x\">&#x01;&#31;</a>");
    ASSERT_NE (hexadecimal, nullptr);
    EXPECT_EQ (hexadecimal->getAllSubText(), juce::String::fromUTF8 ("\x01\x1f"));
    EXPECT_EQ (hexadecimal->getStringAttribute ("b"), juce::String::fromUTF8 ("\x1fx"));

    // Inside CDATA a reference is no reference; characters of the private-use plane stay theirs.
    const auto cdata = parseBytes ("<a><![CDATA[x&#1;y]]></a>");
    ASSERT_NE (cdata, nullptr);
    EXPECT_EQ (cdata->getAllSubText(), "x&#1;y");

    // A private-use character written as a reference and the same character written as raw UTF-8
    // must both read as that character, even when a control reference follows in the same text.
    const auto privateUse = parseBytes ("<a b=\"&#xF0001;\">&#xF0001;\xf3\xb0\x80\x81&#1;</a>");
    ASSERT_NE (privateUse, nullptr);
    EXPECT_EQ (privateUse->getAllSubText(), juce::String::fromUTF8 ("\xf3\xb0\x80\x81\xf3\xb0\x80\x81\x01"));
    EXPECT_EQ (privateUse->getStringAttribute ("b"), juce::String::fromUTF8 ("\xf3\xb0\x80\x81"));

    // A tag that mixes both in its attributes cannot be told apart.
    EXPECT_EQ (parseBytes ("<a b=\"&#xF0001;&#1;\"/>"), nullptr);
}

TEST (XmlFromOutsideText, LayoutTextIsDroppedOnRequest)
{
    // The document has whitespace-only text between elements, an element B holding a single space,
    // and C holding text broken by a CRLF.
    const std::string document = "<Strings>\r\n  <A Text=\"a\"/>\r\n  <B> </B>\r\n  <C>x\r\ny</C>\r\n</Strings>\r\n";

    const auto values = parseBytes (document);
    ASSERT_NE (values, nullptr);
    // By default, B keeps its single space and C keeps its CRLF.
    EXPECT_EQ (values->getChildByName ("B")->getAllSubText(), " ");
    EXPECT_EQ (values->getChildByName ("C")->getAllSubText(), "x\r\ny");

    // With drop, whitespace-only text nodes disappear. Strings then has only A, B and C as
    // children, and B has none. C's text still contains letters, so it is kept with its CRLF.
    const auto layout = parseBytes (document, data::LayoutText::drop);
    ASSERT_NE (layout, nullptr);
    EXPECT_EQ (layout->getNumChildElements(), 3);
    EXPECT_EQ (layout->getChildByName ("B")->getNumChildElements(), 0);
    EXPECT_EQ (layout->getChildByName ("C")->getAllSubText(), "x\r\ny");
    EXPECT_EQ (layout->getChildByName ("A")->getStringAttribute ("Text"), "a");
}

} // namespace
