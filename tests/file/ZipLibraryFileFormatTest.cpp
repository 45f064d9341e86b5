// What the container fixes byte for byte: entry names and their order, the index document, the
// binary entries' bytes. The expected texts are written out by hand.
#include "file/ContainerFiles.h"
#include "file/ContainerTestData.h"
#include "support/RunCommand.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace containertest;
using x58064_file::ZipLibraryFileWriter;

juce::MemoryBlock archiveOf (ZipLibraryFileWriter& writer)
{
    juce::MemoryBlock archive;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions that return
    // void; a failed write still hands back the block.
    EXPECT_EQ (writer.writeToMemory (archive), 0);
    return archive;
}

juce::StringArray itemEntryNames (const char* prefix, const char* binarySuffix, const char* informationSuffix,
                                  int count, bool withBinaries = true)
{
    juce::StringArray names;

    for (int i = 0; i < count; ++i)
    {
        // Three-digit zero padding. Example: prefix "Prog_" and i = 7 give "Prog_007".
        const auto base = juce::String::formatted ("%s%03d", prefix, i);

        // Without binaries only the information entry is listed; the writer leaves out the
        // binaries of empty samples.
        if (withBinaries)
            names.add (base + binarySuffix);

        names.add (base + informationSuffix);
    }

    return names;
}

//==============================================================================
TEST (ZipLibraryFileFormat, APatternFileHoldsTheBlockItsInformationAndTheIndex)
{
    auto program = variedProgram (7);
    program.information.name = "My pattern";
    program.information.comment = "";
    program.information.md5 = "0123456789abcdef0123456789abcdef";

    juce::MemoryBlock archive;
    ASSERT_EQ (x58064_file::ProgramFileWriter (program).writeToMemory (archive), 0);

    // The binary comes before its information, and the index entry is always last.
    EXPECT_EQ (entryNamesOf (archive), juce::StringArray ("Prog_000.prog_bin", "Prog_000.prog_info", "FileInformation.xml"));

    const auto binary = entryOf (archive, "Prog_000.prog_bin");
    ASSERT_EQ (binary.getSize(), 7936u);
    EXPECT_EQ (std::memcmp (binary.getData(), program.block.data(), 7936), 0);

    EXPECT_EQ (textOf (entryOf (archive, "Prog_000.prog_info")),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "\r\n"
               "<ProgramInformation>\r\n"
               "  <Name>My pattern</Name>\r\n"
               "  <Comment></Comment>\r\n"
               "  <MD5>0123456789abcdef0123456789abcdef</MD5>\r\n"
               "</ProgramInformation>\r\n");

    EXPECT_EQ (textOf (entryOf (archive, "FileInformation.xml")),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "\r\n"
               "<ZantMSLibrarian_Data>\r\n"
               "  <Product>pindo sample 2</Product>\r\n"
               "  <Contents NumProgramData=\"1\" NumSampleData=\"0\" NumPresetInformation=\"0\">\r\n"
               "    <ProgramData>\r\n"
               "      <Information>Prog_000.prog_info</Information>\r\n"
               "      <ProgramBinary>Prog_000.prog_bin</ProgramBinary>\r\n"
               "    </ProgramData>\r\n"
               "  </Contents>\r\n"
               "</ZantMSLibrarian_Data>\r\n");
}

