/*
 * Tests the WAV importer by writing a file into a scratch folder, running SampleFileImporter::read
 * on it with scripted answers and fixed settings, and checking the returned code, the 16-bit
 * values and the sample information. A reference conversion, computed one whole channel at a time,
 * supplies the expected values. Integer frames keep their rounded upper 16 bits, floats are scaled
 * by 32767, and any other rate is resampled to 31,250 Hz from the mean of neighbouring frames. A
 * parameterised suite has sox write every rate, encoding and channel count. The other tests cover
 * lengths, clamping, channel choices, the downsampling question, names, text chunks, truncated
 * data and unusable files, with codes 0 for success, 1 for a file that cannot be opened, 2 for a
 * refusal and 3 for an unusable file.
 */
#include "file/SampleConversion.h"
#include "application/PreferencesData.h"
#include "file/SampleFileImporter.h"
#include "support/ScratchFolder.h"
#include "file/WavTestFiles.h"

#include <gtest/gtest.h>

#include <juce_cryptography/juce_cryptography.h>

#include <cmath>
#include <cstring>
#include <random>

namespace
{

using namespace x58064_file;
using testsupport::bytesOf16;
using testsupport::makeWav;
using testsupport::writeFile;

// Format tags of the WAV fmt chunk: 1 for integer PCM and 3 for IEEE float.
constexpr uint16_t pcmTag = 1;
constexpr uint16_t floatTag = 3;

// Stands in for the user's dialogs: it returns preset answers and counts each question, so tests
// can check whether a question was put.
struct ScriptedQuestions final : SampleImportQuestions
{
    bool allowDownsampling = true;
    int downmix = downmixKeepLeft;
    int timesAskedToDownsample = 0;
    int timesAskedToDownmix = 0;

    bool confirmDownsampling() override { ++timesAskedToDownsample; return allowDownsampling; }
    int chooseDownmix() override { ++timesAskedToDownmix; return downmix; }
};

//==============================================================================
// The conversion written out plainly, one whole channel at a time, as a check on the importer's
// block-by-block form.
int16_t roundToPcm (float value)
{
    // std::round takes halves away from zero, and clamping happens on the float before the cast,
    // so 40000.0 gives 32767 rather than a wrapped value.
    const auto rounded = std::round (value);
    return int16_t (rounded > 32767.0f ? 32767 : rounded < -32768.0f ? -32768 : rounded);
}

// Returns the native values unchanged at 31,250 Hz; otherwise each value i sits at position i *
// rate / 31250, takes the mean of frames floor(position) and the one after, and scales it by
// 32767. Three frames at 8000 Hz give round(31250 / 8000 * 3) = round(11.72) = 12 values at a step
// of 0.256.
std::vector<int16_t> referenceConversion (const std::vector<float>& unit, const std::vector<int16_t>& atNativeRate, double rate)
{
    if (rate == 31250.0)
        return atNativeRate;

    const auto count = unit.size();
    // Lengths: 44,100 frames at 44,100 Hz give 31,250 values, 100 frames at 8000 Hz give
    // round(390.6) = 391, and one frame at 96 kHz gives round(0.33) = 0.
    std::vector<int16_t> result (size_t (std::round (31250.0 / rate * double (count))), 0);
    double position = 0.0;

    for (auto& value : result)
    {
        const auto k = size_t (position);
        // Stops before reading past the last frame; any value not reached keeps its zero.
        if (k >= count)
            break;
        const auto a = unit[k];
        // The last frame has no right neighbour, so it is averaged with itself.
        const auto b = k + 1 < count ? unit[k + 1] : a;
        value = roundToPcm ((b * 0.5f + a * 0.5f) * 32767.0f);
        // The step is 0.256 at 8000 Hz and 3.072 at 96 kHz.
        position += rate / 31250.0;
    }
    return result;
}

// Takes left-justified 32-bit values. At the native rate it keeps the upper 16 bits, rounded by
// adding 0x8000 before the shift and capped at 32767, because 0x7fffffff + 0x8000 shifted gives
// 32768. At other rates it divides by 2^31 and then scales by 32767, so a value lands at
// 32767/32768 of its upper bits.
std::vector<int16_t> referenceForIntegers (const std::vector<int32_t>& values, double rate)
{
    std::vector<float> unit;
    std::vector<int16_t> native;
    for (auto value : values)
    {
        unit.push_back (float (value) / 2147483648.0f);
        native.push_back (int16_t (std::min<int64_t> ((int64_t (value) + 32768) >> 16, 32767)));
    }
    return referenceConversion (unit, native, rate);
}

// Floats are scaled by 32767 and clamped at the native rate; at other rates the same floats go to
// the resampler.
std::vector<int16_t> referenceForFloats (const std::vector<float>& values, double rate)
{
    std::vector<int16_t> native;
    for (auto value : values)
        native.push_back (roundToPcm (value * 32767.0f));
    return referenceConversion (values, native, rate);
}

// Copies the 16-bit values out of the sample so whole results compare with one EXPECT_EQ.
std::vector<int16_t> valuesOf (const x58064_data::SampleData& sample)
{
    std::vector<int16_t> values;
    for (size_t i = 0; i < sample.pcm.getNumValues16(); ++i)
        values.push_back (sample.pcm.getValue16 (i));
    return values;
}

// Each test gets a fresh folder, questions, settings and target sample. import builds a new
// importer on every call, so a change to settings between calls takes effect, while the same
// target is reused.
class SampleFileImporterTest : public ::testing::Test
{
protected:
    testsupport::ScratchFolder folder;
    ScriptedQuestions questions;
    FixedSampleImportSettings settings;
    x58064_data::SampleData sample;

