/*
 * Checks that SampleFileExporter writes a sample as a mono 16-bit WAV that soxi, Python's wave
 * module and SampleFileImporter all read back exactly. It also checks that SampleData::writeWav
 * pads or trims the PCM to the stated length and appends to whatever its stream already holds.
 * Finally, write must return distinct nonzero codes on failure and leave an existing file
 * untouched. makeSample builds the data each test hands the exporter, and the fixture gives each
 * test its own scratch folder and target path.
 */
#include "file/SampleFileExporter.h"
#include "file/SampleFileImporter.h"
#include "platform/FileSystem.h"
#include "support/ScratchFolder.h"
#include "file/WavTestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

using namespace x58064_file;

x58064_data::SampleData makeSample (const std::vector<int16_t>& values)
{
    x58064_data::SampleData sample;
    sample.pcm.replaceWithValues16 (values.data(), values.size());
    // Length counts 16-bit values, so it equals values.size(), not the byte size of the PCM.
    sample.information.setLength (uint32_t (values.size()));
    sample.information.setName ("tone");
    sample.information.setAuthor ("Someone");
    // The comment carries non-ASCII UTF-8 bytes, so the round trip also checks that text encoding
    // survives.
    sample.information.setComment (juce::String (juce::CharPointer_UTF8 ("a caf\xc3\xa9 comment")));
    // The MD5 is computed last, after PCM and information are both filled in.
    sample.updateMD5();
    return sample;
}

/** Every 16-bit value once, positive full scale included: the float path would miss on those. */
std::vector<int16_t> everyValue()
{
    std::vector<int16_t> values;
    for (int value = -32768; value <= 32767; ++value)
        values.push_back (int16_t (value));
    return values;
}

class SampleFileExporterTest : public ::testing::Test
{
protected:
    testsupport::ScratchFolder folder;
    // target is built from folder, so folder must be declared first: members initialise in
    // declaration order.
    juce::File target = folder / "out.wav";
};

TEST_F (SampleFileExporterTest, SoxReadsTheFormat)
{
    ASSERT_EQ (SampleFileExporter (makeSample (everyValue())).write (target), 0);

    juce::String info;
    ASSERT_EQ (testsupport::runProgram ({ "soxi", "-r", target.getFullPathName() }, &info), 0);
    EXPECT_EQ (info.trim(), "31250");
    ASSERT_EQ (testsupport::runProgram ({ "soxi", "-c", target.getFullPathName() }, &info), 0);
    EXPECT_EQ (info.trim(), "1");
    ASSERT_EQ (testsupport::runProgram ({ "soxi", "-b", target.getFullPathName() }, &info), 0);
    EXPECT_EQ (info.trim(), "16");
    ASSERT_EQ (testsupport::runProgram ({ "soxi", "-s", target.getFullPathName() }, &info), 0);
    // That is 65536 samples, one for each value from -32768 to 32767.
    EXPECT_EQ (info.trim(), "65536");
}

TEST_F (SampleFileExporterTest, PythonsWaveModuleReadsEveryValueBitForBit)
{
    const auto sample = makeSample (everyValue());
    ASSERT_EQ (SampleFileExporter (sample).write (target), 0);

    const auto frames = folder / "frames.raw";
    // The script asserts rate, channels and 2-byte width, then dumps the raw frames, so the memcmp
    // below holds only if the PCM buffer is laid out exactly as the WAV frames are.
    const juce::String script = "import sys, wave\n"
                                "w = wave.open(sys.argv[1], 'rb')\n"
                                "assert (w.getframerate(), w.getnchannels(), w.getsampwidth()) == (31250, 1, 2)\n"
                                "open(sys.argv[2], 'wb').write(w.readframes(w.getnframes()))\n";
    ASSERT_EQ (testsupport::runProgram ({ "python3", "-c", script, target.getFullPathName(), frames.getFullPathName() }), 0);

    juce::MemoryBlock read;
    ASSERT_TRUE (frames.loadFileAsData (read));
    ASSERT_EQ (read.getSize(), sample.pcm.getSize());
    EXPECT_EQ (std::memcmp (read.getData(), sample.pcm.getData(), read.getSize()), 0);
}

TEST_F (SampleFileExporterTest, RoundTripKeepsValuesAuthorAndComment)
{
    const auto sample = makeSample ({ 32767, -32768, 1, -1, 0, 12345 });
    ASSERT_EQ (SampleFileExporter (sample).write (target), 0);

    // Declines every question (false, then cancel), so the import cannot be steered into
    // downsampling or a downmix.
    struct NoQuestions final : SampleImportQuestions
    {
        bool confirmDownsampling() override { return false; }
        int chooseDownmix() override { return downmixCancel; }
    } questions;
    FixedSampleImportSettings settings;
    x58064_data::SampleData imported;
    ASSERT_EQ (SampleFileImporter (imported, questions, settings).read (target), 0);

    EXPECT_EQ (imported.pcm, sample.pcm);
    EXPECT_EQ (imported.information.getAuthor(), "Someone");
    EXPECT_EQ (imported.information.getComment(), sample.information.getComment());
    // The imported name comes from the file name "out.wav", not from the stored name "tone".
    EXPECT_EQ (imported.information.getName(), "out");
}

