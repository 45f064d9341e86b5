// What the list cells show, and how the texts typed into them are read.
#include "ui/lists/logic/CellEditReadings.h"
#include "ui/lists/logic/ListCellTexts.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace ui;

// Byte counts below 1024 show whole bytes, from 1024 kilobytes with two decimals, and from
// 1,048,576 megabytes. The unit follows the exact byte count, not the rounded figure, so 1,048,574
// bytes stays at 1024.00 KB.
TEST (ListCellTexts, SizesInBytesKilobytesAndMegabytes)
{
    struct Case
    {
        uint64_t frames;
        const char* text;
    };
    // Two bytes per frame.
    const Case cases[] = {
        { 256, "512 B" },
        { 511, "1022 B" },
        { 512, "1.00 KB" },
        { 538, "1.05 KB" },      // 1,076 bytes
        { 1023, "2.00 KB" },     // 2,046 bytes round up to the next whole number
        { 524287, "1024.00 KB" }, // 1,048,574 bytes: still kilobytes
        { 524288, "1.00 MB" },
        { 1966080, "3.75 MB" },
        { 3000000000ull, "5722.05 MB" }, // past 32 bits of bytes: not wrapped
    };
    // Frame counts are doubled into bytes in 64 bits, so 3,000,000,000 frames give 6,000,000,000
    // bytes, shown as 5722.05 MB.
    for (const auto& c : cases)
        EXPECT_EQ (celltexts::sizeText (c.frames * 2), c.text) << c.frames << " frames";
}