    int import (const juce::File& file) { return SampleFileImporter (sample, questions, settings).read (file); }

    // Writes under the given name, replacing any earlier file of that name, then imports it.
    int importBytes (const std::vector<uint8_t>& bytes, const juce::String& name = "sound.wav")
    {
        writeFile (folder / name, bytes);
        return import (folder / name);
    }
};

//==============================================================================
// Files made by sox in every supported format, compared with the conversion above.
enum class Encoding { unsigned8, signed16, signed24, signed32, float32 };

struct SoxCase
{
    int rate;
    Encoding encoding;
    int channels;
};

// Builds case names such as 44100Hz_s24_stereo; the order of names must follow the Encoding enum.
std::string describe (const ::testing::TestParamInfo<SoxCase>& info)
{
    static const char* const names[] = { "u8", "s16", "s24", "s32", "f32" };
    return std::to_string (info.param.rate) + "Hz_" + names[int (info.param.encoding)] + "_"
         + (info.param.channels == 1 ? "mono" : "stereo");
}

class SoxGeneratedWav : public SampleFileImporterTest, public ::testing::WithParamInterface<SoxCase>
{
};

TEST_P (SoxGeneratedWav, ImportsAsTheConversionPrescribes)
{
    const auto [rate, encoding, channels] = GetParam();
    // A tenth of a second plus seven frames, e.g. 807 at 8000 Hz and 9607 at 96 kHz.
    const auto numFrames = size_t (rate / 10 + 7);
    // Seeded from rate and encoding only, so each case is reproducible and the mono and stereo
    // cases of one format start from the same stream.
    std::mt19937 random (uint32_t (rate) * 7 + uint32_t (encoding));

    // Frames in the file's own form and in the raw form of the readers; the first ones are the
    // extremes, where rounding and clamping show.
    testsupport::WavBytes raw;
    // The expected input in the form the reference takes: left-justified 32-bit integers, or
    // floats for float32.
    std::vector<int32_t> integerChannels[2];
    std::vector<float> floatChannels[2];
    const char* soxEncoding = "signed-integer";
    int bits = 16;

    for (size_t frame = 0; frame < numFrames; ++frame)
    {
        for (int channel = 0; channel < channels; ++channel)
        {
            // Frames 0 to 3 use the fixed extremes and later frames use the random entry. Every
            // channel of a frame gets the same extreme.
            const auto pick = frame < 4 ? int (frame) : 4;
            switch (encoding)
            {
                case Encoding::unsigned8:
                {
                    // WAV 8-bit samples are unsigned with 128 as zero: subtracting 128 and moving
                    // the result to the top byte turns 255 into 0x7f000000 and 0 into INT_MIN.
                    const uint8_t values[] = { 255, 0, 128, 129, uint8_t (random() & 0xff) };
                    raw.bytes.push_back (values[pick]);
                    integerChannels[channel].push_back (int32_t (uint32_t (values[pick] - 128) << 24));
                    soxEncoding = "unsigned-integer";
                    bits = 8;
                    break;
                }
                case Encoding::signed16:
                {
                    const int16_t values[] = { 32767, -32768, 0, 1, int16_t (random() & 0xffff) };
                    raw.add16 (uint16_t (values[pick]));
                    integerChannels[channel].push_back (int32_t (uint32_t (uint16_t (values[pick])) << 16));
                    break;
                }
                case Encoding::signed24:
                {
                    // 0x007fff and 0x008000 straddle the rounding of the dropped low byte: both
                    // give 0x0080 once rounded.
                    const uint32_t values[] = { 0x7fffff, 0x800000, 0x007fff, 0x008000, uint32_t (random() & 0xffffff) };
                    raw.bytes.push_back (uint8_t (values[pick]));
                    // Written little-endian as the low byte followed by the upper 16 bits;
                    // shifting left by 8 moves bit 23 into the sign bit.
                    raw.add16 (uint16_t (values[pick] >> 8));
                    integerChannels[channel].push_back (int32_t (values[pick] << 8));
                    bits = 24;
                    break;
                }
                case Encoding::signed32:
                {
                    // 0x00007fff and 0x00008000 sit just below and at the half step of the dropped
                    // 16 bits: they give 0 and 1.
                    const uint32_t values[] = { 0x7fffffff, 0x80000000, 0x00007fff, 0x00008000, uint32_t (random()) };
                    raw.add32 (values[pick]);
                    integerChannels[channel].push_back (int32_t (values[pick]));
                    bits = 32;
                    break;
                }
                case Encoding::float32:
                {
                    // Multiples of 2^-23 in [-1, 1): sox passes them through its integer form unchanged.
                    const float values[] = { 1.0f - 1.0f / 8388608.0f, -1.0f, 1.0f / 65536.0f, 0.0f,
                                             float (int32_t (random() % 16777216) - 8388608) / 8388608.0f };
                    uint32_t bitPattern;
                    // The float's bit pattern is written as a little-endian word.
                    std::memcpy (&bitPattern, &values[pick], 4);
                    raw.add32 (bitPattern);
                    floatChannels[channel].push_back (values[pick]);
                    soxEncoding = "floating-point";
                    bits = 32;
                    break;
                }
            }
        }
    }

    const auto rawFile = folder / "input.raw";
    const auto wavFile = folder / "input.wav";
    writeFile (rawFile, raw.bytes);
    // sox reads the raw frames with the given rate, encoding, width, channel count and
    // little-endian order, then writes a WAV file; these cases need sox to be on the path.
    ASSERT_EQ (testsupport::runProgram ({ "sox", "-t", "raw", "-r", juce::String (rate), "-e", soxEncoding, "-b",
                                          juce::String (bits), "-c", juce::String (channels), "-L",
                                          rawFile.getFullPathName(), wavFile.getFullPathName() }),
               0) << "sox is needed (scripts/setup installs it)";

    // sox only wraps the frames: the file ends with them unchanged (and a pad byte after an odd count).
    juce::MemoryBlock written;
    ASSERT_TRUE (wavFile.loadFileAsData (written));
    // RIFF chunks have even lengths. An odd byte count, e.g. 807 mono 8-bit frames, is followed by
    // one pad byte.
    const auto padding = raw.bytes.size() % 2;
    ASSERT_GE (written.getSize(), raw.bytes.size() + padding);
    // The bytes just before any pad must equal the generated frames, so the importer reads exactly
    // the input the reference uses.
    ASSERT_EQ (std::memcmp (static_cast<const char*> (written.getData()) + written.getSize() - raw.bytes.size() - padding,
                            raw.bytes.data(), raw.bytes.size()),
               0);

    // With no warning and a remembered mono mix, no question is asked; the last check confirms
    // this.
    settings.warnBeforeDownsampling = false;
    settings.rememberedDownmix = downmixMonoMix;
    ASSERT_EQ (import (wavFile), 0);

    std::vector<int16_t> expected;
    if (encoding == Encoding::float32)
    {
        auto mono = floatChannels[0];
        // Float stereo is mixed with the library's own mixToMono, so the float expectations rely
        // on that function.
        if (channels == 2)
            mixToMono (floatChannels[0].data(), floatChannels[1].data(), numFrames, mono.data());
        expected = referenceForFloats (mono, rate);
    }
    else
    {
        auto mono = integerChannels[0];
        if (channels == 2)
            for (size_t i = 0; i < numFrames; ++i)
                mono[i] = int32_t ((int64_t (integerChannels[0][i]) + integerChannels[1][i]) >> 1);
        expected = referenceForIntegers (mono, rate);
    }

    EXPECT_EQ (valuesOf (sample), expected);
    EXPECT_EQ (sample.information.getLength(), expected.size());
    EXPECT_EQ (sample.information.getRecord().getLength(), expected.size());
    EXPECT_EQ (sample.information.getName(), "input");
    // The MD5 covers the converted PCM bytes and is stored as hex text.
    EXPECT_EQ (sample.information.getMD5(), juce::MD5 (sample.pcm.getData(), sample.pcm.getSize()).toHexString());
    EXPECT_EQ (sample.sampleRate, 31250.0);
    EXPECT_EQ (questions.timesAskedToDownsample + questions.timesAskedToDownmix, 0);
}

// 6 rates × 5 encodings × 2 channel counts give 60 cases; 31,250 Hz checks the native path.
std::vector<SoxCase> allSoxCases()
{
    std::vector<SoxCase> cases;
    for (int rate : { 8000, 22050, 31250, 44100, 48000, 96000 })
        for (auto encoding : { Encoding::unsigned8, Encoding::signed16, Encoding::signed24, Encoding::signed32, Encoding::float32 })
            for (int channels : { 1, 2 })
                cases.push_back ({ rate, encoding, channels });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (EveryRateAndFormat, SoxGeneratedWav, ::testing::ValuesIn (allSoxCases()), describe);

//==============================================================================
TEST_F (SampleFileImporterTest, SixteenBitsAtTheNativeRateImportBitExactly)
{
    const std::vector<int16_t> values { 0, 1, -1, 32767, -32768, 12345, -2 };
    // At the native rate, 16-bit values come through unchanged, extremes included.
    ASSERT_EQ (importBytes (makeWav (pcmTag, 1, 31250, 16, bytesOf16 (values))), 0);
    EXPECT_EQ (valuesOf (sample), values);
}

TEST_F (SampleFileImporterTest, TwentyFourBitsKeepTheirRoundedUpperBitsAndFullScaleClamps)
{
    // 0x7fffff rounds up past 32767 and is clamped; 0x00807f rounds to 0x0081 >> 8... written out:
    // (0x00807f << 8) + 0x8000 = 0x80ff00 -> 0x0080; 0x008080 << 8 + 0x8000 = 0x810000 -> 0x0081.
    const std::vector<uint8_t> data { 0xff, 0xff, 0x7f, 0x00, 0x00, 0x80, 0x7f, 0x80, 0x00, 0x80, 0x80, 0x00 };
    ASSERT_EQ (importBytes (makeWav (pcmTag, 1, 31250, 24, data)), 0);
    // 0x800000 becomes 0x80000000, which gives -32768 after rounding without needing the clamp.
    EXPECT_EQ (valuesOf (sample), (std::vector<int16_t> { 32767, -32768, 0x0080, 0x0081 }));
}

TEST_F (SampleFileImporterTest, LengthsFollowTheRateRatio)
{
    struct Case
    {
        uint32_t rate;
        size_t frames;
        size_t expectedLength;
    };
    // Each expected length is round(31250 / rate * frames), as traced in referenceConversion; 96
    // kHz with one frame succeeds with an empty sample.
    for (const auto& c : { Case { 44100, 44100, 31250 }, Case { 48000, 1, 1 }, Case { 8000, 100, 391 },
                           Case { 96000, 1, 0 } })
    {
        settings.warnBeforeDownsampling = false;
        ASSERT_EQ (importBytes (makeWav (pcmTag, 1, c.rate, 16, bytesOf16 (std::vector<int16_t> (c.frames, 1000)))), 0);
        EXPECT_EQ (sample.information.getLength(), c.expectedLength) << c.rate;
    }
}

TEST_F (SampleFileImporterTest, OneFrameAt48kHzIsScaledBy32767Over32768)
{
    settings.warnBeforeDownsampling = false;
    ASSERT_EQ (importBytes (makeWav (pcmTag, 1, 48000, 16, bytesOf16 ({ 20000 }))), 0);
    // 20000 × 32767 / 32768 = 19999.4, which rounds to 19999; the single frame is averaged with
    // itself.
    EXPECT_EQ (valuesOf (sample), (std::vector<int16_t> { int16_t (std::round (20000.0 * 32767.0 / 32768.0)) }));
}

TEST_F (SampleFileImporterTest, UpsamplingRepeatsTheMeanOfNeighbours)
{
    ASSERT_EQ (importBytes (makeWav (pcmTag, 1, 8000, 16, bytesOf16 ({ 0, 16384, 16384 }))), 0);
    // Step 0.256: positions 0, .256, .512, .768 lie between frames 0 and 1, then 1.024 ... between
    // 1 and 2, and from 2.048 on the last frame stands alone.
    const int16_t half = int16_t (std::round (0.25f * 32767.0f));
    const int16_t full = int16_t (std::round (0.5f * 32767.0f));
    EXPECT_EQ (valuesOf (sample), (std::vector<int16_t> { half, half, half, half, full, full, full, full, full, full, full, full }));
}

TEST_F (SampleFileImporterTest, FloatValuesBeyondFullScaleAndNaNAreClamped)
{
    testsupport::WavBytes data;
    for (float value : { 2.0f, -3.0f, std::nanf (""), 1.0f })
    {
        uint32_t bits;
        std::memcpy (&bits, &value, 4);
        data.add32 (bits);
    }
    ASSERT_EQ (importBytes (makeWav (floatTag, 1, 31250, 32, data.bytes)), 0);
    // 2.0 and -3.0 clamp to the extremes, NaN gives 0, and 1.0 × 32767 is exactly 32767. -3.0
    // reaches -32768 although -1.0 alone would give -32767.
    EXPECT_EQ (valuesOf (sample), (std::vector<int16_t> { 32767, -32768, 0, 32767 }));
}

//==============================================================================
TEST_F (SampleFileImporterTest, ChannelChoices)
{
    // Frames (left, right): (1000, 3000), (-1000, -2999).
    const auto stereo = makeWav (pcmTag, 2, 31250, 16, bytesOf16 ({ 1000, 3000, -1000, -2999 }));
    struct Case
    {
        int remembered;
        int answer;
        int expectedCode;
        std::vector<int16_t> expected;
        int expectedQuestions;
    };
    // A remembered choice applies without a question; asking applies the answer, while a cancel or
    // no choice returns 2 with no values.
    const Case cases[] = {
        { downmixKeepLeft, 0, 0, { 1000, -1000 }, 0 },
        { downmixKeepRight, 0, 0, { 3000, -2999 }, 0 },
        { downmixMonoMix, 0, 0, { 2000, -1999 }, 0 }, // -1999.5 in the upper 16 bits rounds up
        { 7, 0, 0, { 1000, -1000 }, 0 },              // an unknown stored value keeps the left channel
        { downmixAsk, downmixKeepRight, 0, { 3000, -2999 }, 1 },
        { downmixAsk, downmixCancel, 2, {}, 1 },
        { downmixAsk, downmixAsk, 2, {}, 1 }, // the dialog closed without a choice
        { downmixCancel, 0, 2, {}, 0 },
    };

    for (const auto& c : cases)
    {
        // Cleared between cases so a refused import shows empty values rather than the previous
        // case's.
        sample.reset();
        // Reset so each case counts only its own questions.
        questions.timesAskedToDownmix = 0;
        settings.rememberedDownmix = c.remembered;
        questions.downmix = c.answer;
        ASSERT_EQ (importBytes (stereo), c.expectedCode) << c.remembered << " " << c.answer;
        EXPECT_EQ (valuesOf (sample), c.expected) << c.remembered << " " << c.answer;
        EXPECT_EQ (questions.timesAskedToDownmix, c.expectedQuestions);
    }
}

TEST_F (SampleFileImporterTest, FarHigherRatesDecodeOnlyTheFramesTheValuesAreMadeOf)
{
    // 16-bit stereo frames over several blocks of the import's reading (65,536 frames each), at
    // rates where each value takes two frames of many: the values as the plain conversion gives
    // them, for one channel and for the mean of both.
    constexpr int numFrames = 200003;
    std::vector<int16_t> interleaved;
    for (int i = 0; i < numFrames; ++i)
    {
        // Different multipliers wrapped to 16 bits give the two channels deterministic, varied
        // values.
        interleaved.push_back (int16_t (uint16_t (uint32_t (i) * 7919u)));
        interleaved.push_back (int16_t (uint16_t (uint32_t (i) * 104729u + 13u)));
    }
    const auto bytes = bytesOf16 (interleaved);

    // At 156,250 Hz (five frames a value) a value falls on the last frame of the first block and
    // takes its neighbour from the next one.
    for (const double rate : { 96000.0, 156250.0, 1000000.0, 44100000.0 })
    {
        for (const int choice : { downmixKeepRight, downmixMonoMix })
        {
            std::vector<int32_t> channel;
            for (int i = 0; i < numFrames; ++i)
            {
                // The same left-justified form and 64-bit mean as the sox cases. At 44.1 MHz,
                // 200,003 frames give round(141.7) = 142 values.
                const auto left = int32_t (uint32_t (uint16_t (interleaved[size_t (2 * i)])) << 16);
                const auto right = int32_t (uint32_t (uint16_t (interleaved[size_t (2 * i + 1)])) << 16);
                channel.push_back (choice == downmixKeepRight ? right : int32_t ((int64_t (left) + right) >> 1));
            }

            settings.rememberedDownmix = choice;
            settings.warnBeforeDownsampling = false;
            // Every rate here is a whole number, so the header's integer rate is exact.
            ASSERT_EQ (importBytes (makeWav (pcmTag, 2, uint32_t (rate), 16, bytes)), 0) << rate;
            EXPECT_EQ (valuesOf (sample), referenceForIntegers (channel, rate)) << rate << " " << choice;
        }
    }
}

// The fixture's settings stay as constructed; two stereo imports ask twice, so answering does not
// store the choice in them.
TEST_F (SampleFileImporterTest, AsksEveryTimeWhileNoChoiceIsRemembered)
{
    const auto stereo = makeWav (pcmTag, 2, 31250, 16, bytesOf16 ({ 1, 2 }));
    questions.downmix = downmixKeepLeft;
    ASSERT_EQ (importBytes (stereo), 0);
    ASSERT_EQ (importBytes (stereo), 0);
    EXPECT_EQ (questions.timesAskedToDownmix, 2);
}

TEST_F (SampleFileImporterTest, SettingsComeFromThePreferencesByDefault)
{
    // The importer built without settings reads these preferences.
    auto& preferences = *x58064_preferences::PreferencesData::getInstance();
    preferences.setIntValue (x58064_preferences::keys::RememberDownmix, downmixKeepRight);
    preferences.setBoolValue (x58064_preferences::keys::WarnBeforeDownsampling, false);
    writeFile (folder / "stereo.wav", makeWav (pcmTag, 2, 48000, 16, bytesOf16 ({ 1000, 3000 })));

    const auto code = SampleFileImporter (sample, questions).read (folder / "stereo.wav");
    // Restored before the assertions, so a failing ASSERT cannot leave the shared preferences
    // changed for later tests.
    preferences.setIntValue (x58064_preferences::keys::RememberDownmix, downmixAsk);
    preferences.setBoolValue (x58064_preferences::keys::WarnBeforeDownsampling, true);

    ASSERT_EQ (code, 0);
    // At 48 kHz the right channel's 3000 becomes 3000 × 32767 / 32768 = 2999.9, which rounds to
    // 3000.
    EXPECT_EQ (valuesOf (sample), (std::vector<int16_t> { int16_t (std::round (3000.0f / 32768.0f * 32767.0f)) }));
    EXPECT_EQ (questions.timesAskedToDownsample + questions.timesAskedToDownmix, 0);
}

TEST_F (SampleFileImporterTest, ChannelsBeyondTheSecondAreIgnoredWhenMixing)
{
    settings.rememberedDownmix = downmixMonoMix;
    // Only the first two channels are mixed: (100 + 300) / 2 = 200, and 30000 is left out.
    ASSERT_EQ (importBytes (makeWav (pcmTag, 3, 31250, 16, bytesOf16 ({ 100, 300, 30000 }))), 0);
    EXPECT_EQ (valuesOf (sample), (std::vector<int16_t> { 200 }));
}

TEST_F (SampleFileImporterTest, DownsamplingWarning)
{
    const auto at44k = makeWav (pcmTag, 1, 44100, 16, bytesOf16 ({ 5, 5 }));
    const auto at22k = makeWav (pcmTag, 1, 22050, 16, bytesOf16 ({ 5, 5 }));

    questions.allowDownsampling = false;
    sample.information.setName ("untouched");
    // A refusal returns 2 and leaves the target's name as it was.
    EXPECT_EQ (importBytes (at44k), 2);
    EXPECT_EQ (sample.information.getName(), "untouched");
    // 22,050 Hz is upsampled, so no question is asked.
    EXPECT_EQ (importBytes (at22k), 0); // no question below 31,250 Hz
    EXPECT_EQ (questions.timesAskedToDownsample, 1);

    settings.warnBeforeDownsampling = false;
    EXPECT_EQ (importBytes (at44k), 0);
    EXPECT_EQ (questions.timesAskedToDownsample, 1);
}

TEST_F (SampleFileImporterTest, AFileWithoutFramesFailsAfterTheWarning)
{
    // The question is put first (answered yes by default), and only then does the empty data give
    // 3.
    EXPECT_EQ (importBytes (makeWav (pcmTag, 1, 96000, 16, {})), 3);
    EXPECT_EQ (questions.timesAskedToDownsample, 1);
}

//==============================================================================
TEST_F (SampleFileImporterTest, NamesComeFromTheFileName)
{
    const auto wav = makeWav (pcmTag, 1, 31250, 16, bytesOf16 ({ 1 }));
    // The extension after the last dot is dropped whatever its case, a name that is only an
    // extension is kept whole, and long names are kept whole in the information.
    for (auto [fileName, expectedName] : { std::pair { "kick.long.wav", "kick.long" }, std::pair { ".wav", ".wav" },
                                           std::pair { "Snare.BWF", "Snare" },
                                           std::pair { "a name longer than twenty-four.wav", "a name longer than twenty-four" } })
    {
        ASSERT_EQ (importBytes (wav, fileName), 0) << fileName;
        EXPECT_EQ (sample.information.getName(), expectedName);
    }
    // The record holds at most 24 characters of the last name imported.
    EXPECT_EQ (sample.information.getRecord().getName(), "a name longer than twent");
    // A dot in a folder name is not taken as an extension.
    EXPECT_EQ (SampleFileImporter::getSampleNameForPath ("/folder.v2/kick"), "kick");
}

TEST_F (SampleFileImporterTest, ArtistAndCommentBecomeAuthorAndComment)
{
    // Tag matching ignores case, as iart shows; INAM does not replace the name taken from the
    // file.
    const auto wav = makeWav (pcmTag, 1, 31250, 16, bytesOf16 ({ 1 }),
                              { { "iart", "Someone" }, { "INAM", "ignored" }, { "Comm", "caf\xc3\xa9 tones" } });
    // An author already set is overwritten by the file's.
    sample.information.setAuthor ("previous");
    ASSERT_EQ (importBytes (wav), 0);
    EXPECT_EQ (sample.information.getAuthor(), "Someone");
    EXPECT_EQ (sample.information.getComment(), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9 tones")));

    // Not UTF-8: one character per byte.
    ASSERT_EQ (importBytes (makeWav (pcmTag, 1, 31250, 16, bytesOf16 ({ 1 }), { { "IART", "caf\xe9" } })), 0);
    EXPECT_EQ (sample.information.getAuthor(), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));
    // The second file has no comment, and the earlier one does not carry over.
    EXPECT_EQ (sample.information.getComment(), "");
}

TEST_F (SampleFileImporterTest, DataDeclaredLongerThanTheFileIsCutToTheFramesThere)
{
    auto wav = makeWav (pcmTag, 1, 31250, 16, bytesOf16 ({ 7, 8, 9 }));
    // Five data bytes remain, the last being half a frame; with the data chunk last, its size
    // field is the four bytes before them.
    wav.pop_back(); // half a frame at the end
    // The size field's lowest byte becomes 0xff and its highest 0x7f, so it declares far more than
    // the file holds.
    wav[wav.size() - 5 - 4] = 0xff; // data size: 0xff000006... far beyond the file
    wav[wav.size() - 5 - 1] = 0x7f;
    ASSERT_EQ (importBytes (wav), 0);
    // Only the two whole frames present are read.
    EXPECT_EQ (valuesOf (sample), (std::vector<int16_t> { 7, 8 }));
}

TEST_F (SampleFileImporterTest, UnusableFilesGiveCodeThreeAndLeaveTheTargetAlone)
{
    const auto someFrames = bytesOf16 ({ 1, 2, 3, 4 });
    testsupport::WavBytes extensibleOther;
    {
        // An extensible fmt chunk with one 16-bit channel at 31,250 Hz whose sub-format is not PCM
        // or float.
        testsupport::WavBytes format;
        format.add16 (0xfffe);
        format.add16 (1);
        format.add32 (31250);
        format.add32 (62500);
        format.add16 (2);
        format.add16 (16);
        format.add16 (22);
        format.add16 (16);
        format.add32 (4);
        format.add32 (2); // ADPCM sub-format
        const uint8_t tail[12] = { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
        format.add (tail, 12);
        extensibleOther.addChunk ("fmt ", format.bytes);
        extensibleOther.addChunk ("data", someFrames);
    }

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        { "empty file", {} },
        { "not RIFF", std::vector<uint8_t> (64, 'x') },
        { "12-bit", makeWav (pcmTag, 1, 31250, 12, someFrames) },
        { "64-bit float", makeWav (floatTag, 1, 31250, 64, someFrames) },
        { "16-bit float", makeWav (floatTag, 1, 31250, 16, someFrames) },
        { "A-law", makeWav (6, 1, 31250, 8, someFrames) },
        { "no channel", makeWav (pcmTag, 0, 31250, 16, someFrames) },
        { "65 channels", makeWav (pcmTag, 65, 31250, 16, std::vector<uint8_t> (130 * 2, 0)) },
        { "rate 0", makeWav (pcmTag, 1, 0, 16, someFrames) },
        { "no data chunk", [] { testsupport::WavBytes w; w.addFormat (pcmTag, 1, 31250, 16); return w.finish(); }() },
        { "extensible ADPCM", extensibleOther.finish() },
        // 537 frames at 1 Hz would become 16,781,250 values, beyond the limit.
        { "too long once converted", makeWav (pcmTag, 1, 1, 8, std::vector<uint8_t> (537, 128)) },
    };

    for (const auto& c : cases)
    {
        sample.reset();
        sample.information.setName ("untouched");
        EXPECT_EQ (importBytes (c.bytes), 3) << c.what;
        // In every case the target keeps its name, so a failing import does not touch the sample.
        EXPECT_EQ (sample.information.getName(), "untouched") << c.what;
    }
    // None of these files gets far enough for a question to be put.
    EXPECT_EQ (questions.timesAskedToDownsample + questions.timesAskedToDownmix, 0);
}

TEST_F (SampleFileImporterTest, OnlyWavExtensionsAreOpened)
{
    // A file that is not there at all: refused by its name before anything is opened.
    EXPECT_EQ (import (folder / "missing.wave"), 3);
    // A real WAV file is still refused when its extension is .wave.
    EXPECT_EQ (importBytes (makeWav (pcmTag, 1, 31250, 16, bytesOf16 ({ 1 })), "sound.wave"), 3);

    // With the right name, what cannot be opened as a file says so.
    EXPECT_EQ (import (folder / "missing.wav"), 1);
    // A folder with a .wav name cannot be opened as a file and gives 1.
    ASSERT_TRUE ((folder / "folder.wav").createDirectory());
    EXPECT_EQ (import (folder / "folder.wav"), 1);
}

TEST_F (SampleFileImporterTest, SixtyFourChannelsAndAWideExtensibleFormatAreRead)
{
    // sox writes files of more than two channels in the extensible format.
    const auto rawFile = folder / "wide.raw";
    const auto wavFile = folder / "wide.wav";
    testsupport::WavBytes raw;
    for (int frame = 0; frame < 3; ++frame)
        for (int channel = 0; channel < 64; ++channel)
            raw.add32 (uint32_t (channel + 1000 * frame) << 16);
    writeFile (rawFile, raw.bytes);
    ASSERT_EQ (testsupport::runProgram ({ "sox", "-t", "raw", "-r", "31250", "-e", "signed-integer", "-b", "32", "-c",
                                          "64", "-L", rawFile.getFullPathName(), wavFile.getFullPathName() }),
               0);

    settings.rememberedDownmix = downmixKeepRight;
    ASSERT_EQ (import (wavFile), 0);
    // Keeping the right channel takes the second one, so the values are 1, 1001 and 2001.
    EXPECT_EQ (valuesOf (sample), (std::vector<int16_t> { 1, 1001, 2001 }));
}

} // namespace
