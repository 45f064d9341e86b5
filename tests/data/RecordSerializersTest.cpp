/*
 * Checks the byte format that programs and samples are saved in, and how their deserialisers
 * handle good, damaged and unusual input. A record is a container section with a 32-byte header
 * carrying an eight-byte tag, its data size and a count. Child sections follow, each with its own
 * 32-byte header: a data section holding the raw block or PCM, and an information section holding
 * zero-terminated XML. Golden-byte tests fix the exact layout, round-trip tests show what
 * survives, and the result-code tables show which failures leave a record as it was and which keep
 * the sections read before the failure.
 */
#include "data/ProgramData.h"
#include "data/RecordSerializers.h"
#include "data/SampleData.h"
#include "data/SectionBytes.h"

#include <gtest/gtest.h>

#include <cstring>

using data::SerializedData;
using x58064_data::ProgramData;
using x58064_data::ProgramDataDeserializer;
using x58064_data::SampleData;
using x58064_data::SampleDataDeserializer;

namespace
{
using testsupport::Bytes;
using testsupport::operator+;
using testsupport::sectionHeader;

// The information section stores its XML followed by one zero byte, and the section size includes
// that byte.
Bytes textWithNul (const char* text)
{
    Bytes bytes (text, text + std::strlen (text));
    bytes.push_back (0);
    return bytes;
}

Bytes bytesOf (const SerializedData& serialized)
{
    return Bytes (serialized.getData(), serialized.getData() + serialized.getSize());
}

SerializedData serializedFrom (const Bytes& bytes)
{
    return SerializedData (bytes.data(), bytes.size());
}

// Builds a sample container with a PCM section first and an information section second. The
// container's data size counts both 32-byte child headers, hence the 64.
Bytes sampleWith (const Bytes& pcm, const char* informationXml)
{
    const auto information = textWithNul (informationXml);
    const auto dataSize = static_cast<uint32_t> (64 + pcm.size() + information.size());
    return sectionHeader ("qt2Samp\0", dataSize, 2)
         + sectionHeader ("qt2SampD", static_cast<uint32_t> (pcm.size()), 1) + pcm
         + sectionHeader ("qt2SampI", static_cast<uint32_t> (information.size()), 1) + information;
}

// The exact information text a default program writes, with CRLF line ends and its digest; with
// its terminating zero it is 179 bytes.
const char* const initialProgramInformation =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "\r\n"
    "<ProgramInformation>\r\n"
    "  <Name>Init</Name>\r\n"
    "  <Comment></Comment>\r\n"
    "  <MD5>c5546fff16352d28242369691c60e347</MD5>\r\n"
    "</ProgramInformation>\r\n";
} // namespace

TEST (ProgramSerialization, InitialProgramGivesTheGoldenBytes)
{
    // The 7936-byte initial block, written out independently of ProgramData.
    Bytes block (7936, 0);
    const uint8_t start[] = { 'P', 'T', 'S', 'T', 0xB8, 0x33, 0x00, 0x00, 0xFF, 0xFF, 0xFF };
    std::copy (std::begin (start), std::end (start), block.begin());
    std::memcpy (block.data() + 16, "Init", 4);
    for (size_t part = 0; part < 10; ++part)
        block[128 + 768 * part + 8] = 0xFF;
    std::memcpy (block.data() + 7932, "PTED", 4);

    const auto information = textWithNul (initialProgramInformation);
    ASSERT_EQ (information.size(), 179u);

    // The container header differs from its children's headers only in the eighth tag byte, the
    // data size and the count, which is 2 where theirs is 1.
    const Bytes containerHeader {
        'q', 't', '2', 'P', 'r', 'o', 'g', 0x00, 0x20, 0x00,
        0xF3, 0x1F, 0x00, 0x00, // 32 + 7,936 + 32 + 179 = 8,179
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
    };
    const Bytes blockHeader {
        'q', 't', '2', 'P', 'r', 'o', 'g', 'D', 0x20, 0x00,
        0x00, 0x1F, 0x00, 0x00, // 7,936
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
    };
    const Bytes informationHeader {
        'q', 't', '2', 'P', 'r', 'o', 'g', 'I', 0x20, 0x00,
        0xB3, 0x00, 0x00, 0x00, // 179
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
    };

    const auto serialized = ProgramData().serialize();
    // Exact byte equality, so any change to field order, padding or XML whitespace fails here.
    EXPECT_EQ (bytesOf (*serialized), containerHeader + blockHeader + block + informationHeader + information);
}

