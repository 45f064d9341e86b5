/*
 * Tests how XML from files is parsed, read into sample, program and preset data, and written back.
 * parse goes through parseXmlFromOutside, and sampleFromXml passes the element on to
 * SampleInformationXmlReaderWriter. The number tests pin the rules the readers rely on:
 * parseDecimalInteger reads a leading decimal prefix and saturates, and toUnsigned32 wraps
 * negatives and clamps large values. Later tests cover case-insensitive names, root checks,
 * default counts, the exact written format, refused DOCTYPEs, preserved whitespace and UTF-8
 * validation.
 */
#include "data/InformationXml.h"
#include "data/XmlFromOutside.h"
#include "data/XmlText.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using x58064_data::PresetInformation;
using x58064_data::PresetInformationXmlReaderWriter;
using x58064_data::ProgramData;
using x58064_data::ProgramInformationXmlReaderWriter;
using x58064_data::SampleData;
using x58064_data::SampleInformationXmlReaderWriter;

namespace
{
// The text is converted through CharPointer_UTF8 so non-ASCII test text is taken as UTF-8. A null
// result is reported together with the text but still returned.
std::unique_ptr<juce::XmlElement> parse (const char* text)
{
    auto element = data::parseXmlFromOutside (juce::String (juce::CharPointer_UTF8 (text)));
    EXPECT_NE (element, nullptr) << text;
    return element;
}

SampleData sampleFromXml (const char* text)
{
    SampleData sample;
    const auto element = parse (text);
    // A failed parse or read is reported, but the default sample is still returned, so the checks
    // that follow compare defaults.
    EXPECT_TRUE (element != nullptr && SampleInformationXmlReaderWriter().fromXml (sample, *element)) << text;
    return sample;
}
} // namespace

TEST (XmlNumbers, DecimalIntegersFollowTheReadingRules)
{
    constexpr auto max = std::numeric_limits<int64_t>::max();
    constexpr auto min = std::numeric_limits<int64_t>::min();

    struct Case { const char* text; int64_t value; };
    // Leading whitespace and one sign are skipped, then digits are read up to the first non-digit.
    // So "12abc" gives 12, "3.9" gives 3, and "0x10" stops at x with 0. Text with no digits gives
    // 0. Values beyond int64 saturate at max or min, so "9223372036854775808" gives max.
    const Case cases[] = {
        { "123", 123 },
        { "  42", 42 },
        { "\t\r\n 7", 7 },
        { "+5", 5 },
        { "-1", -1 },
        { "007", 7 },
        { "12abc", 12 },
        { "1 2", 1 },
        { "3.9", 3 },
        { "0x10", 0 },
        { "abc", 0 },
        { "", 0 },
        { "-", 0 },
        { "+-3", 0 },
        { "nan", 0 },
        { "inf", 0 },
        { "9223372036854775807", max },
        { "9223372036854775808", max },
        { "99999999999999999999999999", max },
        { "-9223372036854775808", min },
        { "-99999999999999999999999999", min },
    };

    for (const auto& testCase : cases)
        EXPECT_EQ (data::parseDecimalInteger (testCase.text), testCase.value) << '"' << testCase.text << '"';
}

TEST (XmlNumbers, Unsigned32BitWrapsNegativesAndSaturates)
{
    struct Case { int64_t value; uint32_t expected; };
    // Negatives wrap as 32-bit two's complement: -1 becomes 4294967295 and -2147483648 becomes
    // 2147483648. Positives above 4294967295 clamp to it. int64 min gives 2147483648, not the 0
    // that plain modulo 2^32 would give.
    const Case cases[] = {
        { 0, 0 },
        { 70000, 70000 },
        { 4294967295LL, 4294967295u },
        { 4294967296LL, 4294967295u },
        { std::numeric_limits<int64_t>::max(), 4294967295u },
        { -1, 4294967295u },
        { -2147483648LL, 2147483648u },
        { std::numeric_limits<int64_t>::min(), 2147483648u },
    };

    for (const auto& testCase : cases)
        EXPECT_EQ (data::toUnsigned32 (testCase.value), testCase.expected) << testCase.value;
}

