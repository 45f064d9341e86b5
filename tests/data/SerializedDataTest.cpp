/*
 * These tests check the sectioned binary block format. A SerializedSectionDataWriter appends
 * tagged sections, and finish puts a container header in front of them. A
 * SerializedSectionDataReader parses that block back into its container tag and a list of
 * sections, using SerializedDataHeaderReader for each 32-byte header. Expected bytes are built by
 * hand with sectionHeader so that the layout is checked apart from the writer. The tests also feed
 * the reader truncated and contradictory blocks. Every one must return a result without reading
 * past the given bytes.
 */
#include "data/SerializedData.h"
#include "data/SectionBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using data::SectionHeader;
using data::SerializedData;
using data::SerializedDataHeaderReader;
using data::SerializedSectionDataReader;
using data::SerializedSectionDataWriter;

namespace
{
using testsupport::Bytes;
using testsupport::operator+;
using testsupport::sectionHeader;

// The caller must keep offset + length within the serialized size, because the range is copied as
// given.
Bytes slice (const SerializedData& serialized, size_t offset, size_t length)
{
    return Bytes (serialized.getData() + offset, serialized.getData() + offset + length);
}

SerializedData toSerialized (const Bytes& bytes)
{
    return SerializedData (bytes.data(), bytes.size());
}
} // namespace

TEST (SerializedSectionDataWriter, LaysOutContainerAndSubSectionsAsTheHeaderTableSays)
{
    const Bytes block (7936, 0xAB);
    const Bytes information (300, 0xCD);

    SerializedData serialized;
    SerializedSectionDataWriter writer (serialized);
    writer.writeSection ("qt2ProgD", block.data(), block.size());
    writer.writeSection ("qt2ProgI", information.data(), information.size());
    writer.finish ("qt2Prog");

    // The container header is followed, for each section, by a 32-byte header and then that
    // section's data.
    ASSERT_EQ (serialized.getSize(), 32u + 32u + 7936u + 32u + 300u);

    const Bytes containerHeader {
        'q', 't', '2', 'P', 'r', 'o', 'g', 0x00, // tag, NUL-padded
        0x20, 0x00,                               // header size 32
        0x6C, 0x20, 0x00, 0x00,                   // data size 8300
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00,       // three values
        0x02, 0x00, 0x00, 0x00,                   // count 2
        0x00, 0x00, 0x00, 0x00,                   // reserved
        0xFF, 0xFF, 0xFF, 0xFF,                   // filler
    };
    EXPECT_EQ (slice (serialized, 0, 32), containerHeader);

    const Bytes blockHeader {
        'q', 't', '2', 'P', 'r', 'o', 'g', 'D', // 8 characters, no terminator
        0x20, 0x00,
        0x00, 0x1F, 0x00, 0x00,                 // data size 7936
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x00, 0x00,                 // count 1
        0x00, 0x00, 0x00, 0x00,
        0xFF, 0xFF, 0xFF, 0xFF,
    };
    EXPECT_EQ (slice (serialized, 32, 32), blockHeader);
    EXPECT_EQ (slice (serialized, 64, 7936), block);

    const Bytes informationHeader {
        'q', 't', '2', 'P', 'r', 'o', 'g', 'I',
        0x20, 0x00,
        0x2C, 0x01, 0x00, 0x00, // data size 300
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00,
        0xFF, 0xFF, 0xFF, 0xFF,
    };
    EXPECT_EQ (slice (serialized, 64 + 7936, 32), informationHeader);
    EXPECT_EQ (slice (serialized, 96 + 7936, 300), information);
}

TEST (SerializedSectionDataReader, ReadsBackWhatTheWriterWrote)
{
    const Bytes first { 1, 2, 3 };
    SerializedData serialized;
    SerializedSectionDataWriter writer (serialized);
    writer.writeSection ("one", first.data(), first.size());
    // An empty section is written with a null pointer and zero size, and reads back as a tagged
    // section with no bytes.
    writer.writeSection ("empty", nullptr, 0);
    writer.finish ("box");

    SerializedSectionDataReader reader (serialized);
    ASSERT_TRUE (reader.readContainer());
    EXPECT_EQ (reader.getContainerTag(), "box");
    ASSERT_EQ (reader.getSections().size(), 2u);
    EXPECT_EQ (reader.getSections()[0].tag, "one");
    EXPECT_EQ (reader.getSections()[0].bytes, first);
    EXPECT_EQ (reader.getSections()[1].tag, "empty");
    EXPECT_TRUE (reader.getSections()[1].bytes.empty());
}

TEST (SerializedSectionDataReader, TagsKeepAtMostEightCharacters)
{
    struct Case { const char* written; const char* readBack; };
    const Case cases[] = {
        { "qt2Samp", "qt2Samp" },
        { "ABCDEFGH", "ABCDEFGH" },             // stored without terminator, read whole
        { "ABCDEFGHIJKLMN", "ABCDEFGH" },       // no longer equals what was written
    };

    for (const auto& testCase : cases)
    {
        SerializedData serialized;
        SerializedSectionDataWriter writer (serialized);
        writer.writeSection (testCase.written, nullptr, 0);
        writer.finish (testCase.written);

        SerializedSectionDataReader reader (serialized);
        ASSERT_TRUE (reader.readContainer()) << testCase.written;
        EXPECT_EQ (reader.getContainerTag(), testCase.readBack);
        EXPECT_EQ (reader.getSections().at (0).tag, testCase.readBack);
    }
}

