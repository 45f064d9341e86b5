#pragma once

#include "support/Bytes.h"

#include <cstdint>

// Builds serialised blocks by hand, independently of the code under test, for golden and
// hostile inputs of the sectioned binary format.
namespace testsupport
{
inline Bytes operator+ (Bytes left, const Bytes& right)
{
    left.insert (left.end(), right.begin(), right.end());
    return left;
}

// A section header: tag (8 bytes as given), header size, data size, three zero values, count,
// zero reserved value, four 0xFF bytes; little-endian.
inline Bytes sectionHeader (const char (&tag)[9], uint32_t dataSize, uint32_t count, uint16_t headerSize = 32)
{
    Bytes bytes (tag, tag + 8);
    bytes.push_back (static_cast<uint8_t> (headerSize));
    bytes.push_back (static_cast<uint8_t> (headerSize >> 8));
    for (int i = 0; i < 4; ++i)
        bytes.push_back (static_cast<uint8_t> (dataSize >> (8 * i)));
    bytes.insert (bytes.end(), 6, 0);
    for (int i = 0; i < 4; ++i)
        bytes.push_back (static_cast<uint8_t> (count >> (8 * i)));
    bytes.insert (bytes.end(), 4, 0);
    bytes.insert (bytes.end(), 4, 0xFF);
    return bytes;
}
} // namespace testsupport
