#pragma once

#include "data/LittleEndian.h"

#include <cstddef>
#include <cstdint>

/** The fixed parts of the ZIP layout shared by the builder and the uncompressor. */
namespace file::zipformat
{

constexpr std::uint32_t localHeaderSignature = 0x04034b50;
constexpr std::uint32_t centralRecordSignature = 0x02014b50;
constexpr std::uint32_t endRecordSignature = 0x06054b50;

constexpr std::size_t localHeaderSize = 30;
constexpr std::size_t centralRecordSize = 46;
constexpr std::size_t endRecordSize = 22;

constexpr std::uint16_t versionMadeBy = 20;
constexpr std::uint16_t versionNeeded = 10;
constexpr std::uint16_t methodStored = 0;
constexpr std::uint16_t methodDeflated = 8;

/** Every entry is stamped 1 January 2013, 00:00:00, so equal content gives equal archives. */
constexpr std::uint16_t dosTime = 0x0000;
constexpr std::uint16_t dosDate = ((2013 - 1980) << 9) | (1 << 5) | 1;

/** Raw deflate as every entry is written: level 5, a 15-bit window without header, memory level 8. */
constexpr int deflateLevel = 5;
constexpr int deflateWindowBits = -15;
constexpr int deflateMemoryLevel = 8;

/** The largest value of a 32-bit size or offset field and the most entries an end record counts. */
constexpr std::uint64_t maxFieldValue = 0xffffffffu;
constexpr std::size_t maxEntries = 0xffff;

} // namespace file::zipformat
