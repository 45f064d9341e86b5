/*
 * Converts between fixed-width 8-bit fields and juce::String, with each byte used as the code
 * point of the same value, so bytes 128 to 255 become U+0080 to U+00FF and come back unchanged.
 */
#include "data/EightBitText.h"

#include <algorithm>
#include <vector>

namespace data
{
juce::String stringFromEightBitField (const uint8_t* field, size_t maxBytes)
{
    // Built code point by code point: juce::String (const char*) refuses bytes above 127.
    std::vector<juce::juce_wchar> characters;
    characters.reserve (maxBytes);

    // The maxBytes limit also ends the loop, so a full field without a NUL is read whole.
    for (size_t i = 0; i < maxBytes && field[i] != 0; ++i)
        characters.push_back (static_cast<juce::juce_wchar> (field[i]));

    if (characters.empty())
        return {};

    const auto* begin = characters.data();
    return juce::String (juce::CharPointer_UTF32 (begin), juce::CharPointer_UTF32 (begin + characters.size()));
}

void copyStringToEightBitField (const juce::String& text, uint8_t* field, size_t fieldSize)
{
    // Zeroing the field first gives the NUL padding after a short text.
    std::fill (field, field + fieldSize, uint8_t { 0 });

    auto character = text.getCharPointer();
    for (size_t i = 0; i < fieldSize; ++i)
    {
        const auto code = static_cast<uint32_t> (character.getAndAdvance());
        if (code == 0)
            break;

        // getAndAdvance yields whole code points: é (U+00E9) becomes byte 0xE9, and € (U+20AC)
        // becomes '?'.
        field[i] = code <= 255 ? static_cast<uint8_t> (code) : uint8_t { '?' };
    }
}
} // namespace data