TEST (SampleInformationXml, NumbersAreCappedAsTheInstrumentAllows)
{
    struct Case { const char* element; uint32_t length; uint16_t level; uint16_t speed; };
    // Each row sets one element and expects the others at their defaults: length 0, level 65535,
    // speed 16384. Level is capped at 65535 and speed at 32768. -1 wraps to a large unsigned value
    // and is then capped. "nan" reads as 0, and <length> shows element names match in any case.
    const Case cases[] = {
        { "<Level>70000</Level>", 0, 65535, 16384 },
        { "<Level>-1</Level>", 0, 65535, 16384 },
        { "<Level>65535</Level>", 0, 65535, 16384 },
        { "<Level>+5</Level>", 0, 5, 16384 },
        { "<Level>99999999999999999999</Level>", 0, 65535, 16384 },
        { "<Level>  12 dB</Level>", 0, 12, 16384 },
        { "<Speed>40000</Speed>", 0, 65535, 32768 },
        { "<Speed>32768</Speed>", 0, 65535, 32768 },
        { "<Speed>-1</Speed>", 0, 65535, 32768 },
        { "<Speed>nan</Speed>", 0, 65535, 0 },
        { "<Length>letters</Length>", 0, 65535, 16384 },
        { "<Length>4294967296</Length>", 4294967295u, 65535, 16384 },
        { "<length>2039</length>", 2039, 65535, 16384 },
    };

    for (const auto& testCase : cases)
    {
        const auto text = juce::String ("<SampleInformation>") + testCase.element + "</SampleInformation>";
        const auto sample = sampleFromXml (text.toRawUTF8());
        const auto& information = sample.information;
        EXPECT_EQ (information.getLength(), testCase.length) << testCase.element;
        EXPECT_EQ (information.getLevel(), testCase.level) << testCase.element;
        EXPECT_EQ (information.getSpeed(), testCase.speed) << testCase.element;
        // The record mirrors the information, so both views must agree after reading.
        EXPECT_EQ (information.getRecord().getLength(), testCase.length) << testCase.element;
        EXPECT_EQ (information.getRecord().getLevel(), testCase.level) << testCase.element;
        EXPECT_EQ (information.getRecord().getSpeed(), testCase.speed) << testCase.element;
    }
}

TEST (SampleInformationXml, NamesIgnoreCaseTheFirstElementWinsAndMissingOnesChangeNothing)
{
    SampleData sample;
    sample.information.setAuthor ("kept");
    // The root and element names match in any case, and the first of the two NAME elements wins.
    // Markup nested in Comment contributes only its text. An empty MD5 sets an empty string, while
    // the absent Author keeps "kept".
    const auto element = parse ("<sampleinformation><NAME>First</NAME><Name>Second</Name>"
                                "<Comment>a <b>bold</b> word</Comment><MD5></MD5></sampleinformation>");
    ASSERT_TRUE (SampleInformationXmlReaderWriter().fromXml (sample, *element));

    EXPECT_EQ (sample.information.getName(), "First");
    EXPECT_EQ (sample.information.getRecord().getName(), "First");
    EXPECT_EQ (sample.information.getAuthor(), "kept");
    EXPECT_EQ (sample.information.getComment(), "a bold word");
    EXPECT_EQ (sample.information.getMD5(), "");
}

TEST (ProgramInformationXml, ReadsOnlyTheTextsAndRejectsOtherRoots)
{
    ProgramData program;
    // The block is copied first to show that the reader changes only the information texts.
    const auto blockBefore = program.block;

    const auto other = parse ("<SampleInformation><Name>X</Name></SampleInformation>");
    // A SampleInformation root is refused, and the program keeps its default name Init.
    EXPECT_FALSE (ProgramInformationXmlReaderWriter().fromXml (program, *other));
    EXPECT_EQ (program.information.name, "Init");

    const auto element = parse ("<PROGRAMINFORMATION><name>Renamed</name><comment>  </comment>"
                                "<md5>whatever</md5></PROGRAMINFORMATION>");
    ASSERT_TRUE (ProgramInformationXmlReaderWriter().fromXml (program, *element));
    EXPECT_EQ (program.information.name, "Renamed");
    EXPECT_EQ (program.information.comment, "  "); // whitespace-only text survives
    EXPECT_EQ (program.information.md5, "whatever");
    EXPECT_EQ (program.block, blockBefore);        // the block keeps its own name
}