TEST (ProgramSerialization, RoundTripKeepsNameCommentAndMD5)
{
    ProgramData original;
    original.block[500] = 0x42;
    original.setName ("Groove");
    original.updateMD5();
    // The comment mixes CRLF, a lone CR and XML special characters, so escaping and line ends must
    // survive the round trip.
    original.information.comment = "line one\r\nline <two> & \"three\"\r";

    ProgramData copy;
    // The stale comment in the target must be replaced by the one read.
    copy.information.comment = "old";
    ASSERT_TRUE (copy.deserialize (*original.serialize()));
    EXPECT_EQ (copy, original);

    ProgramData initial;
    ASSERT_TRUE (initial.deserialize (*ProgramData().serialize()));
    EXPECT_TRUE (initial.isInitialProgram());
    EXPECT_EQ (initial, ProgramData());
}

TEST (ProgramSerialization, DeserializeAlwaysEndsWithTheBlocksMD5)
{
    ProgramData original;
    // A wrong digest in the information is not kept: deserialize sets the MD5 from the block it
    // read, so the initial digest comes back.
    original.information.md5 = "not a digest";
    ProgramData copy;
    ASSERT_TRUE (copy.deserialize (*original.serialize()));
    EXPECT_EQ (copy.information.md5, "c5546fff16352d28242369691c60e347");
}

