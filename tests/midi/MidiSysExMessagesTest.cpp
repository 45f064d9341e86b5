/*
 * Checks the SysEx layer byte for byte: the seven-bit packing that keeps bit 7 clear, the requests
 * and dumps SysExGenerator builds, and how MidiMessageAnalyzer classifies received messages.
 * Helpers wrap pack and unpack into vectors and put a body between the channel 5 header and F7, so
 * cases are written as the bytes after the family code. Dumps made by the generator are fed back
 * into the analyzer, tying both sides to one layout, and shortened or altered copies must come
 * back as brokenDump or nothing.
 */
#include "support/MidiTestSupport.h"

#include "data/ProgramData.h"
#include "data/SampleData.h"
#include "midi/SysExMessages.h"
#include "support/ThreadSanitizerSuites.h"

#include <gtest/gtest.h>

namespace
{
using namespace x58064_midi;
namespace Kind = AnalyzedInformationKind;

// Sizes the output with packedSize before pack writes into it.
Bytes packed (const Bytes& source)
{
    Bytes destination (packedSize (source.size()));
    pack (destination.data(), source.data(), source.size());
    return destination;
}

// count is the unpacked length; unpack writes that many bytes.
Bytes unpacked (const Bytes& packedBytes, std::size_t count)
{
    Bytes destination (count);
    unpack (destination.data(), packedBytes.data(), count);
    return destination;
}

using miditest::randomBytes;

// Channel 5, the instrument's family code 0x0258: F0 7D 35 00 02 58.
const Bytes header { 0xF0, 0x7D, 0x35, 0x00, 0x02, 0x58 };

// The body's first byte is the function code.
Bytes makerMessage (Bytes body)
{
    auto message = header;
    message.insert (message.end(), body.begin(), body.end());
    message.push_back (0xF7);
    return message;
}

// Only the sample data dump tests pass an expectedDataCount, the number of PCM bytes the dump must
// deliver.
AnalyzedInformation analyze (const Bytes& message, std::size_t expectedDataCount = 0)
{
    return MidiMessageAnalyzer().analyze (message.data(), message.size(), expectedDataCount);
}

//==============================================================================
struct PackingCase
{
    Bytes source;
    Bytes expected;
};

class MidiSysExPacking : public ::testing::TestWithParam<PackingCase>
{
};

// Each group of up to seven bytes is preceded by a byte whose bit k holds bit 7 of the group's
// byte k. { 0x80, 0x01, 0xFF } has top bits in bytes 0 and 2, giving 0x05 then 0x00, 0x01, 0x7F;
// eight bytes make a full group plus a group of one.
TEST_P (MidiSysExPacking, PacksGroupsOfSevenBehindTheirTopBits)
{
    const auto& [source, expected] = GetParam();
    EXPECT_EQ (packed (source), expected);
    EXPECT_EQ (unpacked (expected, source.size()), source);
}

INSTANTIATE_TEST_SUITE_P (Midi, MidiSysExPacking,
    ::testing::Values (
        PackingCase { {}, {} },
        PackingCase { { 0x80, 0x01, 0xFF }, { 0x05, 0x00, 0x01, 0x7F } },
        PackingCase { { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }, { 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F } },
        PackingCase { { 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x87, 0x88 }, { 0x40, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x01, 0x08 } },
        PackingCase { { 0x7F }, { 0x00, 0x7F } }));

TEST (MidiSysExPackedSize, FollowsTheGroupFormula)
{
    // Each started group of seven adds one byte: n + ceil (n / 7), so 8 gives 10 and 7936 gives
    // 7936 + 1134 = 9070.
    EXPECT_EQ (packedSize (0), 0u);
    EXPECT_EQ (packedSize (1), 2u);
    EXPECT_EQ (packedSize (6), 7u);
    EXPECT_EQ (packedSize (7), 8u);
    EXPECT_EQ (packedSize (8), 10u);
    EXPECT_EQ (packedSize (32), 37u);
    EXPECT_EQ (packedSize (7936), 9070u);
    // The generator and the analyzer must agree on the size.
    EXPECT_EQ (SysExGenerator::packedSize (7936), AnalyzedInformation::packedSize (7936));
}

TEST (MidiSysExPackedSize, RoundTripsEveryLengthAndLeavesBitSevenClear)
{
    // Lengths around the group edges 7 and 14, plus the program block size; the count doubles as
    // the random seed.
    for (std::size_t count : { 0, 1, 2, 6, 7, 8, 13, 14, 15, 32, 7936 })
    {
        const auto source = randomBytes (count, static_cast<unsigned> (count));
        const auto packedBytes = packed (source);
        EXPECT_TRUE (std::all_of (packedBytes.begin(), packedBytes.end(), [] (auto byte) { return byte < 0x80; })) << count;
        EXPECT_EQ (unpacked (packedBytes, count), source) << count;
    }
}

//==============================================================================
TEST (MidiSysExBuilders, RequestsHaveTheirExactBytes)
{
    const SysExGenerator generator (5);
    // The universal device inquiry, addressed to every device with 7F, carries no channel or
    // family.
    EXPECT_EQ (SysExGenerator::createDeviceInquiry(), (Bytes { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 }));
    EXPECT_EQ (generator.createCurrentProgramRequest(), (Bytes { 0xF0, 0x7D, 0x35, 0x00, 0x02, 0x58, 0x11, 0xF7 }));
    // Program numbers keep only their low seven bits: 130 becomes 0x02.
    EXPECT_EQ (generator.createProgramRequest (3), (Bytes { 0xF0, 0x7D, 0x35, 0x00, 0x02, 0x58, 0x1D, 0x03, 0xF7 }));
    EXPECT_EQ (generator.createProgramRequest (130), (Bytes { 0xF0, 0x7D, 0x35, 0x00, 0x02, 0x58, 0x1D, 0x02, 0xF7 }));
    // Sample numbers take two bytes, low seven bits first: 200 is 0x48 then 0x01, 199 is 0x47 then
    // 0x01.
    EXPECT_EQ (generator.createSampleHeaderRequest (200), (Bytes { 0xF0, 0x7D, 0x35, 0x00, 0x02, 0x58, 0x1E, 0x48, 0x01, 0xF7 }));
    EXPECT_EQ (generator.createSampleDataRequest (199), (Bytes { 0xF0, 0x7D, 0x35, 0x00, 0x02, 0x58, 0x1F, 0x47, 0x01, 0xF7 }));
}

TEST (MidiSysExBuilders, ChannelAndFamilyBytesAreCutToTheirBits)
{
    // Channel 0x1B keeps its low four bits, giving 0x3B, and each family byte keeps seven bits, so
    // 0xFFFF becomes 7F 7F.
    const SysExGenerator generator (0x1B, 0xFFFF);
    EXPECT_EQ (generator.createCurrentProgramRequest(), (Bytes { 0xF0, 0x7D, 0x3B, 0x00, 0x7F, 0x7F, 0x11, 0xF7 }));
}

TEST (MidiSysExBuilders, ProgramDumpsPackTheWholeBlock)
{
    x58064_data::ProgramData program;
    program.block.fill (0);
    program.block.front() = 0xFF;
    program.block.back() = 0x81;

    // 7936 bytes = 1133 groups of seven and a last group of five.
    Bytes packedBlock (9070, 0);
    // The first group's leading 0x01 carries the top bit of 0xFF, which follows as 0x7F; the last
    // group starts at 1133 * 8 = 9064, and its leading 0x10 is bit 4 for the fifth byte 0x81,
    // stored as 0x01 at 9069.
    packedBlock[0] = 0x01;
    packedBlock[1] = 0x7F;
    packedBlock[9064] = 0x10;
    packedBlock[9069] = 0x01;

    const SysExGenerator generator (5);
    const auto numbered = generator.createProgramDump (9, program);
    // Six header bytes, function 0x4D, the number, 9070 packed bytes and F7; the current-program
    // dump drops the number and uses 0x41, hence 9078.
    ASSERT_EQ (numbered.size(), 9079u);
    EXPECT_EQ (Bytes (numbered.begin(), numbered.begin() + 8), (Bytes { 0xF0, 0x7D, 0x35, 0x00, 0x02, 0x58, 0x4D, 0x09 }));
    EXPECT_EQ (Bytes (numbered.begin() + 8, numbered.end() - 1), packedBlock);
    EXPECT_EQ (numbered.back(), 0xF7);

    const auto current = generator.createCurrentProgramDump (program);
    ASSERT_EQ (current.size(), 9078u);
    EXPECT_EQ (Bytes (current.begin(), current.begin() + 7), (Bytes { 0xF0, 0x7D, 0x35, 0x00, 0x02, 0x58, 0x41 }));
    EXPECT_EQ (Bytes (current.begin() + 7, current.end() - 1), packedBlock);
    EXPECT_EQ (current.back(), 0xF7);
}

TEST (MidiSysExBuilders, SampleHeaderDumpPacksTheRawRecord)
{
    x58064_data::SampleInformation information;
    information.setName ("Kick");
    information.setLength (0x01020304);
    information.setLevel (0x8000);
    information.setSpeed (16384);

    // The 32-byte record packs to 37 bytes, so with the header, function 0x4E, two number bytes
    // and F7 the message is 47 bytes. The expected groups show the name from record byte 0, the
    // length low byte first at 24, the level at 28 and the speed at 30: level 0x8000 puts 0x80 at
    // byte 29, seen as 0x00 under bit 1 of the last leading byte 0x02.
    const auto message = SysExGenerator (5).createSampleHeaderDump (200, information);
    const Bytes expected = makerMessage ({ 0x4E, 0x48, 0x01,
                                           0x00, 'K', 'i', 'c', 'k', 0, 0, 0,
                                           0x00, 0, 0, 0, 0, 0, 0, 0,
                                           0x00, 0, 0, 0, 0, 0, 0, 0,
                                           0x00, 0, 0, 0, 0x04, 0x03, 0x02, 0x01,
                                           0x02, 0x00, 0x00, 0x00, 0x40 });
    EXPECT_EQ (message.size(), 47u);
    EXPECT_EQ (message, expected);
}

TEST (MidiSysExBuilders, SampleDataDumpCarriesTwoBytesAFrame)
{
    x58064_data::SampleData sample;
    const SysExGenerator generator (5);
    // An empty sample gives only the function and the two number bytes, low seven bits first.
    EXPECT_EQ (generator.createSampleDataDump (7, sample), (Bytes { 0xF0, 0x7D, 0x35, 0x00, 0x02, 0x58, 0x4F, 0x07, 0x00, 0xF7 }));

    sample.pcm.replace (Bytes { 0x01, 0x80, 0x02, 0x00, 0xFF, 0x7F, 0x55, 0x55 }.data(), 8);
    sample.information.setLength (3); // the last frame is not sent
    // Three frames send six bytes, 01 80 02 00 FF 7F, and the leading 0x12 holds the top bits of
    // bytes 1 and 4; sample 129 is 0x01 then 0x01.
    EXPECT_EQ (generator.createSampleDataDump (129, sample),
               makerMessage ({ 0x4F, 0x01, 0x01, 0x12, 0x01, 0x00, 0x02, 0x00, 0x7F, 0x7F }));
}

TEST (MidiSysExBuilders, SampleDataDumpNeverReadsPastThePcm)
{
    x58064_data::SampleData sample;
    sample.pcm.replace (Bytes { 0x81, 0x02 }.data(), 2);
    sample.information.setLength (4); // eight bytes promised, two held: silence for the rest
    // The two held bytes are padded with six zeros to eight: 0x81 packs as leading 0x01 and 0x01,
    // and the second group holds one zero byte.
    EXPECT_EQ (SysExGenerator (5).createSampleDataDump (0, sample),
               makerMessage ({ 0x4F, 0x00, 0x00, 0x01, 0x01, 0x02, 0, 0, 0, 0, 0, 0x00, 0 }));
}

//==============================================================================
TEST (MidiSysExAnalyzer, RecognisesEveryFunction)
{
    struct Case { Bytes body; int kind, number, secondNumber; };
    // Requests put a program number in number and a sample number in secondNumber, read as the low
    // seven bits plus bit 0 of the next byte: 0x48, 0x01 is 200 and 0x7F, 0x7F is 255. Unknown
    // functions and requests too short for their number yield nothing.
    const Case cases[] {
        { { 0x11 }, Kind::currentProgramRequest, 0, 0 },
        { { 0x1D, 0x0C }, Kind::programRequest, 12, 0 },
        { { 0x1E, 0x48, 0x01 }, Kind::sampleHeaderRequest, 0, 200 },
        { { 0x1F, 0x7F, 0x7F }, Kind::sampleDataRequest, 0, 255 }, // only bit 0 of the high byte counts
        { { 0x23 }, Kind::acknowledgement, 0, 0 },
        { { 0x24 }, Kind::refusal, 0, 0 },
        { { 0x25 }, Kind::memoryFull, 0, 0 },
        { { 0x26 }, Kind::unnamedReply, 0, 0 },
        { { 0x27 }, Kind::nothing, 0, 0 },
        { { 0x1D }, Kind::nothing, 0, 0 },       // no number to read
        { { 0x1E, 0x01 }, Kind::nothing, 0, 0 }, // no second number byte
    };
    for (const auto& c : cases)
    {
        const auto info = analyze (makerMessage (c.body));
        EXPECT_EQ (info.kind, c.kind) << int (c.body[0]);
        EXPECT_EQ (info.number, c.number) << int (c.body[0]);
        EXPECT_EQ (info.secondNumber, c.secondNumber) << int (c.body[0]);
        // None of these kinds carries a payload.
        EXPECT_TRUE (info.payload.empty());
    }
}

TEST (MidiSysExAnalyzer, DumpsShorterThanTheirFullSizeAreBroken)
{
    x58064_data::ProgramData program;
    // A random block, so the payload comparison cannot pass on zeros.
    program.block = [] { x58064_data::ProgramBlock block; auto bytes = randomBytes (block.size(), 1); std::copy (bytes.begin(), bytes.end(), block.begin()); return block; }();
    const SysExGenerator generator (5);

    auto programDump = generator.createProgramDump (12, program);
    const auto whole = analyze (programDump);
    EXPECT_EQ (whole.kind, Kind::programDump);
    EXPECT_EQ (whole.number, 12);
    EXPECT_TRUE (std::equal (whole.payload.begin(), whole.payload.end(), program.block.begin()));
    EXPECT_EQ (whole.payload.size(), 7936u);
    // Removing the last packed byte before F7 leaves one byte short of a full dump; a broken dump
    // reports number 0.
    programDump.erase (programDump.end() - 2); // 9078 bytes
    EXPECT_EQ (analyze (programDump).kind, Kind::brokenDump);
    EXPECT_EQ (analyze (programDump).number, 0);

    auto currentDump = generator.createCurrentProgramDump (program);
    EXPECT_EQ (analyze (currentDump).kind, Kind::currentProgramDump);
    currentDump.erase (currentDump.end() - 2);
    EXPECT_EQ (analyze (currentDump).kind, Kind::brokenDump);

    x58064_data::SampleInformation information;
    information.setName ("Snare");
    information.setLength (1000);
    auto headerDump = generator.createSampleHeaderDump (200, information);
    const auto header = analyze (headerDump);
    EXPECT_EQ (header.kind, Kind::sampleHeaderDump);
    EXPECT_EQ (header.number, 200);
    EXPECT_TRUE (std::equal (header.payload.begin(), header.payload.end(), information.getRecord().bytes.begin()));
    headerDump.erase (headerDump.end() - 2); // 46 bytes
    EXPECT_EQ (analyze (headerDump).kind, Kind::brokenDump);

    // Dump function codes with nothing behind them are broken dumps rather than unknown messages;
    // a data dump with a single number byte is broken too.
    EXPECT_EQ (analyze (makerMessage ({ 0x4D })).kind, Kind::brokenDump);
    EXPECT_EQ (analyze (makerMessage ({ 0x4E })).kind, Kind::brokenDump);
    EXPECT_EQ (analyze (makerMessage ({ 0x4F, 0x01 })).kind, Kind::brokenDump);
}

TEST (MidiSysExAnalyzer, SampleDataDumpYieldsTheExpectedCountAndNoMore)
{
    x58064_data::SampleData sample;
    const auto pcm = randomBytes (1000, 2);
    sample.pcm.replace (pcm.data(), pcm.size());
    sample.information.setLength (500);
    const auto message = SysExGenerator (5).createSampleDataDump (42, sample);

    // 500 frames send 1000 bytes; the analyzer returns exactly the expected count, fewer if asked,
    // and brokenDump when asked for more than the message holds or more than
    // largestSampleDataBytes.
    const auto whole = analyze (message, 1000);
    EXPECT_EQ (whole.kind, Kind::sampleDataDump);
    EXPECT_EQ (whole.number, 42);
    EXPECT_EQ (whole.payload, pcm);

    EXPECT_EQ (analyze (message, 600).payload, Bytes (pcm.begin(), pcm.begin() + 600));
    EXPECT_EQ (analyze (message, 1001).kind, Kind::brokenDump) << "holds less than expected";
    EXPECT_EQ (analyze (message, largestSampleDataBytes + 1).kind, Kind::brokenDump) << "more than the memory holds";
}

TEST (MidiSysExAnalyzer, SampleLengthBeyondTheMemoryIsBroken)
{
    x58064_data::SampleInformation information;
    information.setLength (static_cast<std::uint32_t> (instrument::longestSampleFrames));
    const SysExGenerator generator (5);
    // A header whose length equals longestSampleFrames is accepted; one frame more, or the largest
    // 32-bit value, is broken.
    EXPECT_EQ (analyze (generator.createSampleHeaderDump (1, information)).kind, Kind::sampleHeaderDump);

    information.setLength (static_cast<std::uint32_t> (instrument::longestSampleFrames + 1));
    EXPECT_EQ (analyze (generator.createSampleHeaderDump (1, information)).kind, Kind::brokenDump);
    information.setLength (0xFFFFFFFF);
    EXPECT_EQ (analyze (generator.createSampleHeaderDump (1, information)).kind, Kind::brokenDump);
}

TEST (MidiSysExAnalyzer, ChecksTheHeaderButNotTheChannel)
{
    // Byte 2 only needs a high nibble of 3, so channel 0x0F is accepted; the maker byte and both
    // family bytes must match, and a message without a function byte is nothing. A family passed
    // to the analyzer's constructor replaces the one it accepts.
    EXPECT_EQ (analyze ({ 0xF0, 0x7D, 0x3F, 0x00, 0x02, 0x58, 0x23, 0xF7 }).kind, Kind::acknowledgement);
    EXPECT_EQ (analyze ({ 0xF0, 0x7D, 0x30, 0x00, 0x02, 0x59, 0x23, 0xF7 }).kind, Kind::nothing) << "other family";
    EXPECT_EQ (analyze ({ 0xF0, 0x7D, 0x20, 0x00, 0x02, 0x58, 0x23, 0xF7 }).kind, Kind::nothing) << "byte 2 not 3x";
    EXPECT_EQ (analyze ({ 0xF0, 0x7C, 0x30, 0x00, 0x02, 0x58, 0x23, 0xF7 }).kind, Kind::nothing) << "other maker";
    EXPECT_EQ (analyze ({ 0xF0, 0x7D, 0x30, 0x00, 0x02, 0x58, 0xF7 }).kind, Kind::nothing) << "seven bytes";
    EXPECT_EQ (analyze ({ 0xF0, 0x7D }).kind, Kind::nothing);
    EXPECT_EQ (MidiMessageAnalyzer (0x0259).analyze (Bytes { 0xF0, 0x7D, 0x30, 0x00, 0x02, 0x59, 0x23, 0xF7 }.data(), 8).kind,
               Kind::acknowledgement);
}

TEST (MidiSysExAnalyzer, IdentityReplyIsExactlyFifteenBytes)
{
    // A universal identity reply, sub-IDs 06 02; the whole message becomes the payload.
    const Bytes reply { 0xF0, 0x7E, 0x03, 0x06, 0x02, 0x7D, 0x58, 0x02, 0x01, 0x00, 0x01, 0x02, 0x03, 0x04, 0xF7 };
    const auto info = analyze (reply);
    EXPECT_EQ (info.kind, Kind::identityReply);
    EXPECT_EQ (info.payload, reply);

    auto longer = reply;
    // One byte more or less, or sub-ID 01 for a request, is not recognised.
    longer.insert (longer.end() - 1, 0x00);
    EXPECT_EQ (analyze (longer).kind, Kind::nothing);
    auto shorter = reply;
    shorter.erase (shorter.end() - 2);
    EXPECT_EQ (analyze (shorter).kind, Kind::nothing);
    auto request = reply;
    request[4] = 0x01;
    EXPECT_EQ (analyze (request).kind, Kind::nothing);
}

TEST (MidiSysExAnalyzer, DumpNumberIsReadWithoutUnpacking)
{
    const MidiMessageAnalyzer analyzer;
    // getDumpNumber reads the number straight from the raw bytes of a program, sample header or
    // sample data dump; other functions, and messages too short for their number bytes, give -1.
    const auto numberOf = [&] (const Bytes& message) { return analyzer.getDumpNumber (message.data(), message.size()); };
    EXPECT_EQ (numberOf (makerMessage ({ 0x4D, 0x05, 0x00 })), 5);
    EXPECT_EQ (numberOf (makerMessage ({ 0x4E, 0x48, 0x01 })), 200);
    EXPECT_EQ (numberOf (makerMessage ({ 0x4F, 0x02, 0x00 })), 2);
    EXPECT_EQ (numberOf (makerMessage ({ 0x23, 0x02, 0x00 })), -1);
    EXPECT_EQ (numberOf (makerMessage ({ 0x4E, 0x48 })), -1) << "too short for a sample number";
}
} // namespace

// These suites also run under ThreadSanitizer.
ALSO_UNDER_THREAD_SANITIZER (MidiSysExAnalyzer);
ALSO_UNDER_THREAD_SANITIZER (MidiSysExBuilders);
ALSO_UNDER_THREAD_SANITIZER (MidiSysExPackedSize);
ALSO_UNDER_THREAD_SANITIZER (MidiSysExPacking);
