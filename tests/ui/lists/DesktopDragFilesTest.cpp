// The files a drag of list items out to the desktop offers.
#include "data/LibraryData.h"
#include "file/ContainerFiles.h"
#include "ui/lists/logic/DesktopDragFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using namespace ui::desktopdrag;

struct DesktopDragFilesTest : ::testing::Test
{
    void TearDown() override { removeFoldersForTesting(); }
};

TEST_F (DesktopDragFilesTest, NamesAreLegalAndDistinct)
{
    struct Case
    {
        const char* recordName;
        const char* fileName;
    };
    const Case cases[] = {
        { "Kick.old", "Kick.wav" },
        { ".hidden", ".hidden.wav" },  // a leading dot stays
        { "a/b", "a b.wav" },           // no way out of the folder
        { "../../etc/passwd", ".. ..wav" },        // what follows the last dot goes
        { "Tab\there", "Tab here.wav" },
        { "", "Sample 007.wav" },
        { "   ", "Sample 007 (2).wav" },
        { "Snare", "Snare.wav" },
        { "Snare", "Snare (2).wav" },   // the second of one name
        { "Snare.wav", "Snare (3).wav" },
    };

    juce::StringArray taken;
    for (const auto& c : cases)
        EXPECT_EQ (fileNameFor (c.recordName, "Sample 007", ".wav", taken), c.fileName) << c.recordName;

    juce::StringArray fresh;
    const auto longName = fileNameFor (juce::String::repeatedString (juce::String::fromUTF8 ("\xe3\x81\x82"), 200), "x", ".qarnetpatt", fresh);
    EXPECT_LE (longName.getNumBytesAsUTF8(), 255u);
    EXPECT_TRUE (longName.endsWith (".qarnetpatt"));
}

TEST_F (DesktopDragFilesTest, EachDragWritesIntoAPrivateFolderOfItsOwn)
{
    x58064_data::LibraryData library;
    library.getProgramData (0).setName ("Groove");
    library.getProgramData (1).setName ("Groove");
    library.getSampleData (7).information.setName ("");
    library.getSampleData (7).setLength (31250);

    const auto programs = writeProgramFiles (library, { 0, 1, 16 }); // 16 is no program
    ASSERT_EQ (programs.size(), 2);
    EXPECT_EQ (juce::File (programs[0]).getFileName(), "Groove.qarnetpatt");
    EXPECT_EQ (juce::File (programs[1]).getFileName(), "Groove (2).qarnetpatt");

    // The file holds the program.
    x58064_data::ProgramData read;
    x58064_file::ProgramFileReader reader (read);
    EXPECT_EQ (reader.read (juce::File (programs[0])), 0);
    EXPECT_EQ (read.information.name, "Groove");

    const auto samples = writeSampleFiles (library, { 7 });
    ASSERT_EQ (samples.size(), 1);
    EXPECT_EQ (juce::File (samples[0]).getFileName(), "Sample 007.wav");
    EXPECT_GT (juce::File (samples[0]).getSize(), 31250 * 2); // all of the PCM

    const auto folderOfPrograms = juce::File (programs[0]).getParentDirectory();
    const auto folderOfSamples = juce::File (samples[0]).getParentDirectory();
    EXPECT_NE (folderOfPrograms, folderOfSamples);
    EXPECT_EQ (folderOfPrograms.getParentDirectory(), juce::File::getSpecialLocation (juce::File::tempDirectory));

    struct stat status {};
    ASSERT_EQ (::stat (folderOfPrograms.getFullPathName().toRawUTF8(), &status), 0);
    EXPECT_EQ (status.st_mode & 0777, 0700u);

    EXPECT_EQ (getFolders().size(), 2);
    removeFoldersForTesting();
    EXPECT_FALSE (folderOfPrograms.exists());
    EXPECT_FALSE (folderOfSamples.exists());
    EXPECT_TRUE (getFolders().isEmpty());
    removeFoldersForTesting(); // again: nothing to do
}

TEST_F (DesktopDragFilesTest, NothingInRangeMakesNoFolder)
{
    x58064_data::LibraryData library;
    EXPECT_TRUE (writeSampleFiles (library, { -1, 200 }).isEmpty());
    EXPECT_TRUE (writeProgramFiles (library, {}).isEmpty());
    EXPECT_TRUE (getFolders().isEmpty());
}
} // namespace