TEST (SerializedDataHeaderReader, ABlockHoldingOnlyATagIsAnEmptyContainer)
{
    const Bytes tagOnly { 'q', 't', '2', 'P', 'r', 'o', 'g', 0 };

    SectionHeader header;
    uint64_t position = 0;
    ASSERT_EQ (SerializedDataHeaderReader (tagOnly.data(), tagOnly.size()).read (position, header),
               SerializedDataHeaderReader::headerRead);
    EXPECT_EQ (header.tag, "qt2Prog");
    // Fields beyond the tag that the bytes do not reach read as zero, and the result still counts
    // as a header read.
    EXPECT_EQ (header.headerSize, 0);
    EXPECT_EQ (header.dataSize, 0u);
    EXPECT_EQ (header.count, 0u);

    const auto serialized = toSerialized (tagOnly);
    SerializedSectionDataReader reader (serialized);
    EXPECT_TRUE (reader.readContainer());
    // With zero count and zero data size, the reader accepts the block as a container with no
    // sections.
    EXPECT_TRUE (reader.getSections().empty());
}

TEST (SerializedDataHeaderReader, FailsWhenNotASingleByteIsLeft)
{
    SectionHeader header;
    uint64_t position = 0;
    EXPECT_EQ (SerializedDataHeaderReader (nullptr, 0).read (position, header), SerializedDataHeaderReader::noTagBytes);

    const Bytes bytes (32, 'x');
    position = 32;
    // The position already sits at the end of the bytes, which counts the same as an empty block.
    EXPECT_EQ (SerializedDataHeaderReader (bytes.data(), bytes.size()).read (position, header),
               SerializedDataHeaderReader::noTagBytes);
}

// Every case must fail (or succeed) cleanly, without reading past the bytes or allocating what a
// header merely claims.
TEST (SerializedSectionDataReader, HostileBlocksFailCleanly)
{
    const Bytes threeBytes { 1, 2, 3 };
    // A good section is 35 bytes: a 32-byte header plus three data bytes. The container sizes
    // below, 35 and 70, count one or two of them.
    const auto goodSection = sectionHeader ("section\0", 3, 1) + threeBytes;

    struct Case
    {
        const char* name;
        Bytes bytes;
        bool expectedResult;
        size_t expectedSections;
    };

    const Case cases[] = {
        { "empty block", {}, false, 0 },
        { "good container", sectionHeader ("box\0\0\0\0\0", 35, 1) + goodSection, true, 1 },
        { "ends inside the second section's data",
          sectionHeader ("box\0\0\0\0\0", 70, 2) + goodSection + sectionHeader ("second\0\0", 3, 1) + Bytes { 1 },
          false, 1 },
        { "ends inside the second section's header",
          sectionHeader ("box\0\0\0\0\0", 70, 2) + goodSection + Bytes { 's', 'e', 'c' }, false, 1 },
        { "data size 0xFFFFFFFF", sectionHeader ("box\0\0\0\0\0", 64, 1) + sectionHeader ("huge\0\0\0\0", 0xFFFFFFFFu, 1) + threeBytes, false, 0 },
        { "data size 2^31", sectionHeader ("box\0\0\0\0\0", 64, 1) + sectionHeader ("huge\0\0\0\0", 0x80000000u, 1), false, 0 },
        { "data size one more than there is", sectionHeader ("box\0\0\0\0\0", 36, 1) + sectionHeader ("section\0", 4, 1) + threeBytes, false, 0 },
        { "count 0xFFFFFFFF", sectionHeader ("box\0\0\0\0\0", 35, 0xFFFFFFFFu) + goodSection, false, 1 },
        { "container header size 16", sectionHeader ("box\0\0\0\0\0", 35, 1, 16) + goodSection, false, 0 },
        { "container header size 0", sectionHeader ("box\0\0\0\0\0", 35, 1, 0) + goodSection, false, 0 },
        { "section header size 64", sectionHeader ("box\0\0\0\0\0", 35, 1) + sectionHeader ("section\0", 3, 1, 64) + threeBytes, false, 0 },
        { "section header size 0xFFFF", sectionHeader ("box\0\0\0\0\0", 35, 1) + sectionHeader ("section\0", 3, 1, 0xFFFF) + threeBytes, false, 0 },
        { "container data size larger than the block", sectionHeader ("box\0\0\0\0\0", 0xFFFFFFFFu, 1) + goodSection, true, 1 },
    };

    for (const auto& testCase : cases)
    {
        const auto serialized = toSerialized (testCase.bytes);
        SerializedSectionDataReader reader (serialized);
        EXPECT_EQ (reader.readContainer(), testCase.expectedResult) << testCase.name;
        EXPECT_EQ (reader.getSections().size(), testCase.expectedSections) << testCase.name;
    }
}

TEST (SerializedSectionDataReader, EveryTruncationOfAValidBlockFailsCleanly)
{
    const Bytes payload (100, 0x5A);
    SerializedData serialized;
    SerializedSectionDataWriter writer (serialized);
    writer.writeSection ("first", payload.data(), payload.size());
    writer.writeSection ("second", payload.data(), payload.size());
    writer.finish ("box");

    // Shorter than one header it reads as a header with missing fields (see the tag-only case).
    for (size_t length = SectionHeader::size; length < serialized.getSize(); ++length)
    {
        const SerializedData truncated (serialized.getData(), length);
        SerializedSectionDataReader reader (truncated);
        EXPECT_FALSE (reader.readContainer()) << length;
    }
}
