#pragma once

#include <cstdint>

// Who the instrument is on MIDI, and how large its messages get. The identity codes travel in
// the search messages, the identity reply and the header of every message of the instrument's
// own protocol.
namespace instrument
{
// The manufacturer byte of the instrument's messages: 0x7D, the identifier MIDI reserves for
// non-commercial use.
constexpr std::uint8_t manufacturerId = 0x7D;

// Family and member codes, read from the messages as (high byte) x 256 + (low byte), each byte
// a 7-bit value.
constexpr int familyCode = 0x0258;
constexpr int memberCode = 0x0001;

// Both bytes of a family or member code travel as MIDI data bytes; a code outside this range
// could never match what the instrument sends.
constexpr bool isValidIdentityCode (int code)
{
    return code >= 0 && (code & 0x7F7F) == code;
}

static_assert (isValidIdentityCode (familyCode), "both bytes of the family code are 7-bit values");
static_assert (isValidIdentityCode (memberCode), "both bytes of the member code are 7-bit values");

// The instrument's sample memory: 1944 blocks; a sample of L frames takes (L + 8) / 2047 + 1 of
// them (one when L + 10 fits 2048). The longest sample that fits takes them all.
constexpr std::uint64_t sampleMemoryBlocks = 1944;
constexpr std::uint64_t longestSampleFrames = sampleMemoryBlocks * 2047 - 9;

// Bytes after 8-to-7-bit packing: each group of seven bytes gains a leading byte.
constexpr std::uint64_t packedSize (std::uint64_t bytes)
{
    return 8 * (bytes / 7) + (bytes % 7 == 0 ? 0 : bytes % 7 + 1);
}

// The largest message the instrument sends: the data dump of the longest sample (16-bit mono,
// packed), with its ten bytes of header, sample number and terminator. Received exclusive
// messages beyond this size are dropped.
constexpr std::uint64_t largestMessageBytes = packedSize (longestSampleFrames * 2) + 10;

static_assert (longestSampleFrames == 3'979'359);
static_assert (largestMessageBytes == 9'095'688);
} // namespace instrument
