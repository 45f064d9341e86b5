/*
 * Each message owns a heap copy of its bytes: copies duplicate them along with the user value,
 * moves hand the buffer over and leave the source at length 0, and the getters read the first
 * three bytes, giving 0 for shorter or meta messages.
 */
#include "midi/CQLXMidiMessage.h"

#include <cstring>
#include <utility>

CQLXMidiMessage::CQLXMidiMessage() : data (new std::uint8_t[1] { 0xF8 }), length (1) {}

// A length of 0 still allocates one byte, so GetData never returns null; nothing is copied then.
CQLXMidiMessage::CQLXMidiMessage (const std::uint8_t* bytes, std::uint32_t lengthToUse)
    : data (new std::uint8_t[lengthToUse > 0 ? lengthToUse : 1]), length (lengthToUse)
{
    if (length > 0)
        std::memcpy (data.get(), bytes, length);
}

CQLXMidiMessage::CQLXMidiMessage (const CQLXMidiMessage& other) : CQLXMidiMessage (other.data.get(), other.length)
{
    userValue = other.userValue;
}

CQLXMidiMessage::CQLXMidiMessage (CQLXMidiMessage&& other) noexcept
    : data (std::move (other.data)), length (std::exchange (other.length, 0)), userValue (other.userValue)
{
}

CQLXMidiMessage& CQLXMidiMessage::operator= (const CQLXMidiMessage& other)
{
    // The copy is built before the move, so the old bytes are freed only once it exists.
    if (this != &other)
        *this = CQLXMidiMessage (other);
    return *this;
}

CQLXMidiMessage& CQLXMidiMessage::operator= (CQLXMidiMessage&& other) noexcept
{
    data = std::move (other.data);
    length = std::exchange (other.length, 0);
    userValue = other.userValue;
    return *this;
}

CQLXMidiMessage::~CQLXMidiMessage() = default;

bool CQLXMidiMessage::IsMeta() const noexcept
{
    return length >= 3 && data[0] == 0xFF;
}

std::uint8_t CQLXMidiMessage::GetStatus() const noexcept
{
    // For F0 43 10 the status is 0xF0; for FF 2F 00 it is 0, because IsMeta holds.
    return length >= 1 && ! IsMeta() ? data[0] : 0;
}

std::uint8_t CQLXMidiMessage::GetData1() const noexcept
{
    return length >= 2 && ! IsMeta() ? data[1] : 0;
}

std::uint8_t CQLXMidiMessage::GetData2() const noexcept
{
    return length >= 3 && ! IsMeta() ? data[2] : 0;
}
