#pragma once

#include <cstddef>
#include <cstdint>

// Little-endian values inside the instrument's byte blocks, the serialised records and the file
// formats (ZIP, WAV). The fixed-width writers return the position after the value.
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

inline uint32_t readLittleEndian32 (const uint8_t* bytes)
{
    return readLittleEndian (bytes, 4);
}

inline void writeLittleEndian (uint8_t* bytes, uint32_t value, size_t numBytes)
{
    for (size_t i = 0; i < numBytes; ++i)
        bytes[i] = static_cast<uint8_t> (value >> (8 * i));
}

inline uint8_t* writeLittleEndian16 (uint8_t* bytes, uint16_t value)
{
    writeLittleEndian (bytes, value, 2);
    return bytes + 2;
}

inline uint8_t* writeLittleEndian32 (uint8_t* bytes, uint32_t value)
{
    writeLittleEndian (bytes, value, 4);
    return bytes + 4;
}
} // namespace data