// The frames the length names, from the PCM there is: a missing byte counts as 0, as in the
// sample data dump, so a last odd byte is the low byte of one more value.
TEST_F (SampleFileExporterTest, MissingPcmAtTheEndIsWrittenAsSilence)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> pcm;
        uint32_t length;
        std::vector<uint8_t> data;
    };
    // In the first case, 4 bytes hold 2 values but the length names 5, so 3 more values (6 zero
    // bytes) follow. In the last case, length 1 keeps only the first 2 bytes and drops the odd
    // byte.
    const Case cases[] {
        { "three values missing", { 100, 0, 200, 0 }, 5, { 100, 0, 200, 0, 0, 0, 0, 0, 0, 0 } },
        { "a last odd byte", { 100, 0, 200, 0, 0x7B }, 3, { 100, 0, 200, 0, 0x7B, 0 } },
        { "a last odd byte with its top bit", { 100, 0, 200, 0, 0xF0 }, 3, { 100, 0, 200, 0, 0xF0, 0 } },
        { "a last odd byte and one value missing", { 1, 2, 0x7B }, 3, { 1, 2, 0x7B, 0, 0, 0 } },
        { "a last odd byte beyond the length", { 1, 2, 0x7B }, 1, { 1, 2 } },
    };

    for (const auto& c : cases)
    {
        x58064_data::SampleData sample;
        sample.pcm.replace (c.pcm.data(), c.pcm.size());
        sample.information.setLength (c.length);

        juce::MemoryOutputStream wav;
        ASSERT_TRUE (sample.writeWav (wav)) << c.name;
        // Only the low byte of the little-endian chunk size is set, which works because every
        // expected size here is under 256. The tail comparison also requires the data chunk to end
        // the stream.
        std::vector<uint8_t> expected { 'd', 'a', 't', 'a', uint8_t (c.data.size()), 0, 0, 0 };
        expected.insert (expected.end(), c.data.begin(), c.data.end());
        ASSERT_GE (wav.getDataSize(), expected.size()) << c.name;
        const auto* end = static_cast<const uint8_t*> (wav.getData()) + wav.getDataSize();
        EXPECT_EQ (std::vector<uint8_t> (end - expected.size(), end), expected) << c.name;
    }
}

TEST_F (SampleFileExporterTest, WriteWavAppendsToWhatTheStreamHolds)
{
    juce::MemoryOutputStream stream;
    stream << "prefix";
    ASSERT_TRUE (makeSample ({ 1 }).writeWav (stream));
    // writeWav neither clears nor rewinds the stream, so "RIFF" starts right after the prefix.
    EXPECT_EQ (std::memcmp (stream.getData(), "prefixRIFF", 10), 0);
}

TEST_F (SampleFileExporterTest, AnEmptySampleGivesAnEmptyDataChunk)
{
    ASSERT_EQ (SampleFileExporter (x58064_data::SampleData()).write (target), 0);
    juce::String info;
    ASSERT_EQ (testsupport::runProgram ({ "soxi", "-s", target.getFullPathName() }, &info), 0);
    EXPECT_EQ (info.trim(), "0");
}

TEST_F (SampleFileExporterTest, FailuresAreReportedAndLeaveTheOldFile)
{
    const auto sample = makeSample ({ 1, 2, 3 });

    ASSERT_TRUE (target.replaceWithText ("old"));
    // With a read-only target, write reports 1 and the old text survives. Permissions are restored
    // afterwards so the later steps can reuse the path.
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0444), 0);
    EXPECT_EQ (SampleFileExporter (sample).write (target), 1);
    EXPECT_EQ (target.loadFileAsString(), "old");
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0644), 0);

    // A missing parent folder and a target that is a directory both give 2.
    EXPECT_EQ (SampleFileExporter (sample).write ((folder / "missing").getChildFile ("out.wav")), 2);
    ASSERT_TRUE ((folder / "folder.wav").createDirectory());
    EXPECT_EQ (SampleFileExporter (sample).write (folder / "folder.wav"), 2);

    {
        // A fault injected only at the write step gives 3. The old file stays as it was, and
        // listNames shows that nothing else was left in the folder.
        platform::ScopedFileFaultForTesting fault ([] (platform::FileStep step) { return step == platform::FileStep::write; });
        EXPECT_EQ (SampleFileExporter (sample).write (target), 3);
    }
    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (folder.listNames(), (juce::StringArray { "folder.wav", "out.wav" }));

    auto eightBit = sample;
    eightBit.bitsPerSample = 8;
    // A sample with 8 bits per sample is refused with the same code 3.
    EXPECT_EQ (SampleFileExporter (eightBit).write (target), 3);
}

} // namespace
