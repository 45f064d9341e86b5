#pragma once

#include "midi/InstrumentIdentity.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CQLXMidiMessage;

namespace x58064_data
{
class ProgramData;
class SampleInformation;
class SampleData;
} // namespace x58064_data

// The instrument's system-exclusive protocol: the messages the librarian sends, and what it makes
// of the messages it receives.
//
// Every message of the instrument's own protocol begins with the same seven bytes:
//
//   F0 <manufacturer> <3 | channel> 00 <family high> <family low> <function> <body...> F7
//
// Numbers in a body are one byte (programs) or two, low seven bits first (samples; only bit 0 of
// the second byte is read back, so received sample numbers range over 0 to 255). Eight-bit data
// travels packed: every group of seven bytes becomes a leading byte holding their top bits (bit i
// for byte i) followed by the seven bytes with bit 7 cleared; a last group of r bytes becomes r + 1.
namespace x58064_midi
{
using Bytes = std::vector<std::uint8_t>;

namespace function
{
constexpr std::uint8_t currentProgramRequest = 0x11;
constexpr std::uint8_t programRequest = 0x1D;
constexpr std::uint8_t sampleHeaderRequest = 0x1E;
constexpr std::uint8_t sampleDataRequest = 0x1F;
constexpr std::uint8_t acknowledgement = 0x23;
constexpr std::uint8_t refusal = 0x24;
constexpr std::uint8_t memoryFull = 0x25;
constexpr std::uint8_t unnamedReply = 0x26; // recognised, never waited for
constexpr std::uint8_t currentProgramDump = 0x41;
constexpr std::uint8_t programDump = 0x4D;
constexpr std::uint8_t sampleHeaderDump = 0x4E;
constexpr std::uint8_t sampleDataDump = 0x4F;
} // namespace function

// Whole message sizes, F0 and F7 included.
namespace messageSize
{
constexpr std::size_t header = 7; // F0 through the function code
constexpr std::size_t deviceInquiry = 6;
constexpr std::size_t identityReply = 15;
constexpr std::size_t currentProgramRequest = 8;
constexpr std::size_t programRequest = 9;
constexpr std::size_t sampleRequest = 10;
constexpr std::size_t currentProgramDump = 9078;
constexpr std::size_t programDump = 9079;
constexpr std::size_t sampleHeaderDump = 47;
constexpr std::size_t sampleDataDumpOverhead = 10; // header, two number bytes, F7
} // namespace messageSize

// What a received message is (an int).
namespace AnalyzedInformationKind
{
enum Kind : int
{
    brokenDump = 0,          // a dump too short to be complete
    nothing = 1,             // not recognised, or no reply in time
    identityReply = 3,
    currentProgramRequest = 4,
    currentProgramDump = 5,  // payload: the 7,936-byte program block
    programRequest = 6,      // number: the program
    programDump = 7,         // number: the program; payload: the block
    sampleHeaderRequest = 8, // second number: the sample
    sampleHeaderDump = 9,    // number: the sample; payload: the 32-byte record
    sampleDataRequest = 10,  // second number: the sample
    sampleDataDump = 11,     // number: the sample; payload: the PCM bytes the receiver expects
    memoryFull = 12,
    unnamedReply = 13,
    acknowledgement = 14,
    refusal = 15,
};
} // namespace AnalyzedInformationKind

// Bytes after packing, and the inverse operations. Unpacking n bytes reads packedSize (n) bytes.
std::size_t packedSize (std::size_t numBytes) noexcept;
void pack (std::uint8_t* destination, const std::uint8_t* source, std::size_t numBytes) noexcept;
void unpack (std::uint8_t* destination, const std::uint8_t* packedSource, std::size_t numBytes) noexcept;

// Builds the messages the librarian sends. Each builder returns one complete message.
class SysExGenerator
{
public:
    // The channel's low four bits go into byte 2; each byte of the family code is cut to 7 bits.
    explicit SysExGenerator (int channel, int familyCode = instrument::familyCode);
    virtual ~SysExGenerator() = default;

    static Bytes createDeviceInquiry();
    Bytes createCurrentProgramRequest() const;
    Bytes createProgramRequest (int programNumber) const;
    Bytes createSampleHeaderRequest (int sampleNumber) const;
    Bytes createSampleDataRequest (int sampleNumber) const;

