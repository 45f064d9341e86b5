#include "data/XmlText.h"

#include <gtest/gtest.h>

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

TEST (XmlFromOutsideCharacterReferences, MalformedReferencesAreRefused)
{
    // The framework's parser reads past the end of the text on the ones that end it, and makes
    // invalid UTF-8 of those that name no character.
    for (const char* text : { "<a>&#x", "<a>&#x4", "<a>&#x41", "<a b=\"&#X", "<a>&#x;</a>",
                              "<a>&#xZ;</a>", "<a>&#x<b/></a>", "<a>&#x123456789;</a>", "<a>&#",
                              "<a>&#6", "<a>&#;</a>", "<a>&#6eaid;</a>", "<a>&#1234567890123;</a>",
                              "<a>&#x110000;</a>", "<a>&#xD800;</a>", "<a>&#xdfff;</a>", "<a>&#0;</a>",
                              // What looks like a comment inside a broken end tag is none to the parser.
                              "<a><b></b<!-- >&#9a.</a>", "<a><![CDATA[&#x]]></a>" })
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (data::isSafeToParse (text));
        EXPECT_EQ (data::parseXmlFromOutside (text), nullptr);
    }

    for (const auto& [text, content] : { std::pair { "<a>&#x41;&#X00e9;&#65;&#x10FFFF;</a>", u8"A\u00e9A\U0010FFFF" },
                                         std::pair { "<a b=\"&#9;\">&#xd;&#x1;</a>", "\r\x01" },
                                         std::pair { "<a><![CDATA[&#x41;]]></a>", "&#x41;" } })
    {
        SCOPED_TRACE (text);
        const auto parsed = data::parseXmlFromOutside (text);
        ASSERT_NE (parsed, nullptr);
        EXPECT_EQ (parsed->getAllSubText(), juce::String::fromUTF8 (content));
    }
}

} // namespace
