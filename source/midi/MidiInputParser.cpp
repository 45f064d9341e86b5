/*
 * Turns raw input bytes into message callbacks with a state machine that lasts between calls to
 * parse. parse alternates between parseOutside, which reports short messages until an 0xF0
 * appears, and parseExclusive, which gathers exclusive bytes through appendExclusive until an
 * 0xF7, another status byte or the buffer's end. Each exclusive callback also gets the raw bytes
 * of the current buffer from chunkStart, next to the assembled message.
 */
#include "midi/MidiInputParser.h"

namespace midi
{
MidiInputParser::MidiInputParser (std::size_t maxMessageBytesToUse) : maxMessageBytes (maxMessageBytesToUse) {}

std::size_t MidiInputParser::shortMessageLength (std::uint8_t status)
{
    // Examples: 0x90 gives 3, 0xC0 gives 2, and 0xF8 gives 1.
    if ((status >= 0xC0 && status <= 0xDF) || status == 0xF1 || status == 0xF3)
        return 2;
    if (status >= 0xF6)
        return 1;
    return 3;
}

void MidiInputParser::reset()
{
    state = State::idle;
    collected.clear();
}

void MidiInputParser::parse (const std::uint8_t* bytes, std::size_t count, Receiver& receiver)
{
    std::size_t position = 0;
    while (position < count)
    {
        if (state == State::idle)
            position = parseOutside (bytes, count, position, receiver);
        else
            position = parseExclusive (bytes, count, position, receiver);
    }
}

std::size_t MidiInputParser::parseOutside (const std::uint8_t* bytes, std::size_t count, std::size_t position,
                                           Receiver& receiver)
{
    while (position < count)
    {
        const auto status = bytes[position];
        if (status < 0x80)
        {
            ++position;
            continue;
        }

        if (status == 0xF0)
        {
            beginExclusive();
            // Returns at the 0xF0 itself, so parseExclusive's chunk starts with it.
            return position;
        }

        const auto length = shortMessageLength (status);
        // A message cut off at the buffer's end is dropped. The next buffer resumes outside a
        // message, so its leftover data bytes are skipped.
        if (count - position < length)
            return count;

        receiver.shortMessage (CQLXMidiMessage (bytes + position, static_cast<std::uint32_t> (length)));
        position += length;
    }
    return count;
}

std::size_t MidiInputParser::parseExclusive (const std::uint8_t* bytes, std::size_t count, std::size_t position,
                                             Receiver& receiver)
{
    const auto chunkStart = position;
    while (position < count)
    {
        const auto byte = bytes[position];

        if (byte == 0xF0)
        {
            // Always the beginning of a new message, also where one is unfinished.
            beginExclusive();
            if (position > chunkStart)
                return position; // the new message's bytes form a chunk of their own
            // Trace for F0 43 10 F7 in one buffer: the F0 is appended here, 43 10 in one run
            // below, and the F7 completes a 4-byte message reported with count 4.
            appendExclusive (bytes + position, 1);
            ++position;
            continue;
        }

        if (byte < 0x80)
        {
            auto end = position + 1;
            while (end < count && bytes[end] < 0x80)
                ++end;
            appendExclusive (bytes + position, end - position);
            position = end;
            continue;
        }

        if (byte == 0xF8)
        {
            receiver.shortMessage (CQLXMidiMessage (bytes + position, 1));
            ++position;
            continue;
        }

        if (byte == 0xF7)
        {
            const auto wasCollecting = state == State::collecting;
            appendExclusive (bytes + position, 1);
            ++position;
            // A message that was already discarding, or that the 0xF7 itself pushed over the
            // limit, is not reported.
            if (wasCollecting && state == State::collecting)
            {
                const CQLXMidiMessage message (collected.data(), static_cast<std::uint32_t> (collected.size()));
                receiver.exclusiveMessage (static_cast<int> (position - chunkStart), bytes + chunkStart, message);
            }
            reset();
            return position;
        }

        // Another status byte: the message is abandoned and the byte read as a status byte.
        reset();
        // position is not advanced, so parse's loop, now idle, reads this byte in parseOutside.
        return position;
    }

    if (state == State::collecting && position > chunkStart)
        receiver.exclusiveData (static_cast<int> (position - chunkStart), bytes + chunkStart);
    return position;
}

void MidiInputParser::beginExclusive()
{
    collected.clear();
    state = State::collecting;
}

void MidiInputParser::appendExclusive (const std::uint8_t* bytes, std::size_t count)
{
    if (state != State::collecting)
        return;

    // Example: with a limit of 8 and 6 bytes collected, appending 3 gives 9, so the message is
    // dropped and its memory released.
    if (collected.size() + count > maxMessageBytes)
    {
        state = State::discarding;
        collected.clear();
        collected.shrink_to_fit();
        return;
    }
    collected.insert (collected.end(), bytes, bytes + count);
}
} // namespace midi
