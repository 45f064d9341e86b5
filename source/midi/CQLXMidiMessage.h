#pragma once

#include <cstdint>
#include <memory>

// One MIDI message as the port layer hands it around: its bytes (owned, exactly as many as its
// length), and a user value that travels with every copy.
class CQLXMidiMessage
{
public:
    // One byte, 0xF8 (timing clock).
    CQLXMidiMessage();
    CQLXMidiMessage (const std::uint8_t* bytes, std::uint32_t length);
    CQLXMidiMessage (const CQLXMidiMessage& other);
    CQLXMidiMessage (CQLXMidiMessage&& other) noexcept;
    CQLXMidiMessage& operator= (const CQLXMidiMessage& other);
    CQLXMidiMessage& operator= (CQLXMidiMessage&& other) noexcept;
    virtual ~CQLXMidiMessage();

    std::uint32_t GetLength() const noexcept { return length; }

    // True when the length is 3 or more and the first byte is 0xFF.
    bool IsMeta() const noexcept;

    // The first, second and third bytes; 0 when the message is shorter or a meta message.
    std::uint8_t GetStatus() const noexcept;
    std::uint8_t GetData1() const noexcept;
    std::uint8_t GetData2() const noexcept;

    bool IsSysEx() const noexcept { return GetStatus() == 0xF0; }

    // The byte at `index`; the caller keeps within the length.
    const std::uint8_t* GetData (std::uint32_t index = 0) const noexcept { return data.get() + index; }

    std::uintptr_t GetUserValue() const noexcept { return userValue; }
    void SetUserValue (std::uintptr_t value) noexcept { userValue = value; }

private:
    std::unique_ptr<std::uint8_t[]> data;
    std::uint32_t length = 0;
    std::uintptr_t userValue = 0;
};