    // The dumps carry what the records hold, unchecked: the program's block, the information's
    // raw record, and the first length x 2 bytes of the PCM (zeros where the PCM holds fewer).
    Bytes createCurrentProgramDump (const x58064_data::ProgramData& program) const;
    Bytes createProgramDump (int programNumber, const x58064_data::ProgramData& program) const;
    Bytes createSampleHeaderDump (int sampleNumber, const x58064_data::SampleInformation& information) const;
    Bytes createSampleDataDump (int sampleNumber, const x58064_data::SampleData& sample) const;

    static std::size_t packedSize (std::size_t numBytes) noexcept { return x58064_midi::packedSize (numBytes); }
    static void pack (std::uint8_t* destination, const std::uint8_t* source, std::size_t numBytes) noexcept
    {
        x58064_midi::pack (destination, source, numBytes);
    }

private:
    // The common header and a terminator around `bodySize` bytes; the body is left to fill.
    Bytes makeMessage (std::uint8_t functionCode, std::size_t bodySize) const;
    Bytes makePackedDump (std::uint8_t functionCode, const std::uint8_t* numberBytes, std::size_t numberSize,
                          const std::uint8_t* data, std::size_t dataSize, std::size_t zeroPadding = 0) const;

    int channel;
    std::uint8_t manufacturer;
    std::uint8_t familyHigh;
    std::uint8_t familyLow;
};

// One received message, analysed.
class AnalyzedInformation
{
public:
    AnalyzedInformation() = default;
    AnalyzedInformation (int kindToUse, int numberToUse = 0, int secondNumberToUse = 0, Bytes payloadToUse = {})
        : kind (kindToUse), number (numberToUse), secondNumber (secondNumberToUse), payload (std::move (payloadToUse)) {}
    virtual ~AnalyzedInformation() = default;
    AnalyzedInformation (const AnalyzedInformation&) = default;
    AnalyzedInformation (AnalyzedInformation&&) = default;
    AnalyzedInformation& operator= (const AnalyzedInformation&) = default;
    AnalyzedInformation& operator= (AnalyzedInformation&&) = default;

    // Kind 1 (nothing), no numbers, no payload: what every unrecognised message and every wait
    // that times out yields.
    static const AnalyzedInformation& empty();

    int kind = AnalyzedInformationKind::nothing;
    int number = 0;
    int secondNumber = 0;
    Bytes payload;

    // A message beginning F0 7E: an identity reply or nothing.
    static AnalyzedInformation analyzeUniversalMessage (const std::uint8_t* bytes, std::size_t count);

    // A message beginning F0 <manufacturer>. `expectedDataCount` is the number of PCM bytes a
    // sample data dump must carry; a dump that holds fewer, or a sample header whose length could
    // not fit the instrument's memory, is broken. Nothing outside the message is read.
    static AnalyzedInformation analyzeMakerMessage (const std::uint8_t* bytes, std::size_t count,
                                                    std::size_t expectedDataCount, int familyCode);

    static std::size_t packedSize (std::size_t numBytes) noexcept { return x58064_midi::packedSize (numBytes); }
    static void unpack (std::uint8_t* destination, const std::uint8_t* packedSource, std::size_t numBytes) noexcept
    {
        x58064_midi::unpack (destination, packedSource, numBytes);
    }
};

// Tells what a received message is, for the family code given.
class MidiMessageAnalyzer
{
public:
    explicit MidiMessageAnalyzer (int familyCodeToUse = instrument::familyCode) : familyCode (familyCodeToUse) {}
    virtual ~MidiMessageAnalyzer() = default;

    AnalyzedInformation analyze (const CQLXMidiMessage& message, std::size_t expectedDataCount = 0) const;
    AnalyzedInformation analyze (const std::uint8_t* bytes, std::size_t count, std::size_t expectedDataCount = 0) const;

    // The program or sample number of a program, sample header or sample data dump of this family
    // that is long enough to hold one; -1 for any other message. Read without unpacking anything.
    int getDumpNumber (const std::uint8_t* bytes, std::size_t count) const;

private:
    int familyCode;
};

// The largest sample data a sample data dump can carry: the longest sample that fits the memory.
constexpr std::size_t largestSampleDataBytes = static_cast<std::size_t> (instrument::longestSampleFrames * 2);
} // namespace x58064_midi
