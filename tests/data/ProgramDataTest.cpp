/*
 * Checks the fixed-size program block and the ProgramData record that wraps it. The reference
 * block built here holds a four-byte tag, fixed header bytes and the name Init at byte 16. Ten
 * 768-byte parts follow from byte 128, each with byte 8 set to 0xFF, and a four-byte tail tag ends
 * the 7936-byte block. Tests cover which bytes the initial-program test examines, part
 * initialisation, the part sample number, how setBinary and setName write the block and the name,
 * and the rule that the MD5 depends on the block alone.
 */
#include "data/ProgramData.h"

#include <gtest/gtest.h>

#include <cstring>

using x58064_data::ProgramBlock;
using x58064_data::ProgramData;

namespace
{
// The initial program, written out from the block and part tables.
ProgramBlock handMadeInitialBlock()
{
    ProgramBlock block {};
    const uint8_t start[] = { 'P', 'T', 'S', 'T', 0xB8, 0x33, 0x00, 0x00, 0xFF, 0xFF, 0xFF };
    std::memcpy (block.data(), start, sizeof (start));
    std::memcpy (block.data() + 16, "Init", 4);
    // Ten parts of 768 bytes starting at byte 128 end at byte 7808, well before the tail tag at
    // 7932.
    for (size_t part = 0; part < 10; ++part)
        block[128 + 768 * part + 8] = 0xFF;
    std::memcpy (block.data() + 7932, "PTED", 4);
    return block;
}

// Expected digest of the initial block; ProgramData's MD5 must equal it whatever the comment
// holds.
constexpr const char* initialProgramMD5 = "c5546fff16352d28242369691c60e347";

// Block offset of a byte within a part; for example, part 2, byte 8 is 128 + 1536 + 8 = 1672.
size_t partOffset (size_t part, size_t offset) { return 128 + 768 * part + offset; }
} // namespace

TEST (ProgramBlock, InitialProgramMatchesTheTablesWithByte767Zero)
{
    ProgramBlock block;
    // Filling with 0x77 first shows that initializeProgramBlock writes every byte, the zeros
    // included.
    block.fill (0x77);
    x58064_data::initializeProgramBlock (block);

    EXPECT_EQ (block, handMadeInitialBlock());
    for (size_t part = 0; part < 10; ++part)
        EXPECT_EQ (block[partOffset (part, 767)], 0) << part;

    x58064_data::initializeProgramBlock (static_cast<uint8_t*> (nullptr)); // does nothing
}

TEST (ProgramBlock, InitialProgramTestLooksOnlyAtItsFields)
{
    struct Case { size_t offset; uint8_t value; bool stillInitial; };
    // Each case changes one byte of the reference block, and stillInitial says whether
    // isInitialProgramBlock must still accept it. Together the cases map which bytes it checks and
    // which it skips.
    const Case cases[] = {
        { 6, 0x12, true },                    // byte 6 is not tested
        { 11, 1, true },
        { 49, 1, true },
        { 127, 1, true },
        { partOffset (0, 21), 1, true },      // part bytes 21 to 46 are not tested
        { partOffset (9, 46), 1, true },
        { partOffset (3, 767), 1, true },
        { 7808, 1, true },
        { 7931, 1, true },
        { 0, 'X', false },
        { 4, 0xB9, false },
        { 7, 1, false },
        { 9, 0xFE, false },
        { 10, 0, false },
        { 20, ' ', false },                   // "Init " is not "Init"
        { 47, 1, false },
        { 48, 1, false },
        { partOffset (0, 0), 1, false },      // a part that plays sample 1
        { partOffset (2, 8), 0, false },
        { partOffset (5, 9), 1, false },
        { partOffset (5, 20), 1, false },
        { partOffset (5, 47), 1, false },
        { partOffset (9, 766), 1, false },
        { 7935, 'E', false },
    };

    for (const auto& testCase : cases)
    {
        auto block = handMadeInitialBlock();
        block[testCase.offset] = testCase.value;
        EXPECT_EQ (x58064_data::isInitialProgramBlock (block.data()), testCase.stillInitial) << testCase.offset;
    }

    EXPECT_FALSE (x58064_data::isInitialProgramBlock (nullptr));
}

TEST (ProgramBlock, InitializingAPartLeavesItsLastByte)
{
    // 0x55 everywhere shows which bytes initializeProgramPart writes: every byte up to 766, with
    // byte 8 set to 0xFF, but not the last byte.
    uint8_t part[768];
    std::memset (part, 0x55, sizeof (part));
    x58064_data::initializeProgramPart (part);

    EXPECT_TRUE (x58064_data::isEmptyProgramPart (part));
    EXPECT_EQ (part[8], 0xFF);
    EXPECT_EQ (part[766], 0);
    EXPECT_EQ (part[767], 0x55);
}

TEST (ProgramBlock, PartSampleNumberIsLittleEndian)
{
    auto block = handMadeInitialBlock();
    // 0xC7 in the first byte and 0x00 in the second read as 199, so the low byte comes first.
    block[partOffset (4, 0)] = 0xC7;
    block[partOffset (4, 1)] = 0x00;
    EXPECT_EQ (x58064_data::getProgramPartSampleNumber (block, 4), 199);
    EXPECT_EQ (x58064_data::getProgramPartSampleNumber (block, 0), 0);
}

