#pragma once

#include <cstddef>
#include <cstdint>

namespace platform
{
/** True for well-formed UTF-8 without zero bytes: no overlong forms, surrogates or code points
    beyond U+10FFFF, so that equal texts always have equal bytes. The one check for every text
    that comes from outside (file names in archives, XML, the single-instance channel). */
bool isWellFormedUtf8 (const uint8_t* bytes, size_t length);
} // namespace platform