TEST (ZipLibraryFileFormat, APresetIndexListsPresetInformationThenProgramsThenSamples)
{
    ZipLibraryFileWriter writer;
    writer.addPresetInformation (variedPreset().information);
    writer.addProgram (variedProgram (1));
    writer.addProgram (variedProgram (2));
    writer.addSample (variedSample (3, 1));
    // A default sample is empty: only its information entry is written, yet the index below still
    // names a binary for it.
    writer.addSample (x58064_data::SampleData());
    const auto archive = archiveOf (writer);

    // Preset information first, then each program's pair, then the samples, then the index.
    EXPECT_EQ (entryNamesOf (archive),
               juce::StringArray ({ "PresetInformation.xml", "Prog_000.prog_bin", "Prog_000.prog_info", "Prog_001.prog_bin",
                                    "Prog_001.prog_info", "Smpl_000.smpl_bin", "Smpl_000.smpl_info", "Smpl_001.smpl_info",
                                    "FileInformation.xml" }));

    EXPECT_EQ (textOf (entryOf (archive, "FileInformation.xml")),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "\r\n"
               "<ZantMSLibrarian_Data>\r\n"
               "  <Product>pindo sample 2</Product>\r\n"
               "  <Contents NumProgramData=\"2\" NumSampleData=\"2\" NumPresetInformation=\"1\">\r\n"
               "    <PresetInformation>\r\n"
               "      <File>PresetInformation.xml</File>\r\n"
               "    </PresetInformation>\r\n"
               "    <ProgramData>\r\n"
               "      <Information>Prog_000.prog_info</Information>\r\n"
               "      <ProgramBinary>Prog_000.prog_bin</ProgramBinary>\r\n"
               "    </ProgramData>\r\n"
               "    <ProgramData>\r\n"
               "      <Information>Prog_001.prog_info</Information>\r\n"
               "      <ProgramBinary>Prog_001.prog_bin</ProgramBinary>\r\n"
               "    </ProgramData>\r\n"
               "    <SampleData>\r\n"
               "      <Information>Smpl_000.smpl_info</Information>\r\n"
               "      <SampleBinary>Smpl_000.smpl_bin</SampleBinary>\r\n"
               "    </SampleData>\r\n"
               "    <SampleData>\r\n"
               "      <Information>Smpl_001.smpl_info</Information>\r\n"
               "      <SampleBinary>Smpl_001.smpl_bin</SampleBinary>\r\n"
               "    </SampleData>\r\n"
               "  </Contents>\r\n"
               "</ZantMSLibrarian_Data>\r\n");

    EXPECT_EQ (textOf (entryOf (archive, "PresetInformation.xml")),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "\r\n"
               "<qarnet2_Preset>\r\n"
               "  <DataID>ID-0042</DataID>\r\n"
               "  <Name>Preset name</Name>\r\n"
               "  <Author>Preset author</Author>\r\n"
               "  <Version>3</Version>\r\n"
               "  <NumPrograms>12</NumPrograms>\r\n"
               "  <NumSamples>150</NumSamples>\r\n"
               "  <Date>2026/12/12</Date>\r\n"
               "  <Prefix>PX</Prefix>\r\n"
               "  <Copyright>(c) nobody</Copyright>\r\n"
               "</qarnet2_Preset>\r\n");
}

TEST (ZipLibraryFileFormat, LibraryAndPresetFilesHoldEveryItemInOrder)
{
    // Sixteen programs, binary and information each.
    const auto programs = itemEntryNames ("Prog_", ".prog_bin", ".prog_info", 16);

    // All samples empty: no binary entries, but the index names them all.
    juce::MemoryBlock library;
    ASSERT_EQ (x58064_file::LibraryFileWriter (x58064_data::LibraryData()).writeToMemory (library), 0);
    auto expected = programs;
    expected.addArray (itemEntryNames ("Smpl_", ".smpl_bin", ".smpl_info", 200, false));
    expected.add ("FileInformation.xml");
    EXPECT_EQ (entryNamesOf (library), expected);
    // 16 programs × 2 entries + 200 sample information entries + 1 index = 233.
    EXPECT_EQ (entryNamesOf (library).size(), 233);

    x58064_data::LibraryData readBack;
    // Changing a sample's length before reading shows that the reader overwrites existing content
    // from the archive instead of leaving it.
    readBack.getSampleData (0).setLength (3);
    EXPECT_EQ (x58064_file::LibraryFileReader (readBack).readFromMemory (library.getData(), library.getSize()), 0);
    EXPECT_EQ (readBack, x58064_data::LibraryData());

    const auto index = textOf (entryOf (library, "FileInformation.xml"));
    // The counts cover all 200 samples, even though none of them has a binary entry.
    EXPECT_TRUE (index.contains ("<Contents NumProgramData=\"16\" NumSampleData=\"200\" NumPresetInformation=\"0\">\r\n"));
    // Even the last, empty sample is listed with a binary name in the index.
    EXPECT_TRUE (index.contains ("      <Information>Smpl_199.smpl_info</Information>\r\n"
                                 "      <SampleBinary>Smpl_199.smpl_bin</SampleBinary>\r\n"));

    juce::MemoryBlock preset;
    ASSERT_EQ (x58064_file::PresetFileWriter (variedPreset()).writeToMemory (preset), 0);
    // The preset's information entry leads, as in the preset index test.
    expected = juce::StringArray ("PresetInformation.xml");
    expected.addArray (programs);
    expected.addArray (itemEntryNames ("Smpl_", ".smpl_bin", ".smpl_info", 200));

    for (int i = 4; i < 200; i += 5) // variedLibrary leaves every fifth sample empty
        expected.removeString (juce::String::formatted ("Smpl_%03d.smpl_bin", i));

    expected.add ("FileInformation.xml");
    EXPECT_EQ (entryNamesOf (preset), expected);
    EXPECT_TRUE (textOf (entryOf (preset, "FileInformation.xml"))
                     .contains ("<Contents NumProgramData=\"16\" NumSampleData=\"200\" NumPresetInformation=\"1\">\r\n"));
}

