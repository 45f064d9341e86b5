#pragma once

#include "data/ProgramData.h"
#include "data/SampleData.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// The texts the pattern and sample lists show in their cells.
namespace ui::celltexts
{
// Pattern list: the program's row as people count, 1 to 16.
juce::String programNumber (int programNumber);

// Pattern list: the sample number a part plays, three digits (007); values above 999 show
// their first three digits. Nothing for the initial program.
juce::String partSampleNumber (const x58064_data::ProgramData& program, int partIndex);

// Sample list: the slot number, three digits (000 to 199).
juce::String sampleNumber (int sampleNumber);

// 512 B, 1.05 KB, 2.00 KB, 1.00 MB: below 1024 the bytes, then kilobytes up to 1,048,575 bytes,
// then megabytes, the quotient rounded half up to hundredths.
juce::String sizeText (uint64_t numBytes);

// 0 ms, 640 ms, 1.00 s, 12.50 s: the length in whole milliseconds (rounded to the nearest), from
// 1000 ms on in seconds rounded half up to hundredths. Nothing for a rate that is not positive.
juce::String lengthText (uint64_t numFrames, double sampleRate);

// 100.0%, 50.0%: the level as a percentage of full level, one decimal place.
juce::String levelText (uint16_t level);

// The pitch in semitones from normal speed, round (12 log2 (speed / 16384)). Speed 0, which
// files and the instrument can hold, counts as the slowest speed there is (1).
int semitonesForSpeed (uint16_t speed);

// +12, +1, 0, -5: the semitones with a plus sign when positive.
juce::String pitchText (uint16_t speed);

// The sample's cells; nothing for an empty slot.
juce::String sampleSizeText (const x58064_data::SampleData& sample);
juce::String sampleLengthText (const x58064_data::SampleData& sample);
} // namespace ui::celltexts
