/*
 * Formats the values shown in the pattern and sample list cells. Sizes and lengths are rounded
 * with integer arithmetic to hundredths, so a value never shows more than two decimal places.
 * Pitch texts go through semitonesForSpeed, which ListCellEdits also uses to decide whether a
 * typed pitch changes anything.
 */
#include "ui/lists/logic/ListCellTexts.h"

#include <cmath>

namespace ui::celltexts
{
namespace
{
// The exact quotient numerator / denominator rounded half up to hundredths, as "x.yy".
juce::String hundredths (uint64_t numerator, uint64_t denominator)
{
    // Adding half the denominator before the integer division rounds half up. Example: 1075 bytes
    // over 1024 gives (107500 + 512) / 1024 = 105, shown as "1.05".
    const uint64_t rounded = (numerator * 100 + denominator / 2) / denominator;
    return juce::String (rounded / 100) + "." + juce::String (rounded % 100).paddedLeft ('0', 2);
}

juce::String threeDigits (int64_t value)
{
    // Pads to at least three digits, then keeps only the first three, so 7 shows "007" and 1234
    // shows "123".
    return juce::String (value).paddedLeft ('0', 3).substring (0, 3);
}
} // namespace

juce::String programNumber (int number)
{
    // Numbers are stored from 0, so 0 shows as "1".
    return juce::String (number + 1);
}

juce::String partSampleNumber (const x58064_data::ProgramData& program, int partIndex)
{
    if (program.isInitialProgram())
        return {};
    return threeDigits (x58064_data::getProgramPartSampleNumber (program.block, partIndex));
}

juce::String sampleNumber (int number)
{
    return threeDigits (number);
}

juce::String sizeText (uint64_t numBytes)
{
    constexpr uint64_t kilobyte = 1024;
    constexpr uint64_t megabyte = 1024 * 1024;

    if (numBytes < kilobyte)
        return juce::String (numBytes) + " B";
    if (numBytes < megabyte)
        return hundredths (numBytes, kilobyte) + " KB";
    return hundredths (numBytes, megabyte) + " MB";
}

juce::String lengthText (uint64_t numFrames, double sampleRate)
{
    // The negated comparison also rejects NaN, which fails every comparison.
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return {};

    // Rounded to the nearest millisecond. Example: 28224 frames at 44100 Hz give 640 ms, and 44100
    // frames give 1000 ms, shown as "1.00 s".
    const auto milliseconds = static_cast<uint64_t> (std::floor (static_cast<double> (numFrames) * 1000.0 / sampleRate + 0.5));
    if (milliseconds < 1000)
        return juce::String (milliseconds) + " ms";
    return hundredths (milliseconds, 1000) + " s";
}

juce::String levelText (uint16_t level)
{
    // 65535 gives 100.0% and 32768 gives 50.0%.
    const float percent = static_cast<float> (level) / 65535.0f * 100.0f;
    return juce::String::formatted ("%.1f%%", static_cast<double> (percent));
}

int semitonesForSpeed (uint16_t speed)
{
    // 16384 is normal speed: 32768 gives +12, 8192 gives -12, and speed 0 (counted as 1) gives 12
    // × -14 = -168.
    const float factor = static_cast<float> (speed == 0 ? 1 : speed) / 16384.0f;
    return static_cast<int> (std::round (12.0f * std::log2 (factor)));
}

juce::String pitchText (uint16_t speed)
{
    const int semitones = semitonesForSpeed (speed);
    // Zero and negative values carry no added sign; the minus comes from the number itself.
    return (semitones > 0 ? "+" : "") + juce::String (semitones);
}

juce::String sampleSizeText (const x58064_data::SampleData& sample)
{
    return sample.isEmpty() ? juce::String() : sizeText (sample.getNumBytesOfLength());
}

juce::String sampleLengthText (const x58064_data::SampleData& sample)
{
    return sample.isEmpty() ? juce::String() : lengthText (sample.information.getLength(), sample.sampleRate);
}
} // namespace ui::celltexts