TEST (PresetInformationXml, MissingCountsMeanTheWholeLibrary)
{
    PresetInformation information;
    // These starting values show what the reader overwrites. version stays 7 because no Version
    // element appears, while the absent NumPrograms and NumSamples reset to 16 and 200.
    information.version = 7;
    information.numPrograms = 3;
    information.numSamples = 4;

    const auto element = parse ("<qarnet2_preset><DataID>id-1</DataID><Name>Kit</Name></qarnet2_preset>");
    ASSERT_TRUE (PresetInformationXmlReaderWriter().fromXml (information, *element));
    EXPECT_EQ (information.dataID, "id-1");
    EXPECT_EQ (information.name, "Kit");
    EXPECT_EQ (information.version, 7u);
    EXPECT_EQ (information.numPrograms, 16u);
    EXPECT_EQ (information.numSamples, 200u);

    // The root matches in any case. NumSamples -1 wraps to 4294967295, as toUnsigned32 does.
    const auto counted = parse ("<qarnet2_Preset><NumPrograms>2</NumPrograms><NumSamples>-1</NumSamples></qarnet2_Preset>");
    ASSERT_TRUE (PresetInformationXmlReaderWriter().fromXml (information, *counted));
    EXPECT_EQ (information.numPrograms, 2u);
    EXPECT_EQ (information.numSamples, 4294967295u);

    const auto wrongRoot = parse ("<Preset><Name>Other</Name></Preset>");
    // Preset is not the expected root, so it is refused and the name from the earlier read stays.
    EXPECT_FALSE (PresetInformationXmlReaderWriter().fromXml (information, *wrongRoot));
    EXPECT_EQ (information.name, "Kit");
}

TEST (PresetInformationXml, WritesTheFieldsInOrderInTheSystemsTextFormat)
{
    PresetInformation information;
    information.initialize();
    information.dataID = "ID";
    information.name = "Drums & Bass";
    information.version = 12;
    information.copyright = juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 me"));

    const auto text = data::xmlToText (*PresetInformationXmlReaderWriter().toXml (information));
    // The format is fixed: a UTF-8 declaration, CRLF line ends, a blank line after the
    // declaration, a two-space indent, every field in a set order even when empty, and & escaped.
    EXPECT_EQ (text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                     "\r\n"
                     "<qarnet2_Preset>\r\n"
                     "  <DataID>ID</DataID>\r\n"
                     "  <Name>Drums &amp; Bass</Name>\r\n"
                     "  <Author></Author>\r\n"
                     "  <Version>12</Version>\r\n"
                     "  <NumPrograms>16</NumPrograms>\r\n"
                     "  <NumSamples>200</NumSamples>\r\n"
                     "  <Date></Date>\r\n"
                     "  <Prefix></Prefix>\r\n"
                     "  <Copyright>&#169; me</Copyright>\r\n"
                     "</qarnet2_Preset>\r\n");

    PresetInformation readBack;
    ASSERT_TRUE (PresetInformationXmlReaderWriter().fromXml (readBack, *parse (text.toRawUTF8())));
    // Reading the written text back must give an equal PresetInformation, so writing and reading
    // stay symmetric.
    EXPECT_EQ (readBack, information);
}

TEST (XmlFromOutside, RefusesDocumentTypeDeclarations)
{
    // Any document type declaration makes the parse fail, in either letter case and with or
    // without an XML declaration before it.
    const char* const hostile[] = {
        "<!DOCTYPE a [<!ENTITY e \"x\">]><ProgramInformation><Name>&e;</Name></ProgramInformation>",
        "<?xml version=\"1.0\"?>\n<!doctype a><ProgramInformation/>",
    };
    for (const auto* text : hostile)
        EXPECT_EQ (data::parseXmlFromOutside (text), nullptr) << text;

    // Unclosed or empty input also gives nullptr rather than a partial tree.
    EXPECT_EQ (data::parseXmlFromOutside ("<ProgramInformation><Name>x</Name>"), nullptr);
    EXPECT_EQ (data::parseXmlFromOutside (""), nullptr);
}

