#pragma once

#include <cstddef>
#include <cstdint>

// Little-endian values inside the instrument's byte blocks and the serialised records.
namespace data
{
inline uint32_t readLittleEndian (const uint8_t* bytes, size_t numBytes)
{
    uint32_t value = 0;
    for (size_t i = 0; i < numBytes; ++i)
        value |= static_cast<uint32_t> (bytes[i]) << (8 * i);
    return value;
}

inline uint16_t readLittleEndian16 (const uint8_t* bytes)
{
    return static_cast<uint16_t> (readLittleEndian (bytes, 2));
}

inline void writeLittleEndian (uint8_t* bytes, uint32_t value, size_t numBytes)
{
    for (size_t i = 0; i < numBytes; ++i)
        bytes[i] = static_cast<uint8_t> (value >> (8 * i));
}
} // namespace data
