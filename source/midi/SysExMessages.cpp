/*
 * Builds and reads the instrument's system-exclusive messages. pack and unpack move eight-bit data
 * into and out of seven-bit groups. SysExGenerator puts every request and dump on one shared
 * header from makeMessage; the dumps go through makePackedDump, which packs the data after the
 * number bytes. MidiMessageAnalyzer sends a received message, by its second byte, to
 * AnalyzedInformation's universal or maker parser. The maker parser checks the header and family,
 * then sorts the message by its function byte. Each dump is unpacked only after its length is
 * checked.
 */
#include "midi/SysExMessages.h"

#include "data/ProgramData.h"
#include "data/SampleData.h"
#include "midi/CQLXMidiMessage.h"

#include <algorithm>
#include <cstring>

namespace x58064_midi
{
//==============================================================================
std::size_t packedSize (std::size_t numBytes) noexcept
{
    return static_cast<std::size_t> (instrument::packedSize (numBytes));
}

void pack (std::uint8_t* destination, const std::uint8_t* source, std::size_t numBytes) noexcept
{
    // Each pass turns up to seven source bytes into one more destination byte. For example, 10
    // bytes become 8 + 4 = 12, so the destination must hold that many.
    while (numBytes > 0)
    {
        const auto groupSize = std::min<std::size_t> (numBytes, 7);
        std::uint8_t topBits = 0;
        for (std::size_t i = 0; i < groupSize; ++i)
        {
            // Bit 7 of byte i becomes bit i of the leading byte: a source 0x80 at i = 2 sets 0x04.
            topBits |= static_cast<std::uint8_t> ((source[i] >> 7) << i);
            destination[i + 1] = source[i] & 0x7F;
        }
        // The leading byte is written only after the group, since its bits are gathered in the
        // loop.
        destination[0] = topBits;
        destination += groupSize + 1;
        source += groupSize;
        numBytes -= groupSize;
    }
}

void unpack (std::uint8_t* destination, const std::uint8_t* packedSource, std::size_t numBytes) noexcept
{
    while (numBytes > 0)
    {
        const auto groupSize = std::min<std::size_t> (numBytes, 7);
        const auto topBits = packedSource[0];
        for (std::size_t i = 0; i < groupSize; ++i)
            destination[i] = static_cast<std::uint8_t> ((packedSource[i + 1] & 0x7F) | (((topBits >> i) & 1) << 7));
        packedSource += groupSize + 1;
        destination += groupSize;
        numBytes -= groupSize;
    }
}

namespace
{
namespace Kind = AnalyzedInformationKind;

// Two number bytes of a sample, low seven bits first.
std::array<std::uint8_t, 2> sampleNumberBytes (int sampleNumber)
{
    // For example, 200 gives 0x48, 0x01; bits above the fourteenth are dropped.
    return { static_cast<std::uint8_t> (sampleNumber & 0x7F), static_cast<std::uint8_t> ((sampleNumber >> 7) & 0x7F) };
}

// The number of a received sample message: only bit 0 of the second byte counts.
int readSampleNumber (const std::uint8_t* bytes)
{
    // 0x48, 0x01 reads back as 72 + 128 = 200; a second byte of 0x02 adds nothing.
    return bytes[7] + 128 * (bytes[8] & 1);
}
} // namespace

//==============================================================================
SysExGenerator::SysExGenerator (int channelToUse, int familyCode)
    : channel (channelToUse),
      manufacturer (instrument::manufacturerId),
      familyHigh (static_cast<std::uint8_t> ((familyCode >> 8) & 0x7F)),
      familyLow (static_cast<std::uint8_t> (familyCode & 0x7F))
{
}

Bytes SysExGenerator::createDeviceInquiry()
{
    // Universal and addressed to every device, so it carries neither channel nor family.
    return { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 };
}

Bytes SysExGenerator::makeMessage (std::uint8_t functionCode, std::size_t bodySize) const
{
    // The vector starts as zeros, so an unfilled body reads as zeros. A body of 0, 1 or 2 bytes
    // gives 8, 9 or 10 bytes, the sizes in messageSize.
    Bytes message (messageSize::header + bodySize + 1);
    message[0] = 0xF0;
    message[1] = manufacturer;
    // Only the channel's low four bits are used: channel 17 gives 0x31.
    message[2] = static_cast<std::uint8_t> (0x30 | (channel & 0x0F));
    message[3] = 0x00;
    message[4] = familyHigh;
    message[5] = familyLow;
    message[6] = functionCode;
    message.back() = 0xF7;
    return message;
}

Bytes SysExGenerator::makePackedDump (std::uint8_t functionCode, const std::uint8_t* numberBytes, std::size_t numberSize,
                                      const std::uint8_t* data, std::size_t dataSize, std::size_t zeroPadding) const
{
    const auto totalData = dataSize + zeroPadding;
    // For a 32-byte header record, four full groups give 32 bytes and the last four give 5, so 7 +
    // 2 + 37 + 1 = 47 bytes, messageSize::sampleHeaderDump.
    auto message = makeMessage (functionCode, numberSize + packedSize (totalData));
    auto* body = message.data() + messageSize::header;
    std::copy_n (numberBytes, numberSize, body);

    if (zeroPadding == 0)
    {
        // With no padding the caller's data is packed in place, with no copy.
        pack (body + numberSize, data, dataSize);
    }
    else
    {
        // The zero-filled copy lets pack read zeros for the missing bytes instead of reading past
        // the data.
        Bytes padded (totalData, 0);
        std::copy_n (data, dataSize, padded.begin());
        pack (body + numberSize, padded.data(), totalData);
    }
    return message;
}

Bytes SysExGenerator::createCurrentProgramRequest() const
{
    return makeMessage (function::currentProgramRequest, 0);
}

Bytes SysExGenerator::createProgramRequest (int programNumber) const
{
    auto message = makeMessage (function::programRequest, 1);
    // Cut to seven bits: program 130 goes out as 2.
    message[7] = static_cast<std::uint8_t> (programNumber & 0x7F);
    return message;
}

Bytes SysExGenerator::createSampleHeaderRequest (int sampleNumber) const
{
    auto message = makeMessage (function::sampleHeaderRequest, 2);
    const auto number = sampleNumberBytes (sampleNumber);
    std::copy (number.begin(), number.end(), message.begin() + 7);
    return message;
}

Bytes SysExGenerator::createSampleDataRequest (int sampleNumber) const
{
    auto message = createSampleHeaderRequest (sampleNumber);
    // The same bytes as a header request, except for the function byte.
    message[6] = function::sampleDataRequest;
    return message;
}

Bytes SysExGenerator::createCurrentProgramDump (const x58064_data::ProgramData& program) const
{
    // No number bytes: copy_n with a count of 0 copies nothing.
    return makePackedDump (function::currentProgramDump, nullptr, 0, program.block.data(), program.block.size());
}

Bytes SysExGenerator::createProgramDump (int programNumber, const x58064_data::ProgramData& program) const
{
    const std::uint8_t number = static_cast<std::uint8_t> (programNumber & 0x7F);
    return makePackedDump (function::programDump, &number, 1, program.block.data(), program.block.size());
}

Bytes SysExGenerator::createSampleHeaderDump (int sampleNumber, const x58064_data::SampleInformation& information) const
{
    const auto number = sampleNumberBytes (sampleNumber);
    const auto& record = information.getRecord().bytes;
    return makePackedDump (function::sampleHeaderDump, number.data(), number.size(), record.data(), record.size());
}

Bytes SysExGenerator::createSampleDataDump (int sampleNumber, const x58064_data::SampleData& sample) const
{
    // The instrument has been told the length in the header dump; it gets that many bytes, the
    // missing ones as silence, and nothing is read beyond the PCM there is.
    const auto count = static_cast<std::size_t> (sample.getNumBytesOfLength());
    // If the length asks for 1,000 bytes and the PCM holds 600, then 600 are packed and 400 zeros
    // pad them. If the PCM holds more, only the first 1,000 go.
    const auto available = std::min (count, sample.pcm.getSize());
    const auto number = sampleNumberBytes (sampleNumber);
    return makePackedDump (function::sampleDataDump, number.data(), number.size(), sample.pcm.getData(), available,
                           count - available);
}

//==============================================================================
const AnalyzedInformation& AnalyzedInformation::empty()
{
    // A function-local static, built once and shared by every caller.
    static const AnalyzedInformation nothingHeard;
    return nothingHeard;
}

AnalyzedInformation AnalyzedInformation::analyzeUniversalMessage (const std::uint8_t* bytes, std::size_t count)
{
    // An identity reply must be exactly 15 bytes with sub-IDs 06 02; the whole message is kept as
    // the payload.
    if (count == messageSize::identityReply && bytes[3] == 0x06 && bytes[4] == 0x02)
        return { Kind::identityReply, 0, 0, Bytes (bytes, bytes + count) };
    return empty();
}

AnalyzedInformation AnalyzedInformation::analyzeMakerMessage (const std::uint8_t* bytes, std::size_t count,
                                                              std::size_t expectedDataCount, int familyCode)
{
    // The channel nibble is not compared, so a reply on any channel is accepted. Only group 3 and
    // the family, rebuilt from bytes 4 and 5, must match.
    if (count < 8 || (bytes[2] & 0xF0) != 0x30 || ((bytes[4] << 8) | bytes[5]) != familyCode)
        return empty();

    // A dump of `dataSize` bytes packed after `numberSize` number bytes; broken when the message
    // is too short to hold them.
    const auto unpackDump = [&] (int dumpKind, int number, std::size_t numberSize, std::size_t dataSize) -> AnalyzedInformation {
        const auto dataOffset = messageSize::header + numberSize;
        // For a program dump of the 7,936-byte block, 1,133 full groups and a last group of 5 pack
        // to 9,070 bytes. That needs 7 + 1 + 9,070 + 1 = 9,079 bytes; any bytes beyond are
        // ignored.
        if (count < dataOffset + packedSize (dataSize) + 1)
            return { Kind::brokenDump };
        Bytes payload (dataSize);
        unpack (payload.data(), bytes + dataOffset, dataSize);
        return { dumpKind, number, 0, std::move (payload) };
    };
    // Ten bytes ensure that bytes 7 and 8 exist before readSampleNumber reads them.
    const bool holdsSampleNumber = count >= messageSize::sampleRequest;

    // The function byte is masked to seven bits before the cases are compared.
    switch (bytes[6] & 0x7F)
    {
        case function::currentProgramRequest: return { Kind::currentProgramRequest };
        // A request too short for its number is treated as unrecognised, not as broken: only dumps
        // are reported broken.
        case function::programRequest: return count >= messageSize::programRequest ? AnalyzedInformation { Kind::programRequest, bytes[7] } : empty();
        case function::sampleHeaderRequest: return holdsSampleNumber ? AnalyzedInformation { Kind::sampleHeaderRequest, 0, readSampleNumber (bytes) } : empty();
        case function::sampleDataRequest: return holdsSampleNumber ? AnalyzedInformation { Kind::sampleDataRequest, 0, readSampleNumber (bytes) } : empty();
        case function::acknowledgement: return { Kind::acknowledgement };
        case function::refusal: return { Kind::refusal };
        case function::memoryFull: return { Kind::memoryFull };
        case function::unnamedReply: return { Kind::unnamedReply };

        case function::currentProgramDump:
            return unpackDump (Kind::currentProgramDump, 0, 0, x58064_data::programBlockSize);

        case function::programDump:
            return unpackDump (Kind::programDump, bytes[7], 1, x58064_data::programBlockSize);

        case function::sampleHeaderDump:
        {
            if (! holdsSampleNumber)
                return { Kind::brokenDump };
            auto header = unpackDump (Kind::sampleHeaderDump, readSampleNumber (bytes), 2, x58064_data::SampleInfoRecord::size);
            if (header.kind == Kind::brokenDump)
                return header;
            x58064_data::SampleInfoRecord record;
            std::copy (header.payload.begin(), header.payload.end(), record.bytes.begin());
            // A header that unpacks whole but whose length exceeds the memory is still rejected,
            // so callers never size a data transfer from it.
            if (record.getLength() > instrument::longestSampleFrames)
                return { Kind::brokenDump }; // more than the instrument's memory holds
            return header;
        }

        case function::sampleDataDump:
            // The receiver's expected count decides how much is unpacked. A count larger than any
            // sample can be is rejected before a buffer of that size is allocated.
            if (! holdsSampleNumber || expectedDataCount > largestSampleDataBytes)
                return { Kind::brokenDump };
            return unpackDump (Kind::sampleDataDump, readSampleNumber (bytes), 2, expectedDataCount);

        default: return empty();
    }
}

//==============================================================================
AnalyzedInformation MidiMessageAnalyzer::analyze (const CQLXMidiMessage& message, std::size_t expectedDataCount) const
{
    return analyze (message.GetData(), message.GetLength(), expectedDataCount);
}

int MidiMessageAnalyzer::getDumpNumber (const std::uint8_t* bytes, std::size_t count) const
{
    // Ten bytes are required, so bytes 7 and 8 exist for every case below. Nothing is unpacked, so
    // this is cheap to call on every message heard.
    if (count < messageSize::sampleRequest || bytes[0] != 0xF0 || bytes[1] != instrument::manufacturerId
        || (bytes[2] & 0xF0) != 0x30 || ((bytes[4] << 8) | bytes[5]) != familyCode)
        return -1;

    switch (bytes[6] & 0x7F)
    {
        case function::programDump: return bytes[7];
        case function::sampleHeaderDump:
        case function::sampleDataDump: return readSampleNumber (bytes);
        default: return -1;
    }
}

AnalyzedInformation MidiMessageAnalyzer::analyze (const std::uint8_t* bytes, std::size_t count, std::size_t expectedDataCount) const
{
    if (count < 2 || bytes[0] != 0xF0)
        return AnalyzedInformation::empty();
    // 0x7E marks a universal non-real-time message; any other maker yields nothing.
    if (bytes[1] == 0x7E)
        return AnalyzedInformation::analyzeUniversalMessage (bytes, count);
    if (bytes[1] == instrument::manufacturerId)
        return AnalyzedInformation::analyzeMakerMessage (bytes, count, expectedDataCount, familyCode);
    return AnalyzedInformation::empty();
}
} // namespace x58064_midi
