#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

// The instrument's fixed-width text fields hold 8-bit characters: every byte is one character
// whose code is the byte value. These two functions convert between such fields and strings so
// that a name received from the instrument goes back to it byte for byte.
namespace data
{
// The bytes up to the first NUL (at most maxBytes), each byte one character.
juce::String stringFromEightBitField (const uint8_t* field, size_t maxBytes);

// Writes the characters into the field as single bytes, NUL-padded; a text that fills the field
// leaves no terminator, a longer one is cut. Characters above 255 are written as '?'.
void copyStringToEightBitField (const juce::String& text, uint8_t* field, size_t fieldSize);
} // namespace data
