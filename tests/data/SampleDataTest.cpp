/*
 * These tests pin down how a sample is held: the 32-byte record sent to and from the instrument,
 * with a 24-byte name, a little-endian 32-bit length in 16-bit values, and 16-bit level and speed.
 * They also cover the copy-on-write PCM buffer behind it and the MD5 kept over that PCM. A
 * SampleData pairs its SampleInformation (name, length, level, speed, MD5 and the raw record copy)
 * with a PcmBuffer. setLength keeps both in step, so the tests check the record, the decoded
 * fields and the PCM size together.
 */
#include "data/SampleData.h"

#include <gtest/gtest.h>

#include <cstring>

using x58064_data::PcmBuffer;
using x58064_data::SampleData;
using x58064_data::SampleInformation;

namespace
{
// Appends a zero terminator so the list can be read as a NUL-terminated UTF-32 string, which
// allows characters outside the Basic Multilingual Plane such as 0x1F600.
juce::String fromCodePoints (std::initializer_list<juce::juce_wchar> codePoints)
{
    std::vector<juce::juce_wchar> characters (codePoints);
    characters.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}

// Builds a 32-byte record by hand, apart from the code under test. The name occupies bytes 0 to
// 23, zero-padded, and the length occupies bytes 24 to 27. Level and speed follow at 28 and 30,
// each least significant byte first.
std::vector<uint8_t> recordBytes (std::initializer_list<uint8_t> name, uint32_t length, uint16_t level, uint16_t speed)
{
    std::vector<uint8_t> record (32, 0);
    std::copy (name.begin(), name.end(), record.begin());
    for (int i = 0; i < 4; ++i)
        record[24 + (size_t) i] = static_cast<uint8_t> (length >> (8 * i));
    record[28] = static_cast<uint8_t> (level);
    record[29] = static_cast<uint8_t> (level >> 8);
    record[30] = static_cast<uint8_t> (speed);
    record[31] = static_cast<uint8_t> (speed >> 8);
    return record;
}
} // namespace

TEST (SampleData, NumberOfMemoryBlocksFollowsTheLength)
{
    struct Case { uint32_t length; uint32_t blocks; };
    // The first block holds 2038 values and each later block holds 2047, so 4085 = 2038 + 2047 is
    // the most that two blocks hold and 4086 needs a third.
    const Case cases[] = {
        { 0, 0 },
        { 1, 1 },
        { 2038, 1 },
        { 2039, 2 },
        { 4085, 2 },
        { 4086, 3 },
        { 3979305, 1944 },       // the whole memory of the instrument
        { 3979360, 1945 },
        { 0xFFFFFFF8u, 2098177 }, // would wrap to one block in 32 bits
        { 0xFFFFFFFFu, 2098177 },
    };

    for (const auto& testCase : cases)
    {
        SampleData sample;
        sample.information.setLength (testCase.length);
        EXPECT_EQ (sample.getNumBlocks(), testCase.blocks) << testCase.length;
    }
}

TEST (SampleData, StartsEmptyInTheInstrumentsFormat)
{
    SampleData sample;
    EXPECT_EQ (sample.sampleRate, 31250.0);
    EXPECT_EQ (sample.numChannels, 1);
    EXPECT_EQ (sample.bytesPerSample, 2);
    EXPECT_EQ (sample.bitsPerSample, 16);
    EXPECT_EQ (sample.format, 0);
    EXPECT_TRUE (sample.pcm.isEmpty());
    EXPECT_TRUE (sample.isEmpty());
    EXPECT_EQ (sample.information.getMD5(), "");
    EXPECT_EQ (sample.information.getLevel(), 65535);
    EXPECT_EQ (sample.information.getSpeed(), 16384);

    // A fresh record has an empty name and zero length, but level and speed already hold their
    // defaults, so the record is not all zeros.
    const auto record = recordBytes ({}, 0, 65535, 16384);
    EXPECT_TRUE (std::equal (record.begin(), record.end(), sample.information.getRecord().bytes.begin()));
}

