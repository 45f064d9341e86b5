// Whole libraries, patterns, samples and presets written to files and read back, and files of
// one kind read by the readers of the others.
#include "data/InformationXml.h"
#include "file/ContainerFiles.h"
#include "file/ContainerTestData.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
using namespace containertest;
using x58064_data::LibraryData;
using x58064_data::PresetData;
using x58064_data::ProgramData;
using x58064_data::SampleData;

/** A container of varied programs 1 to numPrograms and samples 1 to numSamples (of the given frames). */
juce::MemoryBlock containerOf (int numPrograms, int numSamples, uint32_t frames)
{
    x58064_file::ZipLibraryFileWriter writer;

    for (int i = 0; i < numPrograms; ++i)
        writer.addProgram (variedProgram (i + 1));

    for (int i = 0; i < numSamples; ++i)
        writer.addSample (variedSample (frames, i + 1));

    juce::MemoryBlock archive;
    EXPECT_EQ (writer.writeToMemory (archive), 0);
    return archive;
}

class ContainerRoundTrip : public ::testing::Test
{
protected:
    testsupport::ScratchFolder folder;
    juce::File file = folder / "item.qarnet";
};

//==============================================================================
TEST_F (ContainerRoundTrip, AFullLibraryComesBackUnchanged)
{
    // Each sample of this library gets 2000 + its index frames, so every fifth stays empty and the
    // rest are large enough to span many kilobytes of PCM.
    const auto library = variedLibrary (2000);
    // A code of 0 is success for both writers and readers, the "Succeeded." text of the result
    // tables.
    ASSERT_EQ (x58064_file::LibraryFileWriter (library).write (file), 0);

    LibraryData read;
    ASSERT_EQ (x58064_file::LibraryFileReader (read).read (file), 0);
    // One comparison covers all 16 programs and 200 samples, including the empty ones.
    EXPECT_EQ (read, library);
    // Index 7 is not one of the empty fifth samples, so its comment keeps the leading and trailing
    // blanks it was given; neither the writer nor the reader may trim it.
    EXPECT_EQ (read.getSampleData (7).information.getComment(), "  spaced comment  ");
    // The program comment holds <, >, & and a CRLF pair, all of which must come back through the
    // XML information entry.
    EXPECT_EQ (read.getProgramData (3).information.comment, library.getProgramData (3).information.comment);
}

TEST_F (ContainerRoundTrip, PatternsSamplesAndPresetsComeBackUnchanged)
{
    const auto program = variedProgram (9);
    ASSERT_EQ (x58064_file::ProgramFileWriter (program).write (file), 0);
    ProgramData readProgram;
    ASSERT_EQ (x58064_file::ProgramFileReader (readProgram).read (file), 0);
    EXPECT_EQ (readProgram, program);

    // Three edge cases go through the same file: a single frame, 70000 frames, and a default
    // sample with no frames at all.
    for (const auto& sample : { variedSample (1, 3), variedSample (70000, 4), SampleData() })
    {
        ASSERT_EQ (x58064_file::SampleFileWriter (sample).write (file), 0);
        SampleData readSample;
        // Giving the target 5 frames first proves the reader sets the length from the file; for
        // the empty sample it must drop back to no frames.
        readSample.setLength (5);
        ASSERT_EQ (x58064_file::SampleFileReader (readSample).read (file), 0);
        EXPECT_EQ (readSample, sample);
    }

    const auto preset = variedPreset();
    ASSERT_EQ (x58064_file::PresetFileWriter (preset).write (file), 0);
    PresetData readPreset;
    ASSERT_EQ (x58064_file::PresetFileReader (readPreset).read (file), 0);
    // Preset information and preset content are compared apart, the content through
    // hasSameContent.
    EXPECT_EQ (readPreset.information, preset.information);
    EXPECT_TRUE (readPreset.hasSameContent (preset));
}

