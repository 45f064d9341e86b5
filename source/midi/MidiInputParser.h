#pragma once

#include "midi/CQLXMidiMessage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace midi
{
// Splits the bytes of the input buffers, one buffer at a time, into short messages and complete
// system-exclusive messages; an exclusive message may span many buffers.
//
// Inside an exclusive message, data bytes are collected, 0xF8 (timing clock) is reported at once
// without breaking the message, 0xF7 completes it, and 0xF0 starts a new one. Any other status
// byte abandons the message unreported and is then read as a status byte. Outside one, data bytes
// without a status byte are dropped, and so is a short message cut off at the end of a buffer.
// A message that grows beyond the size limit is dropped as a whole.
class MidiInputParser
{
public:
    class Receiver
    {
    public:
        virtual ~Receiver() = default;

        virtual void shortMessage (const CQLXMidiMessage& message) = 0;

        // The buffer ended in the middle of an exclusive message: the message's bytes it held.
        virtual void exclusiveData (int count, const std::uint8_t* bytes) = 0;

        // An exclusive message is complete: its bytes in this buffer (through the 0xF7), then the
        // whole message.
        virtual void exclusiveMessage (int count, const std::uint8_t* bytes, const CQLXMidiMessage& message) = 0;
    };

    explicit MidiInputParser (std::size_t maxMessageBytes);

    void parse (const std::uint8_t* bytes, std::size_t count, Receiver& receiver);

    // Forgets an unfinished exclusive message.
    void reset();

    // The bytes of a short message that begins with `status`, the status byte included.
    static std::size_t shortMessageLength (std::uint8_t status);

private:
    enum class State
    {
        idle,
        collecting,
        discarding // the message outgrew the limit; its bytes are skipped up to its end
    };

    // Reads bytes outside an exclusive message; returns where an exclusive message begins, or count.
    std::size_t parseOutside (const std::uint8_t* bytes, std::size_t count, std::size_t position, Receiver& receiver);

    // Reads bytes of an exclusive message from `position`; returns where reading outside resumes.
    std::size_t parseExclusive (const std::uint8_t* bytes, std::size_t count, std::size_t position, Receiver& receiver);

    void beginExclusive();
    void appendExclusive (const std::uint8_t* bytes, std::size_t count);

    const std::size_t maxMessageBytes;
    State state = State::idle;
    std::vector<std::uint8_t> collected;
};
} // namespace midi
