/*
 * Builds the search request and takes a reply apart, both in the byte layout the header gives.
 */
#include "midi/InstrumentSearchMessages.h"

#include "midi/InstrumentIdentity.h"

namespace midi::search
{
namespace
{
constexpr std::uint8_t searchFunction = 0x50;
constexpr std::uint8_t requestKind = 0x00;
constexpr std::uint8_t replyKind = 0x01;
constexpr std::size_t replySize = 15;
} // namespace

std::vector<std::uint8_t> makeRequest (int outputPosition)
{
    // Only the low seven bits of the position fit a data byte, so outputs 0 and 128 send the same
    // echo.
    return { 0xF0, instrument::manufacturerId, searchFunction, requestKind,
             static_cast<std::uint8_t> (outputPosition & 0x7F), 0xF7 };
}

std::optional<Reply> readReply (const std::uint8_t* bytes, std::size_t count)
{
    if (count != replySize || bytes[0] != 0xF0 || bytes[1] != instrument::manufacturerId
        || bytes[2] != searchFunction || bytes[3] != replyKind)
        return std::nullopt;

    Reply reply;
    reply.echo = bytes[5] & 0x7F;
    // Low byte first: bytes 58 02 give 0x02 x 256 + 0x58 = 0x0258, the family code.
    reply.familyCode = (bytes[7] & 0x7F) * 256 + (bytes[6] & 0x7F);
    reply.memberCode = (bytes[9] & 0x7F) * 256 + (bytes[8] & 0x7F);
    return reply;
}
} // namespace midi::search
