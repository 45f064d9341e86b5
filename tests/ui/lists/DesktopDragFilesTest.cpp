// The files a drag of list items out to the desktop offers.
#include "data/LibraryData.h"
#include "file/ContainerFiles.h"
#include "support/ScratchFolder.h"
#include "ui/lists/logic/DesktopDragFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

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

// The drag folders earlier runs left are removed at the next start once they are more than a day
// old: only folders of the user running the program, named as a drag names them.
TEST_F (DesktopDragFilesTest, LeftoverFoldersAreTheUsersOwnDragFoldersOlderThanADay)
{
    const auto now = juce::Time (2026, 5, 10, 12, 0);
    const auto dayAndHour = now - juce::RelativeTime::hours (25);
    const uid_t user = 1000;
    const struct
    {
        const char* name;
        bool isFolder;
        uid_t owner;
        juce::Time modified;
        bool leftover;
    } cases[] = {
        { "pindo-sample-drag-a1B2c3", true, user, dayAndHour, true },
        { "pindo-sample-drag-ZZ9zz0", true, user, now - juce::RelativeTime::days (400), true },
        { "pindo-sample-drag-a1B2c3", true, user, now - juce::RelativeTime::hours (23), false },  // younger
        { "pindo-sample-drag-a1B2c3", true, user, now + juce::RelativeTime::days (2), false },    // clock set back
        { "pindo-sample-drag-a1B2c3", false, user, dayAndHour, false }, // a file, or a link to a folder
        { "pindo-sample-drag-a1B2c3", true, 0, dayAndHour, false },     // another user's
        { "pindo-sample-drag-a1B2c", true, user, dayAndHour, false },
        { "pindo-sample-drag-a1B2c3d", true, user, dayAndHour, false },
        { "pindo-sample-drag-a1B-c3", true, user, dayAndHour, false },
        { "pindo-sample-drag-a1B2c\xc3\xa9", true, user, dayAndHour, false },
        { "xpindo-sample-drag-a1B2c3", true, user, dayAndHour, false },
        { "librarian-test-a1B2c3", true, user, dayAndHour, false },
    };
    for (const auto& c : cases)
    {
        const platform::FolderEntry entry { juce::String::fromUTF8 (c.name), c.isFolder, c.owner, c.modified };
        EXPECT_EQ (isLeftoverFolder (entry, user, now), c.leftover)
            << c.name << (c.isFolder ? " folder of " : " file of ") << c.owner << " from " << c.modified.toISO8601 (true);
    }
}

// Removing a leftover folder never follows a link, inside it or in its place.
TEST_F (DesktopDragFilesTest, LeftoversAreRemovedWithoutFollowingLinks)
{
    testsupport::ScratchFolder temporary, elsewhere;
    const auto now = juce::Time::getCurrentTime();
    const auto twoDaysAgo = time_t ((now - juce::RelativeTime::days (2)).toMilliseconds() / 1000);
    ASSERT_TRUE ((elsewhere / "precious.txt").replaceWithText ("precious"));
    const auto link = [] (const juce::File& target, const juce::File& at)
    { ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8()), 0); };
    const auto age = [&] (const juce::File& file)
    {
        const struct timeval times[2] = { { twoDaysAgo, 0 }, { twoDaysAgo, 0 } };
        ASSERT_EQ (::lutimes (file.getFullPathName().toRawUTF8(), times), 0);
    };

    // A leftover holding files, a folder and links to what lies elsewhere.
    const auto leftover = temporary / "pindo-sample-drag-Old001";
    ASSERT_TRUE (leftover.getChildFile ("inner").createDirectory());
    ASSERT_TRUE (leftover.getChildFile ("Groove.qarnetpatt").replaceWithText ("pattern"));
    ASSERT_TRUE (leftover.getChildFile ("inner/Kick.wav").replaceWithText ("sample"));
    link (elsewhere.get(), leftover.getChildFile ("to-folder"));
    link (elsewhere / "precious.txt", leftover.getChildFile ("inner/to-file"));
    age (leftover);

    // What stays: a young drag folder, a link and a file named as one, another user's, another
    // program's.
    ASSERT_TRUE ((temporary / "pindo-sample-drag-New001").createDirectory());
    link (elsewhere.get(), temporary / "pindo-sample-drag-Lnk001");
    ASSERT_TRUE ((temporary / "pindo-sample-drag-Fil001").replaceWithText ("x"));
    ASSERT_TRUE ((temporary / "pindo-sample-drag-Usr001").createDirectory());
    ASSERT_TRUE ((temporary / "other-program-Abc001").createDirectory());
    for (const auto* name : { "pindo-sample-drag-Lnk001", "pindo-sample-drag-Fil001", "pindo-sample-drag-Usr001", "other-program-Abc001" })
        age (temporary / name);
    const bool otherUser = ::lchown ((temporary / "pindo-sample-drag-Usr001").getFullPathName().toRawUTF8(), ::getuid() + 1, ::getgid()) == 0;
    if (! otherUser) // not root: no folder of another user can be made
    {
        ASSERT_TRUE ((temporary / "pindo-sample-drag-Usr001").deleteFile());
    }

    EXPECT_EQ (removeLeftoverFolders (temporary.get(), now), 1);

    auto staying = juce::StringArray { "other-program-Abc001", "pindo-sample-drag-Fil001", "pindo-sample-drag-Lnk001", "pindo-sample-drag-New001" };
    if (otherUser)
        staying.add ("pindo-sample-drag-Usr001");
    EXPECT_EQ (temporary.listNames(), staying);
    EXPECT_EQ (elsewhere.listNames(), juce::StringArray { "precious.txt" });
    EXPECT_EQ ((elsewhere / "precious.txt").loadFileAsString(), "precious");
    EXPECT_EQ (removeLeftoverFolders (temporary.get(), now), 0);
    EXPECT_EQ (removeLeftoverFolders (temporary / "missing", now), 0);
}
} // namespace
