#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The two messages of the instrument search. The request goes out on every output; the
// instrument answers on its input, echoing the request's byte 4 so that the output it came
// through can be told.
//
//   request (6 bytes):  F0 <manufacturer> 50 00 <echo> F7
//   reply  (15 bytes):  F0 <manufacturer> 50 01 <any> <echo> <family low> <family high>
//                       <member low> <member high> <five bytes not read>
namespace midi::search
{
// The request sent on the output at `outputPosition` in the device list.
std::vector<std::uint8_t> makeRequest (int outputPosition);

struct Reply
{
    int echo = 0;
    int familyCode = 0; // (high AND 0x7F) x 256 + (low AND 0x7F), and the same for the member code
    int memberCode = 0;
};

// A reply when the bytes are one (exactly 15 bytes, beginning F0 <manufacturer> 50 01).
std::optional<Reply> readReply (const std::uint8_t* bytes, std::size_t count);
} // namespace midi::search
