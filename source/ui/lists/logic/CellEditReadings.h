#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

// How the texts typed into the list cells are read.
namespace ui::cellreadings
{
// The 84 characters a pattern or sample name may hold (the first is a space).
inline constexpr const char* allowedNameCharacters =
    " ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!?#$%&'()*+,-./:;<=>@";

inline constexpr int programNameLimit = 32;
inline constexpr int sampleNameLimit = 24;

// Every character that a name may not hold becomes a space, then the text is cut after `limit`
// characters. None when the text is empty or no character of it was allowed: the old name stays.
std::optional<juce::String> filterName (const juce::String& text, int limit);

// A level typed as a percentage ("50", "50%", "150"): the fraction of full level (the number
// divided by 100, not yet limited to 0 to 1) and the level it gives (limited, rounded half up).
// A text without a number, or one that reads as not-a-number or infinity, reads 0.
struct LevelReading
{
    float fraction = 0.0f;
    uint16_t level = 0;
};
LevelReading readLevel (const juce::String& text);

// A pitch typed in semitones ("+3", "-12", "+3 ST", "+3S"): trailing spaces and upper-case S and
// T go, then only digits, "+" and "-" may remain. The value is read as an optional sign and the
// digits up to the first other character (an empty text reads 0), limited to -12 to 12, and
// gives the speed 2^(v / 12) x 16384, truncated, at most 32768. None when the text holds other
// characters: the stored pitch stays.
struct PitchReading
{
    int semitones = 0; // as typed, before the limit
    uint16_t speed = 0;
};
std::optional<PitchReading> readPitch (const juce::String& text);
} // namespace ui::cellreadings
