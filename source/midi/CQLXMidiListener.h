#pragma once

#include <cstdint>

class CQLXMidi;
class CQLXMidiMessage;

// What a port layer tells its listeners. Every call comes on the port layer's receive thread, one
// at a time; a listener copies what it needs and returns quickly. Override only what is needed.
class CQLXMidiListener
{
public:
    virtual ~CQLXMidiListener() = default;

    // A short message (1 to 3 bytes), or a real-time byte that arrived inside an exclusive message.
    virtual void OnShortMessage (CQLXMidi* /*source*/, const CQLXMidiMessage& /*message*/) {}

    // A complete system-exclusive message, from its 0xF0 through its 0xF7.
    virtual void OnSysEx (CQLXMidi* /*source*/, const CQLXMidiMessage& /*message*/) {}

    // `count` bytes of an exclusive message that arrived in one input buffer, for progress displays.
    virtual void OnSysExData (CQLXMidi* /*source*/, int /*count*/, const std::uint8_t* /*bytes*/) {}

    // A long message of `length` bytes has been sent completely.
    virtual void OnSendComplete (CQLXMidi* /*source*/, std::uint32_t /*length*/) {}
};
