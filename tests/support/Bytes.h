#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Byte buffers for tests, built by hand and independently of the code under test.
namespace testsupport
{
using Bytes = std::vector<std::uint8_t>;

// The parts one after the other.
inline Bytes join (const std::vector<Bytes>& parts)
{
    Bytes all;
    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());
    return all;
}

// Little-endian values.
inline Bytes le16 (unsigned value)
{
    return { std::uint8_t (value), std::uint8_t (value >> 8) };
}

inline Bytes le32 (std::uint32_t value)
{
    return { std::uint8_t (value), std::uint8_t (value >> 8), std::uint8_t (value >> 16), std::uint8_t (value >> 24) };
}

inline void patch16 (Bytes& bytes, std::size_t offset, unsigned value)
{
    bytes.at (offset) = std::uint8_t (value);
    bytes.at (offset + 1) = std::uint8_t (value >> 8);
}

inline void patch32 (Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at (offset + i) = std::uint8_t (value >> (8 * i));
}

// The characters of the text, without a terminating zero.
inline Bytes ascii (const std::string& text)
{
    return { text.begin(), text.end() };
}

inline Bytes toBytes (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const std::uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}

inline juce::MemoryBlock toBlock (const Bytes& bytes)
{
    return { bytes.data(), bytes.size() };
}

// "F0 7E 7F", for failure messages.
inline std::string hex (const std::uint8_t* bytes, std::size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i > 0)
            text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

inline std::string hex (const Bytes& bytes)
{
    return hex (bytes.data(), bytes.size());
}
} // namespace testsupport