TEST (ZipLibraryFileFormat, ASampleBinaryHoldsExactlyItsLengthInBytes)
{
    // Each sample is written to its own archive, where it is sample 0.
    const auto binaryOf = [] (const x58064_data::SampleData& sample)
    {
        juce::MemoryBlock archive;
        EXPECT_EQ (x58064_file::SampleFileWriter (sample).writeToMemory (archive), 0);
        return entryOf (archive, "Smpl_000.smpl_bin");
    };

    x58064_data::SampleData sample;
    const uint8_t pcm[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    sample.pcm.replace (pcm, sizeof (pcm));

    // Longer PCM than the length: only the length's bytes.
    sample.information.setLength (3);
    // A length of 3 yields 6 bytes, so the length counts pairs of bytes; the extra PCM is dropped.
    EXPECT_EQ (binaryOf (sample), juce::MemoryBlock (pcm, 6));

    // Shorter PCM: padded with zeros, never read past the buffer.
    sample.information.setLength (7);
    const uint8_t padded[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0 };
    // Length 7 needs 14 bytes: the 10 bytes of PCM followed by 4 zeros.
    EXPECT_EQ (binaryOf (sample), juce::MemoryBlock (padded, sizeof (padded)));

    sample.pcm.clear();
    sample.information.setLength (2);
    // With no PCM at all, a length of 2 yields 4 zero bytes.
    EXPECT_EQ (binaryOf (sample), juce::MemoryBlock (4, true));
}

TEST (ZipLibraryFileFormat, TheSameContentAlwaysGivesTheSameBytes)
{
    const auto library = variedLibrary();
    juce::MemoryBlock first, second;
    ASSERT_EQ (x58064_file::LibraryFileWriter (library).writeToMemory (first), 0);
    ASSERT_EQ (x58064_file::LibraryFileWriter (library).writeToMemory (second), 0);
    // Two separate writers on the same content must agree to the last byte, so nothing in the
    // archive may vary between runs.
    EXPECT_EQ (first, second);

    testsupport::ScratchFolder folder;
    const auto file = folder / "library.qarnetlib";
    ASSERT_EQ (x58064_file::LibraryFileWriter (library).write (file), 0);
    juce::MemoryBlock onDisk;
    ASSERT_TRUE (file.loadFileAsData (onDisk));
    // Writing to a file must give the same bytes as writing to memory.
    EXPECT_EQ (onDisk, first);
}

TEST (ZipLibraryFileFormat, ALibraryFilePassesAnIndependentZipTest)
{
    testsupport::ScratchFolder folder;
    const auto file = folder / "library.qarnetlib";
    ASSERT_EQ (x58064_file::LibraryFileWriter (variedLibrary (3000)).write (file), 0);

    juce::String output;
    // Needs the unzip tool on the path; on failure its output is printed with the assertion.
    ASSERT_EQ (testsupport::runCommand ({ "unzip", "-t", file.getFullPathName() }, output), 0) << output;
    EXPECT_TRUE (output.contains ("No errors detected in compressed data")) << output;
    // Entries far into the archive have to be found by the tool as well, not just the first ones.
    EXPECT_TRUE (output.contains ("testing: Smpl_198.smpl_bin")) << output;
    EXPECT_TRUE (output.contains ("testing: FileInformation.xml")) << output;
}
} // namespace