TEST (ProgramSerialization, ResultCodes)
{
    // The expected codes below are plain numbers: a container tag mismatch gives 1, and
    // information that is not XML or has the wrong root gives 3; the other cases map as listed.
    const auto good = bytesOf (*ProgramData().serialize());
    auto lowerCaseTag = good;
    // Only the case of the first letter changes, and the container tag comparison is
    // case-sensitive.
    lowerCaseTag[0] = 'Q';

    const auto information = textWithNul ("<programinformation><Name>Lower</Name></programinformation>");
    const auto caseInsensitiveRoot = sectionHeader ("qt2Prog\0", static_cast<uint32_t> (32 + information.size()), 1)
                                   + sectionHeader ("qt2ProgI", static_cast<uint32_t> (information.size()), 1) + information;

    // 100 bytes of 0x41: the name field at bytes 16 to 47 reads as 32 A characters, the name
    // expected after the information fails.
    const auto block = Bytes (100, 0x41); // "AAAA...": a name of 32 'A'
    const auto notXml = textWithNul ("this is not xml");
    const auto blockThenBadInformation = sectionHeader ("qt2Prog\0", static_cast<uint32_t> (64 + block.size() + notXml.size()), 2)
                                       + sectionHeader ("qt2ProgD", 100, 1) + block
                                       + sectionHeader ("qt2ProgI", static_cast<uint32_t> (notXml.size()), 1) + notXml;

    const auto wrongRoot = textWithNul ("<SampleInformation/>");
    // The unknown section is skipped and no block is read, so when the information fails the
    // program is left at the initial one.
    const auto unknownSectionAndWrongRoot = sectionHeader ("qt2Prog\0", static_cast<uint32_t> (64 + 3 + wrongRoot.size()), 2)
                                          + sectionHeader ("other\0\0\0", 3, 1) + Bytes { 1, 2, 3 }
                                          + sectionHeader ("qt2ProgI", static_cast<uint32_t> (wrongRoot.size()), 1) + wrongRoot;

    struct Case
    {
        const char* name;
        Bytes bytes;
        int code;
        const char* nameAfterwards;
    };

    // Every program starts named Before. Codes 1, 2 and 4 leave that name as it was, while code 3
    // leaves the program reset with whatever sections came before the information, and Init when
    // no section did. The root element name is matched without regard to case, unlike the
    // container tag.
    const Case cases[] = {
        { "good", good, 0, "Init" },
        { "container tag differs in case", lowerCaseTag, 1, "Before" },
        { "empty", {}, 2, "Before" },
        { "truncated", Bytes (good.begin(), good.begin() + 100), 2, "Before" },
        { "cut to the container's tag", Bytes (good.begin(), good.begin() + 7), 4, "Before" },
        { "cut before the container's count", Bytes (good.begin(), good.begin() + 20), 4, "Before" },
        { "container of no sections", sectionHeader ("qt2Prog\0", 0, 0), 4, "Before" },
        { "block without information", sectionHeader ("qt2Prog\0", static_cast<uint32_t> (32 + block.size()), 1)
                                           + sectionHeader ("qt2ProgD", 100, 1) + block, 4, "Before" },
        { "information root differs in case", caseInsensitiveRoot, 0, "Lower" },
        { "information is not XML", blockThenBadInformation, 3, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA" },
        { "information has the wrong root", unknownSectionAndWrongRoot, 3, "Init" },
    };

    for (const auto& testCase : cases)
    {
        ProgramData program;
        program.setName ("Before");
        const auto serialized = serializedFrom (testCase.bytes);
        EXPECT_EQ (ProgramDataDeserializer (program).deserialize (serialized), testCase.code) << testCase.name;
        EXPECT_EQ (program.information.name, testCase.nameAfterwards) << testCase.name;
    }
}

TEST (SampleSerialization, SampleGivesTheGoldenBytes)
{
    SampleData sample;
    const Bytes pcm { 0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80 };
    // Six PCM bytes make three 16-bit frames, matching length 3.
    sample.pcm.replace (pcm.data(), pcm.size());
    sample.information.setLength (3);
    sample.information.setName ("Kick");
    sample.information.setComment ("a & b");
    sample.updateMD5();

    // Level 65535 and Speed 16384 are what a new sample holds, and the ampersand in the comment is
    // escaped.
    const char* const information =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<SampleInformation>\r\n"
        "  <Name>Kick</Name>\r\n"
        "  <Author></Author>\r\n"
        "  <Comment>a &amp; b</Comment>\r\n"
        "  <MD5>37f0c092870c29b55c88042e3e75f77e</MD5>\r\n"
        "  <Length>3</Length>\r\n"
        "  <Level>65535</Level>\r\n"
        "  <Speed>16384</Speed>\r\n"
        "</SampleInformation>\r\n";

    const Bytes expected = Bytes {
        'q', 't', '2', 'S', 'a', 'm', 'p', 0x00, 0x20, 0x00,
        0x5B, 0x01, 0x00, 0x00, // 32 + 6 + 32 + 277 = 347
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
        'q', 't', '2', 'S', 'a', 'm', 'p', 'D', 0x20, 0x00,
        0x06, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
        0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80,
        'q', 't', '2', 'S', 'a', 'm', 'p', 'I', 0x20, 0x00,
        0x15, 0x01, 0x00, 0x00, // 277
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
    } + textWithNul (information);

    EXPECT_EQ (bytesOf (*sample.serialize()), expected);

    SampleData readBack;
    // Reading the golden bytes back gives an equal sample, so the format is read the way it is
    // written.
    ASSERT_TRUE (readBack.deserialize (serializedFrom (expected)));
    EXPECT_EQ (readBack, sample);
}

TEST (SampleSerialization, RoundTripKeepsEightBitNamesAndWhitespace)
{
    SampleData original;
    original.setLength (4);
    original.pcm.setValue16 (3, -300);
    original.updateMD5();

    // Every code from 1 to 255 goes into the name, and it comes back as 255 characters, so
    // eight-bit characters are neither dropped nor widened.
    std::vector<juce::juce_wchar> name;
    for (juce::juce_wchar c = 1; c < 256; ++c)
        name.push_back (c);
    name.push_back (0);
    original.information.setName (juce::String (juce::CharPointer_UTF32 (name.data())));
    // A whitespace-only author, a tab and a lone CR check that the XML layer does not alter text.
    original.information.setAuthor ("   ");
    original.information.setComment ("tab\there\r\nand a lone \r too");
    original.information.setLevel (100);
    original.information.setSpeed (32768);

    SampleData copy;
    ASSERT_TRUE (copy.deserialize (*original.serialize()));
    EXPECT_EQ (copy, original);
    EXPECT_EQ (copy.information.getName().length(), 255);
}

TEST (SampleSerialization, InformationBeforePcmGivesTheSameSample)
{
    const Bytes pcm { 0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80 };
    const auto information = textWithNul ("<SampleInformation><Name>Hat</Name><Length>3</Length></SampleInformation>");
    const auto usualOrder = sampleWith (pcm, "<SampleInformation><Name>Hat</Name><Length>3</Length></SampleInformation>");
    // The same two sections with the information first; the container data size is unchanged.
    const auto reversed = sectionHeader ("qt2Samp\0", static_cast<uint32_t> (64 + pcm.size() + information.size()), 2)
                        + sectionHeader ("qt2SampI", static_cast<uint32_t> (information.size()), 1) + information
                        + sectionHeader ("qt2SampD", static_cast<uint32_t> (pcm.size()), 1) + pcm;

    SampleData first, second;
    ASSERT_TRUE (first.deserialize (serializedFrom (usualOrder)));
    ASSERT_TRUE (second.deserialize (serializedFrom (reversed)));
    EXPECT_EQ (first, second);
    EXPECT_EQ (first.information.getName(), "Hat");
    EXPECT_EQ (first.information.getLength(), 3u);
    // The XML carries no MD5, yet the sample gets one computed from the PCM and length, and it
    // equals the golden sample's because the three frames are the same.
    EXPECT_EQ (first.information.getMD5(), "37f0c092870c29b55c88042e3e75f77e");
}

TEST (SampleSerialization, LengthIsCutToThePcmHeld)
{
    // The length from the XML is cut to the whole 16-bit frames held, and the MD5 covers only that
    // many frames. For example, 7 bytes hold 3 frames with one byte left over, and an empty PCM
    // gives an empty MD5.
    struct Case { const char* name; Bytes pcm; const char* length; uint32_t expectedLength; const char* md5; };
    const Case cases[] = {
        { "length within the PCM", { 1, 0, 0xFF, 0xFF, 0, 0x80 }, "2", 2, "937c58ede5c80464814a18be9e542be4" },
        { "length beyond the PCM", { 1, 0, 0xFF, 0xFF, 0, 0x80 }, "1000", 3, "37f0c092870c29b55c88042e3e75f77e" },
        { "odd byte left over", { 1, 0, 0xFF, 0xFF, 0, 0x80, 7 }, "4294967295", 3, "37f0c092870c29b55c88042e3e75f77e" },
        { "no PCM", {}, "500", 0, "" },
    };

    for (const auto& testCase : cases)
    {
        const auto xml = juce::String ("<SampleInformation><Length>") + testCase.length + "</Length></SampleInformation>";
        SampleData sample;
        ASSERT_TRUE (sample.deserialize (serializedFrom (sampleWith (testCase.pcm, xml.toRawUTF8())))) << testCase.name;
        EXPECT_EQ (sample.information.getLength(), testCase.expectedLength) << testCase.name;
        EXPECT_EQ (sample.information.getRecord().getLength(), testCase.expectedLength) << testCase.name;
        EXPECT_EQ (sample.information.getMD5(), testCase.md5) << testCase.name;
    }
}

TEST (SampleSerialization, UnreadBlockLeavesTheSampleAsItWas)
{
    // A record received without its PCM yet: its length lies beyond the PCM held.
    SampleData sample;
    const Bytes record { 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                         100, 0, 0, 0, 0xFF, 0xFF, 0, 0x40 };
    // The information now holds length 100 with no PCM behind it.
    sample.information.setFromRecord (record.data(), record.size());
    const auto before = sample;

    // A tag with a lower-case letter and a run of 0xFF bytes both fail before any section is
    // applied, so the length is not cut to the empty PCM the way a successful read would cut it.
    auto otherTag = sampleWith ({ 1, 0 }, "<SampleInformation/>");
    otherTag[3] = 's';
    for (const auto& bytes : { otherTag, Bytes (20, 0xFF) })
    {
        EXPECT_FALSE (sample.deserialize (serializedFrom (bytes)));
        EXPECT_EQ (sample, before);
        EXPECT_EQ (sample.information.getLength(), 100u);
    }
}

TEST (SampleSerialization, RejectedInformationKeepsTheSectionsBeforeIt)
{
    const Bytes pcm { 1, 0, 2, 0 };
    struct Case { const char* name; Bytes bytes; int code; };
    // A lone 0xE9 byte inside the XML is not valid UTF-8.
    const Bytes invalidUtf8 { '<', 'S', 'a', 'm', 'p', 'l', 'e', 'I', 'n', 'f', 'o', 'r', 'm', 'a', 't', 'i', 'o', 'n', '>',
                              0xE9, '<', '/', 'S', 'a', 'm', 'p', 'l', 'e', 'I', 'n', 'f', 'o', 'r', 'm', 'a', 't', 'i', 'o', 'n', '>' };
    const auto invalidUtf8Sample = sectionHeader ("qt2Samp\0", static_cast<uint32_t> (64 + pcm.size() + invalidUtf8.size()), 2)
                                 + sectionHeader ("qt2SampD", 4, 1) + pcm
                                 + sectionHeader ("qt2SampI", static_cast<uint32_t> (invalidUtf8.size()), 1) + invalidUtf8;
    // The DOCTYPE with an entity is refused rather than expanded. Code 3 cases keep the PCM read
    // before the information, while the tag case fails before any section is read.
    const Case cases[] = {
        { "document type", sampleWith (pcm, "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><SampleInformation><Name>&a;</Name></SampleInformation>"), 3 },
        { "wrong root", sampleWith (pcm, "<ProgramInformation/>"), 3 },
        { "unfinished", sampleWith (pcm, "<SampleInformation><Name>"), 3 },
        { "invalid UTF-8", invalidUtf8Sample, 3 },
        { "container tag in other case", [&] { auto b = sampleWith (pcm, "<SampleInformation/>"); b[3] = 's'; return b; }(), 1 },
    };

    for (const auto& testCase : cases)
    {
        SampleData sample;
        sample.information.setName ("Before");
        const auto serialized = serializedFrom (testCase.bytes);
        EXPECT_EQ (SampleDataDeserializer (sample).deserialize (serialized), testCase.code) << testCase.name;
        if (testCase.code == 3)
        {
            EXPECT_EQ (sample.pcm, x58064_data::PcmBuffer (pcm)) << testCase.name;
        }
        // deserialize returns false for each nonzero code, including a second attempt on the same,
        // already partly filled sample.
        EXPECT_FALSE (sample.deserialize (serialized)) << testCase.name;
    }
}

TEST (RecordSerialization, HostileBlocksFailCleanly)
{
    // Truncation sweeps start at 32 bytes, one full header. The program steps by one near both
    // ends and by 97 through the long block in between, and the sample steps by one throughout.
    const auto program = bytesOf (*ProgramData().serialize());

    SampleData sample;
    sample.setLength (50);
    const auto samplePcm = bytesOf (*sample.serialize());

    // Every truncation: the deserialisers must fail without reading past the bytes.
    for (size_t length = 32; length < program.size(); length += (length < 200 || length > program.size() - 200) ? 1 : 97)
    {
        ProgramData target;
        EXPECT_FALSE (target.deserialize (SerializedData (program.data(), length))) << length;
    }
    for (size_t length = 32; length < samplePcm.size(); ++length)
    {
        SampleData target;
        EXPECT_FALSE (target.deserialize (SerializedData (samplePcm.data(), length))) << length;
    }

    struct Case { const char* name; Bytes bytes; };
    // Size fields larger than the bytes present, including 0xFFFFFFF0 and 2^31, a huge section
    // count and header sizes other than 32 must each give code 2.
    const Case cases[] = {
        { "huge PCM size", sectionHeader ("qt2Samp\0", 0xFFFFFFFFu, 1) + sectionHeader ("qt2SampD", 0xFFFFFFF0u, 1) + Bytes (10, 0) },
        { "PCM size 2^31", sectionHeader ("qt2Samp\0", 64, 1) + sectionHeader ("qt2SampD", 0x80000000u, 1) },
        { "huge count", sectionHeader ("qt2Samp\0", 32, 0xFFFFFFFFu) + sectionHeader ("qt2SampD", 0, 1) },
        { "container header size 64", sectionHeader ("qt2Samp\0", 32, 1, 64) + sectionHeader ("qt2SampD", 0, 1) },
        { "section header size 16", sectionHeader ("qt2Samp\0", 32, 1) + sectionHeader ("qt2SampD", 0, 1, 16) },
    };

    for (const auto& testCase : cases)
    {
        SampleData target;
        EXPECT_FALSE (target.deserialize (serializedFrom (testCase.bytes))) << testCase.name;
        EXPECT_EQ (SampleDataDeserializer (target).deserialize (serializedFrom (testCase.bytes)), 2) << testCase.name;
        // After these failures the target still equals a default sample; none of the input is
        // applied.
        EXPECT_EQ (target, SampleData()) << testCase.name;
    }
}