TEST (SampleInformation, LongNamesFillTheRecordWithoutTerminator)
{
    SampleInformation information;
    const juce::String thirtyCharacters ("abcdefghijklmnopqrstuvwxyz0123");
    information.setName (thirtyCharacters);

    EXPECT_EQ (information.getName(), thirtyCharacters);
    EXPECT_EQ (0, std::memcmp (information.getRecord().bytes.data(), "abcdefghijklmnopqrstuvwx", 24));
    // A 30-character name fills all 24 name bytes and does not spill into the length field at byte
    // 24.
    EXPECT_EQ (information.getRecord().getLength(), 0u); // the length after the name is untouched

    information.setName ("ab");
    // Setting a shorter name zero-fills the rest of the 24 bytes, so no letters from the earlier
    // name remain.
    EXPECT_EQ (0, std::memcmp (information.getRecord().bytes.data(), "ab\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 24));
}

TEST (SampleInformation, ReceivedRecordFillsBothCopiesAndCapsTheSpeed)
{
    SampleInformation information;
    information.setMD5 ("0123456789abcdef0123456789abcdef");
    const auto record = recordBytes ({ 'S', 'n', 'a', 'r', 'e' }, 12345, 65535, 40000);
    // Setting from a received record stores the bytes and decodes them into the separate fields.
    // Any MD5 set earlier is cleared because it no longer matches the record.
    information.setFromRecord (record.data(), record.size());

    EXPECT_EQ (information.getName(), "Snare");
    EXPECT_EQ (information.getLength(), 12345u);
    EXPECT_EQ (information.getLevel(), 65535);
    // The received speed of 40000 is lowered to 32768 in both the decoded field and the stored
    // record.
    EXPECT_EQ (information.getSpeed(), 32768);
    EXPECT_EQ (information.getMD5(), "");
    EXPECT_EQ (information.getRecord().getName(), "Snare");
    EXPECT_EQ (information.getRecord().getLength(), 12345u);
    EXPECT_EQ (information.getRecord().getLevel(), 65535);
    EXPECT_EQ (information.getRecord().getSpeed(), 32768);

    const auto before = information;
    // A record one byte short of 32 is ignored as a whole, so the information compares equal to
    // its state before the call.
    information.setFromRecord (record.data(), 31); // too short: nothing happens
    EXPECT_EQ (information, before);
}

TEST (SampleInformation, EightBitNameGoesBackToTheInstrumentByteForByte)
{
    // The name holds control, high and 0xFF bytes in all 24 positions with no terminator, to test
    // that every byte value survives a round trip.
    const auto record = recordBytes ({ 0x01, 'a', 0x7F, 0x80, 0xE9, 0xFF, 'x', 'y', 'z', 'x', 'y', 'z',
                                       'x', 'y', 'z', 'x', 'y', 'z', 'x', 'y', 'z', 'x', 'y', 0xFE }, 10, 1, 2);
    SampleInformation information;
    information.setFromRecord (record.data(), record.size());

    EXPECT_EQ (information.getName().length(), 24);
    // Each name byte becomes the code point with the same value, so 0xE9 reads back as U+00E9.
    EXPECT_EQ (information.getName()[4], 0xE9);
    EXPECT_EQ (information.getName()[23], 0xFE);
    EXPECT_TRUE (std::equal (record.begin(), record.end(), information.getRecord().bytes.begin()));

    SampleInformation renamed;
    renamed.setName (information.getName());
    // Setting the name back from that string reproduces the original 24 bytes. An 8-bit name can
    // therefore be edited and resent unchanged.
    EXPECT_TRUE (std::equal (record.begin(), record.begin() + 24, renamed.getRecord().bytes.begin()));

    renamed.setName (fromCodePoints ({ 'a', 0x20AC, 'b', 0x1F600 }));
    // Characters above 0xFF become '?', and a character outside the Basic Multilingual Plane also
    // counts as a single '?'. A zero byte follows after the four characters.
    EXPECT_EQ (0, std::memcmp (renamed.getRecord().bytes.data(), "a?b?\0", 5));
}

TEST (SampleData, SetLengthGrowsThePcmButNeverShrinksIt)
{
    SampleData sample;
    sample.setLength (3);
    // The length counts 16-bit values, so 3 values need 6 bytes of PCM.
    ASSERT_EQ (sample.pcm.getSize(), 6u);
    EXPECT_EQ (sample.information.getRecord().getLength(), 3u);

    const uint8_t bytes[] = { 0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80 };
    std::memcpy (sample.pcm.getWritableData(), bytes, sizeof (bytes));
    sample.updateMD5();
    EXPECT_EQ (sample.information.getMD5(), "37f0c092870c29b55c88042e3e75f77e");

    sample.setLength (2);
    EXPECT_EQ (sample.pcm.getSize(), 6u);
    EXPECT_EQ (sample.information.getLength(), 2u);
    // Shrinking the length leaves the PCM at 6 bytes but updates the MD5 without an updateMD5
    // call. The hash now covers only length × 2 = 4 bytes.
    EXPECT_EQ (sample.information.getMD5(), "937c58ede5c80464814a18be9e542be4"); // first four bytes
}

TEST (SampleData, MD5CoversOnlyThePcmThatExists)
{
    SampleData sample;
    sample.information.setLength (1000);
    sample.updateMD5();
    EXPECT_EQ (sample.information.getMD5(), ""); // no PCM, no MD5, whatever the length

    const uint8_t bytes[] = { 0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80 };
    sample.pcm.replace (bytes, sizeof (bytes));
    sample.updateMD5(); // the length asks for 2,000 bytes; only 6 are there
    // The MD5 covers the smaller of length × 2 and the PCM size. Here min(2000, 6) gives 6, so the
    // hash equals the one over the same six bytes in the previous test.
    EXPECT_EQ (sample.information.getMD5(), "37f0c092870c29b55c88042e3e75f77e");

    sample.clampLengthToPcm();
    // Clamping sets the length to the PCM size divided by two, so 6 bytes give 3. It updates the
    // record as well as the field.
    EXPECT_EQ (sample.information.getLength(), 3u);
    EXPECT_EQ (sample.information.getRecord().getLength(), 3u);
}

TEST (SampleData, CopiesShareThePcmUntilOneWrites)
{
    SampleData original;
    original.setLength (1000);
    original.pcm.setValue16 (0, 1234);

    SampleData copy = original;
    EXPECT_TRUE (copy.pcm.sharesBytesWith (original.pcm));
    EXPECT_EQ (copy, original);

    copy.pcm.setValue16 (0, -5);
    EXPECT_FALSE (copy.pcm.sharesBytesWith (original.pcm));
    EXPECT_EQ (original.pcm.getValue16 (0), 1234);
    EXPECT_EQ (copy.pcm.getValue16 (0), -5);

    original.setLength (2000);
    // The copy detached when it wrote, so it keeps its 2000 bytes from the 1000-value length while
    // the original grows to 4000.
    EXPECT_EQ (copy.pcm.getSize(), 2000u);
}

TEST (SampleData, AssignmentToItselfKeepsThePcm)
{
    SampleData sample;
    sample.setLength (10);
    sample.pcm.setValue16 (9, 77);
    const auto md5 = sample.information.getMD5();

    auto& self = sample;
    // Assigning through a reference exercises self-assignment, which must not release the PCM
    // before it is copied.
    sample = self;
    EXPECT_EQ (sample.pcm.getSize(), 20u);
    EXPECT_EQ (sample.pcm.getValue16 (9), 77);
    EXPECT_EQ (sample.information.getMD5(), md5);
}

TEST (SampleData, ResetReleasesThePcm)
{
    SampleData sample;
    sample.setLength (10);
    sample.information.setAuthor ("me");
    sample.sampleRate = 44100.0;
    sample.reset();
    // Reset restores every field, including sample rate and author, to what a default-constructed
    // SampleData holds.
    EXPECT_EQ (sample, SampleData());
}

TEST (PcmBuffer, WritingDetachesOnlyWhenShared)
{
    PcmBuffer buffer (std::vector<uint8_t> { 1, 2, 3, 4 });
    const auto* before = buffer.getData();
    // A buffer with a single owner hands out its own bytes for writing without copying.
    EXPECT_EQ (buffer.getWritableData(), before); // not shared: no copy

    PcmBuffer copy = buffer;
    EXPECT_EQ (copy.getData(), before);
    copy.getWritableData()[0] = 9;
    EXPECT_NE (copy.getData(), before);
    EXPECT_EQ (buffer.getData()[0], 1);
    EXPECT_EQ (copy.getData()[0], 9);
}

TEST (PcmBuffer, SetSizeKeepsBytesAndZeroFills)
{
    PcmBuffer buffer (std::vector<uint8_t> { 1, 2, 3 });
    const PcmBuffer shared = buffer;

    buffer.setSize (5);
    EXPECT_EQ (buffer, PcmBuffer (std::vector<uint8_t> { 1, 2, 3, 0, 0 }));
    // Growing one holder of shared bytes detaches it first, so the other holder keeps its three
    // bytes.
    EXPECT_EQ (shared, PcmBuffer (std::vector<uint8_t> { 1, 2, 3 }));

    buffer.setSize (2);
    EXPECT_EQ (buffer, PcmBuffer (std::vector<uint8_t> { 1, 2 }));

    buffer.ensureSize (1);
    // ensureSize only grows the buffer, so asking for 1 leaves the size at 2.
    EXPECT_EQ (buffer.getSize(), 2u);

    buffer.setSize (0);
    EXPECT_TRUE (buffer.isEmpty());
    // A size of zero releases the storage, so both accessors return null rather than a pointer to
    // empty storage.
    EXPECT_EQ (buffer.getData(), nullptr);
    EXPECT_EQ (buffer.getWritableData(), nullptr);
    EXPECT_EQ (buffer, PcmBuffer());
}

TEST (PcmBuffer, ValuesAreLittleEndianSigned16Bit)
{
    PcmBuffer buffer;
    buffer.setSize (4);
    buffer.setValue16 (0, -2);
    // The index counts 16-bit values, not bytes, so index 1 writes bytes 2 and 3.
    buffer.setValue16 (1, 0x1234);
    EXPECT_EQ (buffer, PcmBuffer (std::vector<uint8_t> { 0xFE, 0xFF, 0x34, 0x12 }));
    EXPECT_EQ (buffer.getValue16 (0), -2);
    EXPECT_EQ (buffer.getNumValues16(), 2u);

    const int16_t values[] = { 1, -1, 0x7FFF, -0x8000 };
    buffer.replaceWithValues16 (values, 4);
    EXPECT_EQ (buffer, PcmBuffer (std::vector<uint8_t> { 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80 }));

    // Replacing with a null pointer and zero count empties the buffer.
    buffer.replace (nullptr, 0);
    EXPECT_TRUE (buffer.isEmpty());
}