TEST (ProgramData, StartsAsTheInitialProgramAndInitializeKeepsTheComment)
{
    ProgramData program;
    EXPECT_EQ (program.block, handMadeInitialBlock());
    EXPECT_EQ (program.information.name, "Init");
    EXPECT_EQ (program.information.comment, "");
    EXPECT_EQ (program.information.md5, initialProgramMD5);
    EXPECT_TRUE (program.isInitialProgram());

    program.information.comment = "keep me";
    // Four bytes replace the block and zero the rest, so the program is no longer initial until
    // initialize restores it.
    program.setBinary ("PTST", 4);
    program.initialize();
    EXPECT_EQ (program.information.comment, "keep me");
    EXPECT_EQ (program.information.md5, initialProgramMD5); // the MD5 ignores the comment
    EXPECT_TRUE (program.isInitialProgram());
}

TEST (ProgramData, SetBinaryTakesAnyLength)
{
    // Byte i holds 'a' + i % 26, so the name read from bytes 16 to 47 starts with 'a' + 16, which
    // is q.
    std::vector<uint8_t> bytes (8000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t> ('a' + i % 26);

    ProgramData program;
    // Only 100 bytes are given: they are copied as given except byte 48, which is forced to zero,
    // and every byte after them is zeroed.
    program.setBinary (bytes.data(), 100);
    EXPECT_TRUE (std::equal (bytes.begin(), bytes.begin() + 48, program.block.begin()));
    EXPECT_EQ (program.block[48], 0); // forced terminator
    EXPECT_TRUE (std::equal (bytes.begin() + 49, bytes.begin() + 100, program.block.begin() + 49));
    EXPECT_TRUE (std::all_of (program.block.begin() + 100, program.block.end(), [] (uint8_t b) { return b == 0; }));
    EXPECT_EQ (program.information.name, "qrstuvwxyzabcdefghijklmnopqrstuv"); // bytes 16 to 47

    // 8000 bytes exceed the block, so only the first 7936 are taken.
    program.setBinary (bytes.data(), bytes.size());
    EXPECT_TRUE (std::equal (bytes.begin(), bytes.begin() + 48, program.block.begin()));
    EXPECT_EQ (program.block[48], 0); // forced terminator
    EXPECT_TRUE (std::equal (bytes.begin() + 49, bytes.begin() + 7936, program.block.begin() + 49));
    EXPECT_EQ (program.information.name.length(), 32);

    // Null with length zero leaves an all-zero block and an empty name.
    program.setBinary (nullptr, 0);
    EXPECT_TRUE (std::all_of (program.block.begin(), program.block.end(), [] (uint8_t b) { return b == 0; }));
    EXPECT_EQ (program.information.name, "");
}

TEST (ProgramData, EightBitNameBytesBecomeOneCharacterEach)
{
    auto block = handMadeInitialBlock();
    // Bytes above 0x7F and control bytes each become the character with the same code; they are
    // not decoded as UTF-8.
    const uint8_t name[] = { 'C', 0xE9, 0x80, 0xFF, 0x01 };
    std::memcpy (block.data() + 16, name, sizeof (name));

    ProgramData program;
    program.setBinaryData (block.data());
    const juce::juce_wchar expected[] = { 'C', 0xE9, 0x80, 0xFF, 0x01, 0 };
    EXPECT_EQ (program.information.name, juce::String (juce::CharPointer_UTF32 (expected)));

    // Written back, the name gives the same bytes.
    ProgramData renamed;
    renamed.setName (program.information.name);
    EXPECT_EQ (0, std::memcmp (renamed.block.data() + 16, name, sizeof (name)));
}

TEST (ProgramData, SetNameCutsAt32AndLeavesTheMD5)
{
    ProgramData program;
    const juce::String fortyCharacters ("0123456789012345678901234567890123456789");
    program.setName (fortyCharacters);

    EXPECT_EQ (program.information.name, fortyCharacters);
    EXPECT_EQ (0, std::memcmp (program.block.data() + 16, "01234567890123456789012345678901", 32));
    EXPECT_EQ (program.block[48], 0);
    EXPECT_EQ (program.information.md5, initialProgramMD5);

    // The euro sign has no single-byte code, so it is written as a question mark, followed by B
    // and a terminating zero.
    program.setName (juce::String (juce::CharPointer_UTF8 ("A\xe2\x82\xac" "B"))); // A, euro sign, B
    EXPECT_EQ (0, std::memcmp (program.block.data() + 16, "A?B\0", 4));
}

TEST (ProgramData, EqualBlocksGiveEqualMD5s)
{
    // Both programs start from the initial block and differ only in their comments, so their MD5s
    // still match.
    ProgramData first, second;
    first.information.comment = "one";
    second.information.comment = "two";
    EXPECT_EQ (first.information.md5, second.information.md5);

    first.block[3000] = 1;
    first.updateMD5();
    EXPECT_NE (first.information.md5, second.information.md5);
    // The digest is 32 characters long and written in lower case.
    EXPECT_EQ (first.information.md5.length(), 32);
    EXPECT_EQ (first.information.md5, first.information.md5.toLowerCase());
}