TEST_F (ContainerRoundTrip, MD5TextsAreKeptAsReadExceptInPresetsAndSamplePcm)
{
    // MD5 texts that do not belong to the data, as a hand-edited file might hold them.
    auto library = variedLibrary();
    // Setting the program MD5 as plain text and the sample MD5 through its setter leaves both out
    // of step with the data they describe.
    library.getProgramData (0).information.md5 = "stale program md5";
    library.getSampleData (0).information.setMD5 ("stale sample md5");
    ASSERT_EQ (x58064_file::LibraryFileWriter (library).write (file), 0);

    LibraryData read;
    ASSERT_EQ (x58064_file::LibraryFileReader (read).read (file), 0);
    // The program MD5 comes back exactly as written, while the sample MD5 equals that of a freshly
    // built sample, whose updateMD5 matched it to its PCM; the reader therefore computes sample
    // MD5s again.
    EXPECT_EQ (read.getProgramData (0).information.md5, "stale program md5");
    EXPECT_EQ (read.getSampleData (0).information.getMD5(), variedLibrary().getSampleData (0).information.getMD5());

    PresetData preset;
    // The preset takes the library that still holds the stale program MD5.
    preset.assignContent (library);
    ASSERT_EQ (x58064_file::PresetFileWriter (preset).write (file), 0);
    PresetData readPreset;
    ASSERT_EQ (x58064_file::PresetFileReader (readPreset).read (file), 0);
    // Unlike the library reader, the preset reader gives the MD5 of a freshly built program, so it
    // computes program MD5s from the data.
    EXPECT_EQ (readPreset.getProgramData (0).information.md5, variedLibrary().getProgramData (0).information.md5);
}

//==============================================================================
TEST_F (ContainerRoundTrip, ALibraryReaderTakesWhatAFileHoldsAndLeavesTheRestInitial)
{
    // The archive from containerOf is put on disk as raw bytes, not through LibraryFileWriter, and
    // holds 3 programs and 5 samples of 10 frames.
    const auto archive = containerOf (3, 5, 10);
    ASSERT_TRUE (file.replaceWithData (archive.getData(), archive.getSize()));

    auto read = variedLibrary(); // everything the file lacks must become initial
    ASSERT_EQ (x58064_file::LibraryFileReader (read).read (file), 0);

    // The library always has 16 programs and 200 samples; slots past those in the file must equal
    // default records, and << i names the failing slot.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (read.getProgramData (i), i < 3 ? variedProgram (i + 1) : ProgramData()) << i;

    for (int i = 0; i < 200; ++i)
        EXPECT_EQ (read.getSampleData (i), i < 5 ? variedSample (10, i + 1) : SampleData()) << i;
}

TEST_F (ContainerRoundTrip, ALibraryReaderKeepsTheFirst16ProgramsAnd200Samples)
{
    // 17 programs and 201 samples are one more of each than the library holds, with 2 frames per
    // sample to keep the archive small.
    const auto archive = containerOf (17, 201, 2);

    LibraryData read;
    ASSERT_EQ (x58064_file::LibraryFileReader (read).readFromMemory (archive.getData(), archive.getSize()), 0);
    // Slot 15 is the 16th program, seed 16, and slot 199 the 200th sample, seed 200; the 17th
    // program and 201st sample are dropped.
    EXPECT_EQ (read.getProgramData (15), variedProgram (16));
    EXPECT_EQ (read.getSampleData (199), variedSample (2, 200));

    // The container itself fills in every record it is asked to keep.
    x58064_file::ZipLibraryFileReader container (archive.getData(), archive.getSize());
    // Asked for 17 programs and 201 samples, the container returns more records than a library can
    // take.
    ASSERT_EQ (container.read ({ 0, 17, 201 }), 0);
    EXPECT_EQ (container.getPrograms().size(), 17u);
    EXPECT_EQ (container.getSamples().size(), 201u);
    EXPECT_EQ (container.getPrograms()[16].program, variedProgram (17));
    // Binary entries are named by their zero-based index padded to three digits, so the 17th
    // program is Prog_016.
    EXPECT_EQ (container.getPrograms()[16].binaryName, "Prog_016.prog_bin");
}

