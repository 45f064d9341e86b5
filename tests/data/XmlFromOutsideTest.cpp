#include "data/XmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST (XmlFromOutsideProcessingInstructions, AreRefusedBeyondTheDeclaration)
{
    // The framework's parser loops for ever on the first two.
    EXPECT_EQ (data::parseXmlFromOutside ("<a><?pi?>text</a>"), nullptr);
    EXPECT_EQ (data::parseXmlFromOutside ("<?xml version=\"1.0\"?><a><b>x</b><?pi x?>y</a>"), nullptr);
    EXPECT_EQ (data::parseXmlFromOutside ("<a/><?xml version=\"1.0\"?>"), nullptr);

    const auto declared = data::parseXmlFromOutside ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<a>x &lt;? y</a>");
    ASSERT_NE (declared, nullptr);
    EXPECT_EQ (declared->getAllSubText(), "x <? y");
    EXPECT_NE (data::parseXmlFromOutside ("<a>no declaration</a>"), nullptr);
}

TEST (XmlFromOutsideReferences, MalformedReferencesAreRefused)
{
    // The framework's parser reads past the end of the text on the ones that end it, makes
    // invalid UTF-8 of those that name no character, and parses the text of unknown entities as
    // markup.
    for (const char* text : { "<a>&#x", "<a>&#x4", "<a>&#x41", "<a b=\"&#X", "<a>&#x;</a>",
                              "<a>&#xZ;</a>", "<a>&#x<b/></a>", "<a>&#x123456789;</a>", "<a>&#",
                              "<a>&#6", "<a>&#;</a>", "<a>&#6eaid;</a>", "<a>&#1234567890123;</a>",
                              "<a>&#x110000;</a>", "<a>&#xD800;</a>", "<a>&#xdfff;</a>", "<a>&#0;</a>",
                              // What looks like a comment inside a broken end tag is none to the parser.
                              "<a><b></b<!-- >&#9a.</a>", "<a><![CDATA[&#x]]></a>",
                              "<a>&</a>", "<a>& </a>", "<a>&unknown;</a>", "<a b=\"&c\"/>",
                              "<a>&<b>&#x41</b>;</a>", "<a>&AMP;</a>" })
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (data::isSafeToParse (text));
        EXPECT_EQ (data::parseXmlFromOutside (text), nullptr);
    }

    for (const auto& [text, content] : { std::pair { "<a>&#x41;&#X00e9;&#65;&#x10FFFF;</a>", u8"A\u00e9A\U0010FFFF" },
                                         std::pair { "<a b=\"&#9;\">&#xd;&#x1;</a>", "\r\x01" },
                                         std::pair { "<a><![CDATA[&#x41;]]></a>", "&#x41;" },
                                         std::pair { "<a b=\"&quot;&apos;\">&amp;&lt;&gt;</a>", "&<>" } })
    {
        SCOPED_TRACE (text);
        const auto parsed = data::parseXmlFromOutside (text);
        ASSERT_NE (parsed, nullptr);
        EXPECT_EQ (parsed->getAllSubText(), juce::String::fromUTF8 (content));
    }
}

TEST (XmlFromOutsideAttributes, ManyDifferentNamesAreRefused)
{
    // The framework keeps every attribute name in one sorted pool: a hundred thousand different
    // names take seconds to parse, and slow every parse after them.
    const auto elementsWithNames = [] (int count, bool different)
    {
        std::string text ("<a>");
        for (int i = 0; i < count; ++i)
            text += "<b n" + (different ? std::to_string (i) : std::string()) + " = \"x='y'\" />";
        return juce::String (text + "</a>");
    };

    EXPECT_TRUE (data::isSafeToParse (elementsWithNames (64, true)));
    EXPECT_FALSE (data::isSafeToParse (elementsWithNames (65, true)));
    EXPECT_EQ (data::parseXmlFromOutside (elementsWithNames (100000, true)), nullptr);

    const auto sameName = data::parseXmlFromOutside (elementsWithNames (1000, false));
    ASSERT_NE (sameName, nullptr);
    EXPECT_EQ (sameName->getNumChildElements(), 1000);
    EXPECT_EQ (sameName->getChildElement (999)->getStringAttribute ("n"), "x='y'");

    // Text and quoted values hold no names.
    EXPECT_TRUE (data::isSafeToParse (juce::String ("<a b=\"") + juce::String::repeatedString ("c=d ", 100) + "\">"
                                      + juce::String::repeatedString ("e=f ", 100) + "</a>"));
}

} // namespace
