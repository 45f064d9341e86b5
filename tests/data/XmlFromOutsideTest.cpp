#include "data/XmlText.h"

#include <gtest/gtest.h>

#include <vector>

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

TEST (XmlFromOutsideText, OnlyWellFormedUtf8IsDecoded)
{
    // The framework's check lets overlong forms through; its parser then cuts a name in the
    // middle of one, and what is written of it can no longer be read.
    const std::vector<std::vector<uint8_t>> refused {
        { '<', 'N', 0xc1, 0xb1, '/', '>' }, { 0xc0, 0x80 }, { 0xe0, 0x80, 0x80 }, { 0xf0, 0x80, 0x80, 0x80 },
        { 0xed, 0xa0, 0x80 }, { 0xf4, 0x90, 0x80, 0x80 }, { 0xf8, 0x88, 0x80, 0x80, 0x80 },
        { 'a', 0xe6, 0x97 }, { 0x80 }, { 0xc3, 'a' },
    };
    for (const auto& bytes : refused)
    {
        juce::String text ("unchanged");
        EXPECT_FALSE (data::decodeUtf8 (bytes.data(), bytes.size(), text)) << juce::String::toHexString (bytes.data(), (int) bytes.size());
        EXPECT_EQ (text, "unchanged");
    }

    const std::vector<uint8_t> accepted { 'a', 0xc3, 0xa9, 0xe6, 0x97, 0xa5, 0xf4, 0x8f, 0xbf, 0xbf, 0xef, 0xbf, 0xbf, 0, 0xff };
    juce::String text;
    ASSERT_TRUE (data::decodeUtf8 (accepted.data(), accepted.size(), text));
    EXPECT_EQ (text, juce::String::fromUTF8 (u8"a\u00e9\u65e5\U0010FFFF\uFFFF"));
}

} // namespace