// Milliseconds are frames over the rate, rounded to whole numbers. The switch to seconds comes
// after rounding: 31,235 frames at 31,250 Hz is 999.52 ms, rounds to 1000 ms and shows as 1.00 s.
TEST (ListCellTexts, LengthsInMillisecondsAndSeconds)
{
    struct Case
    {
        uint64_t frames;
        const char* text;
    };
    const Case cases[] = {
        { 0, "0 ms" },
        { 1, "0 ms" },
        { 16, "1 ms" },      // 0.512 ms rounds up
        { 20000, "640 ms" },
        { 31219, "999 ms" },
        { 31234, "999 ms" }, // 999.488 ms
        { 31235, "1.00 s" }, // 999.52 ms
        { 31250, "1.00 s" },
        { 32812, "1.05 s" }, // 1049.98 ms -> 1050 ms
        { 390625, "12.50 s" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (celltexts::lengthText (c.frames, 31250.0), c.text) << c.frames << " frames";

    // A rate of zero or NaN gives no text rather than a quotient.
    EXPECT_EQ (celltexts::lengthText (100, 0.0), "");
    EXPECT_EQ (celltexts::lengthText (100, std::numeric_limits<double>::quiet_NaN()), "");
}

TEST (ListCellTexts, LevelsAndPitches)
{
    // Levels are fractions of 65535 with one decimal: 655 / 65535 is 0.9995%, shown as 1.0%.
    EXPECT_EQ (celltexts::levelText (65535), "100.0%");
    EXPECT_EQ (celltexts::levelText (32768), "50.0%");
    EXPECT_EQ (celltexts::levelText (0), "0.0%");
    EXPECT_EQ (celltexts::levelText (655), "1.0%");

    struct Case
    {
        uint16_t speed;
        const char* text;
    };
    // Speed 16384 is normal pitch and each doubling adds twelve semitones. Speed 1 is 2 to the -14
    // of normal, so it shows 12 × -14 = -168.
    const Case cases[] = {
        { 32768, "+12" },
        { 16384, "0" },
        { 8192, "-12" },
        { 17358, "+1" }, // one semitone above normal speed
        { 24548, "+7" },
        { 12274, "-5" },
        { 1, "-168" },
        { 0, "-168" },   // no number of its own: shown as the slowest speed there is
    };
    for (const auto& c : cases)
        EXPECT_EQ (celltexts::pitchText (c.speed), c.text) << c.speed;
}

TEST (ListCellTexts, Numbers)
{
    // Program numbers count from one; sample numbers count from zero and are padded to three
    // digits.
    EXPECT_EQ (celltexts::programNumber (0), "1");
    EXPECT_EQ (celltexts::programNumber (15), "16");
    EXPECT_EQ (celltexts::sampleNumber (0), "000");
    EXPECT_EQ (celltexts::sampleNumber (7), "007");
    EXPECT_EQ (celltexts::sampleNumber (199), "199");

    x58064_data::ProgramData program;
    EXPECT_EQ (celltexts::partSampleNumber (program, 0), ""); // the initial program
    // Each part's sample number starts at firstProgramPartOffset plus the part index times
    // programPartSize. The assert below checks that these writes take the program out of its
    // initial state.
    program.block[x58064_data::firstProgramPartOffset + 8] = 0; // part 1 plays something
    program.block[x58064_data::firstProgramPartOffset + x58064_data::programPartSize] = 7;
    // The number is stored low byte first, 0x34 + 0x04 × 256 = 1076, and only its first three
    // digits, 107, are shown.
    program.block[x58064_data::firstProgramPartOffset + 2 * x58064_data::programPartSize] = 0x34; // 1076
    program.block[x58064_data::firstProgramPartOffset + 2 * x58064_data::programPartSize + 1] = 0x04;
    ASSERT_FALSE (program.isInitialProgram());
    EXPECT_EQ (celltexts::partSampleNumber (program, 0), "000");
    EXPECT_EQ (celltexts::partSampleNumber (program, 1), "007");
    EXPECT_EQ (celltexts::partSampleNumber (program, 2), "107"); // first three digits
}

//==============================================================================
TEST (NameFilter, KeepsAllowedCharactersAndCutsAtTheLimit)
{
    struct Case
    {
        const char* text;
        int limit;
        std::optional<juce::String> stored;
    };
    // Backslashes, underscores and a non-ASCII letter each become a space, and the text is cut to
    // the limit. An empty text, or one of backslashes only, gives no name, while a text of spaces
    // is kept.
    const Case cases[] = {
        { "Bass\\Lead", 32, juce::String ("Bass Lead") },
        { "   ", 32, juce::String ("   ") },
        { "", 32, std::nullopt },
        { "\\\\", 32, std::nullopt },
        { "Kick_1", 24, juce::String ("Kick 1") },
        { "1234567890123456789012345678901234567890", 24, juce::String ("123456789012345678901234") },
        { "1234567890123456789012345678901234567890", 32, juce::String ("12345678901234567890123456789012") },
        { "!?#$%&'()*+,-./:;<=>@", 32, juce::String ("!?#$%&'()*+,-./:;<=>@") },
    };
    for (const auto& c : cases)
        EXPECT_EQ (cellreadings::filterName (c.text, c.limit), c.stored) << c.text;

    EXPECT_EQ (cellreadings::filterName (juce::String::fromUTF8 ("Caf\xc3\xa9"), 24), juce::String ("Caf "));
}

TEST (LevelReading, PercentagesBecomeLevels)
{
    struct Case
    {
        const char* text;
        uint16_t level;
    };
    // Spaces and percent signs may surround the number. It is scaled so that 100 is 65535, rounded
    // to nearest and clamped: 25.5 gives 16711.4, stored as 16711. Text that reads as no finite
    // number gives 0.
    const Case cases[] = {
        { "100", 65535 },
        { "100%", 65535 },
        { "50", 32768 },   // 32767.5 rounds up
        { "150%", 65535 },
        { "-20", 0 },
        { "abc", 0 },
        { "", 0 },
        { "  25.5%%", 16711 },
        { "nan", 0 },
        { "inf", 0 },
        { "-inf", 0 },
        { "1e400", 0 },    // infinity once read
    };
    for (const auto& c : cases)
        EXPECT_EQ (cellreadings::readLevel (c.text).level, c.level) << c.text;

    // The fraction keeps the unclamped value even when the level is clamped.
    EXPECT_FLOAT_EQ (cellreadings::readLevel ("150%").fraction, 1.5f);
}

TEST (PitchReading, SemitonesBecomeSpeeds)
{
    struct Case
    {
        const char* text;
        std::optional<uint16_t> speed;
    };
    // Semitones are clamped to -12…+12, and a trailing upper-case ST or S is accepted. Lower case,
    // a decimal point or a non-number refuses the whole text, and reading stops at the first
    // character after the digits.
    const Case cases[] = {
        { "+12 ST", 32768 },
        { "12", 32768 },
        { "20", 32768 },
        { "-20", 8192 },
        { "-12", 8192 },
        { "0", 16384 },
        { "", 16384 },
        { "+3", 19483 },
        { "+3 ST", 19483 },
        { "+3S", 19483 },
        { "+3 ST  ", 19483 },
        { "+-3", 16384 },   // no digits after the sign
        { "3-4", 19483 },   // the digits up to the first other character
        { "+3 st", std::nullopt },
        { "nan", std::nullopt },
        { "1.5", std::nullopt },
        { "99999999999999999999", 32768 },
    };
    for (const auto& c : cases)
    {
        const auto reading = cellreadings::readPitch (c.text);
        ASSERT_EQ (reading.has_value(), c.speed.has_value()) << c.text;
        if (reading.has_value())
        {
            EXPECT_EQ (reading->speed, *c.speed) << c.text;
        }
    }
}
} // namespace