TEST_F (ContainerRoundTrip, EachReaderTakesItsItemsFromFilesOfOtherKinds)
{
    const auto preset = variedPreset();
    ASSERT_EQ (x58064_file::PresetFileWriter (preset).write (file), 0);
    ProgramData program;
    ASSERT_EQ (x58064_file::ProgramFileReader (program).read (file), 0);
    // A preset file read as a pattern gives the preset's first program.
    EXPECT_EQ (program, preset.getProgramData (0));

    const auto library = variedLibrary();
    ASSERT_EQ (x58064_file::LibraryFileWriter (library).write (file), 0);
    SampleData sample;
    ASSERT_EQ (x58064_file::SampleFileReader (sample).read (file), 0);
    // A library file read as a sample gives the library's first sample.
    EXPECT_EQ (sample, library.getSampleData (0));

    // A pattern file: no preset information, so the preset reader clears its target.
    ASSERT_EQ (x58064_file::ProgramFileWriter (variedProgram (5)).write (file), 0);
    auto cleared = variedPreset();
    // Code 21 is the "File does not contain preset information." text; the read fails, yet the
    // target is reset to initialized information and default content.
    EXPECT_EQ (x58064_file::PresetFileReader (cleared).read (file), 21);
    EXPECT_EQ (cleared.information, [] { x58064_data::PresetInformation i; i.initialize(); return i; }());
    EXPECT_TRUE (cleared.hasSameContent (PresetData()));

    LibraryData withPattern = library;
    // The target starts as a full library, but reading a pattern file puts the one program in slot
    // 0 and makes everything else initial.
    ASSERT_EQ (x58064_file::LibraryFileReader (withPattern).read (file), 0);
    LibraryData expected;
    expected.getProgramData (0) = variedProgram (5);
    EXPECT_EQ (withPattern, expected);

    // And a sample file has no pattern.
    ASSERT_EQ (x58064_file::SampleFileWriter (variedSample (4, 4)).write (file), 0);
    // Code 19, not 0, comes back because the sample file holds no pattern.
    EXPECT_EQ (x58064_file::ProgramFileReader (program).read (file), 19);
}

TEST_F (ContainerRoundTrip, ABinaryLongerThanItsLengthIsCutAndALengthOfZeroReadsEmpty)
{
    // A sample file whose information says 3 frames over a binary entry of 20 frames, and one whose
    // information says 0 over the same binary.
    for (const uint32_t length : { 3u, 0u })
    {
        // Only the information of this sample claims the shorter length; its PCM still has 20
        // frames.
        auto sample = variedSample (20, 1);
        sample.information.setLength (length);
        x58064_file::ZipLibraryFileWriter writer;
        // This archive supplies the 20-frame binary entry and the file information, both copied
        // below.
        writer.addSample (variedSample (20, 1)); // the binary entry of 20 frames
        juce::MemoryBlock full;
        ASSERT_EQ (writer.writeToMemory (full), 0);

        // Swap in the information of the shorter sample by hand.
        file::MemoryBasedZipBuilder builder;
        builder.addEntry ("Smpl_000.smpl_bin", entryOf (full, "Smpl_000.smpl_bin"));
        // The shorter sample's information is serialized to XML text and stored under the
        // information entry name as UTF-8 bytes.
        const auto information = x58064_data::SampleInformationXmlReaderWriter().toXml (sample)->toString();
        builder.addEntry ("Smpl_000.smpl_info", information.toRawUTF8(), information.getNumBytesAsUTF8());
        builder.addEntry ("FileInformation.xml", entryOf (full, "FileInformation.xml"));
        juce::MemoryOutputStream archive;
        ASSERT_TRUE (builder.writeArchive (archive));

        SampleData read;
        ASSERT_EQ (x58064_file::SampleFileReader (read).readFromMemory (archive.getData(), archive.getDataSize()), 0);
        EXPECT_EQ (read.information.getLength(), length);
        // PCM holds two bytes per frame, so 3 frames give 6 bytes and 0 frames an empty block.
        EXPECT_EQ (read.pcm.getSize(), length * 2u);

        if (length > 0)
        {
            // The kept bytes are the first frames of the 20-frame binary, so the cut drops the
            // tail.
            EXPECT_EQ (std::memcmp (read.pcm.getData(), variedSample (20, 1).pcm.getData(), length * 2u), 0);
        }
    }
}
} // namespace
