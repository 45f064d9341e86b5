/*
 * Turns text typed into list cells into values for the edits: a filtered name, a level fraction
 * and level, or a pitch reading. Each function depends only on its input; readLevel alone asks
 * SetSampleLevelAction to turn the fraction into a level.
 */
#include "ui/lists/logic/CellEditReadings.h"

#include "data/actions/LibraryActions.h"

#include <algorithm>
#include <cmath>

namespace ui::cellreadings
{
std::optional<juce::String> filterName (const juce::String& text, int limit)
{
    const juce::String allowed (allowedNameCharacters);
    juce::String filtered;
    int replaced = 0;
    // Every character is looked at. Each one not allowed adds a space and is counted.
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (allowed.containsChar (c))
        {
            filtered += juce::String::charToString (c);
        }
        else
        {
            filtered += " ";
            ++replaced;
        }
    }

    // The count covers the whole text, before the cut. "ab\n" gives "ab " (1 of 3 replaced). A
    // text of only tabs has all replaced and gives none.
    if (text.isEmpty() || replaced == text.length())
        return std::nullopt;
    // The cut comes after filtering: 40 allowed characters with limit 24 keep the first 24.
    return filtered.substring (0, limit);
}

LevelReading readLevel (const juce::String& text)
{
    auto number = text;
    // Any number of trailing '%' go, so "50%%" reads as "50".
    while (number.endsWithChar ('%'))
        number = number.dropLastCharacters (1);

    float percent = number.getFloatValue();
    if (! std::isfinite (percent))
        percent = 0.0f;

    LevelReading reading;
    // Not limited here: "150" gives fraction 1.5, and levelForFraction does the limiting.
    reading.fraction = percent / 100.0f;
    reading.level = x58064_action::SetSampleLevelAction::levelForFraction (reading.fraction);
    return reading;
}

namespace
{
// An optional sign, then the digits up to the first other character; 0 when there are none.
// Long runs of digits stop growing once the value is far past any pitch.
int readLeadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }

    int value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min (value * 10 + static_cast<int> (*p - '0'), 1000000);
    return negative ? -value : value;
}
} // namespace

std::optional<PitchReading> readPitch (const juce::String& text)
{
    // Removes any trailing mix of space, 'S' and 'T', so "+3 ST" and "+3S" both leave "+3".
    const auto rest = text.trimCharactersAtEnd (" ST");
    if (! rest.containsOnly ("1234567890+-"))
        return std::nullopt;

    PitchReading reading;
    // Signs may appear anywhere after the check, but reading stops at the first non-digit: "3-4"
    // reads 3.
    reading.semitones = readLeadingInteger (rest);
    const int limited = std::clamp (reading.semitones, -12, 12);
    // 0 gives 16384, +12 gives 2 x 16384 = 32768, and -12 gives 8192.
    const float speed = std::pow (2.0f, static_cast<float> (limited) / 12.0f) * 16384.0f;
    // The cap keeps the result at most 32768, within uint16_t, even if the float rounds above it.
    reading.speed = static_cast<uint16_t> (std::min (static_cast<int> (speed), 32768));
    return reading;
}
} // namespace ui::cellreadings
