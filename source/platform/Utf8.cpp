/*
 * Walks the bytes one sequence at a time and decodes each multi-byte sequence, rejecting the text
 * at the first zero, stray continuation byte, cut-off sequence, overlong form, surrogate or value
 * above U+10FFFF.
 */
#include "platform/Utf8.h"

namespace platform
{
bool isWellFormedUtf8 (const uint8_t* bytes, size_t length)
{
    for (size_t i = 0; i < length;)
    {
        const auto lead = bytes[i];

        if (lead == 0)
            return false;

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        const size_t extra = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;

        if (lead < 0xc2 || lead > 0xf4 || length - i <= extra)
            return false;

        uint32_t codePoint = lead & (0x3f >> extra);

        for (size_t k = 1; k <= extra; ++k)
        {
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3fu);
        }

        const uint32_t smallest[] = { 0, 0x80, 0x800, 0x10000 };

        // E0 80 80 decodes to 0, below 0x800, so it is rejected as overlong; C3 A9 decodes to 0xE9
        // and passes.
        if (codePoint < smallest[extra] || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;

        i += extra + 1;
    }

    return true;
}
} // namespace platform