TEST (XmlFromOutside, WhitespaceAndCarriageReturnsInTextSurvive)
{
    struct Case { const char* document; const char* nameText; };
    // Text inside Name keeps every space, tab and carriage return, including CDATA and text inside
    // nested elements. Attribute values and comments may contain > and </ without ending an
    // element early.
    const Case cases[] = {
        { "<R><Name> </Name></R>", " " },
        { "<R><Name>   </Name></R>", "   " },
        { "<R>\r\n  <Name>\t \r\n</Name>\r\n</R>\r\n", "\t \r\n" },
        { "<R><Name>  a </Name></R>", "  a " },
        { "<R><Name></Name></R>", "" },
        { "<R><Name><![CDATA[> </]]></Name></R>", "> </" },
        { "<R><Name a=\"> &lt;/\">x</Name></R>", "x" },
        { "<R><Name>a\r\nb\rc</Name></R>", "a\r\nb\rc" },
        { "<R><Name>a<b>\r\n</b>\r\n</Name></R>", "a\r\n\r\n" },
        { "<R><Name>\xc3\xa9 \xe2\x82\xac</Name></R>", "\xc3\xa9 \xe2\x82\xac" },
        { "<R><!-- > --><Name>y</Name></R>", "y" },
    };

    for (const auto& testCase : cases)
    {
        const auto root = parse (testCase.document);
        ASSERT_NE (root, nullptr) << testCase.document;
        // The lookup ignores case, so "name" finds <Name>.
        const auto* name = data::findChildIgnoringCase (*root, "name");
        ASSERT_NE (name, nullptr) << testCase.document;
        EXPECT_EQ (name->getAllSubText(), juce::String (juce::CharPointer_UTF8 (testCase.nameText))) << testCase.document;
    }

    const auto withAttribute = parse ("<R><Name a=\"> &lt;/\">x</Name></R>");
    // The attribute value has its entity decoded, so &lt; becomes <.
    EXPECT_EQ (withAttribute->getChildElement (0)->getStringAttribute ("a"), "> </");
}

TEST (XmlFromOutside, Utf8IsValidatedBeforeDecoding)
{
    juce::String text;
    const uint8_t valid[] = { 'a', 0xC3, 0xA9, 0, 'z' };
    // Decoding stops at the first NUL byte, and the bytes after it are left out of the text.
    ASSERT_TRUE (data::decodeUtf8 (valid, sizeof (valid), text));
    EXPECT_EQ (text, juce::String (juce::CharPointer_UTF8 ("a\xc3\xa9"))); // up to the NUL

    const uint8_t invalid[] = { 'a', 0xE9, 'b' };
    // Invalid bytes and a sequence cut off at the end both return false.
    EXPECT_FALSE (data::decodeUtf8 (invalid, sizeof (invalid), text));
    const uint8_t cutSequence[] = { 'a', 0xC3 };
    EXPECT_FALSE (data::decodeUtf8 (cutSequence, sizeof (cutSequence), text));

    // Null data with size 0 counts as valid and yields an empty string.
    EXPECT_TRUE (data::decodeUtf8 (nullptr, 0, text));
    EXPECT_EQ (text, "");

    // The framework's own check lets overlong forms through; its parser then cuts a name in the
    // middle of one, and what is written of it can no longer be read.
    const std::vector<std::vector<uint8_t>> malformed {
        { '<', 'N', 0xc1, 0xb1, '/', '>' }, { 0xc0, 0x80 }, { 0xe0, 0x80, 0x80 }, { 0xf0, 0x80, 0x80, 0x80 },
        { 0xed, 0xa0, 0x80 }, { 0xf4, 0x90, 0x80, 0x80 }, { 0xf8, 0x88, 0x80, 0x80, 0x80 }, { 0x80 }, { 0xc3, 'a' },
    };
    // Each rejected input must leave text unchanged, so a caller's earlier value survives a failed
    // decode.
    for (const auto& bytes : malformed)
    {
        text = "unchanged";
        EXPECT_FALSE (data::decodeUtf8 (bytes.data(), bytes.size(), text)) << juce::String::toHexString (bytes.data(), (int) bytes.size());
        EXPECT_EQ (text, "unchanged");
    }

    // Input at the upper end of what is accepted must still decode, to the string given by the
    // expected escapes.
    const uint8_t widest[] = { 0xe6, 0x97, 0xa5, 0xf4, 0x8f, 0xbf, 0xbf, 0xef, 0xbf, 0xbf };
    ASSERT_TRUE (data::decodeUtf8 (widest, sizeof (widest), text));
    EXPECT_EQ (text, juce::String::fromUTF8 (u8"\u65e5\U0010FFFF\uFFFF"));
}
