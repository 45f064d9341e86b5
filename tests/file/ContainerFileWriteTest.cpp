// Saving never loses the previous file: every step of a write made to fail, and targets that must
// not be replaced.
#include "file/ContainerFiles.h"
#include "file/ContainerTestData.h"
#include "platform/FileSystem.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
using namespace containertest;
using platform::FileStep;

// Before each test, SetUp writes a known text to library.qarnetlib in a scratch folder.
// expectPreviousFileIntact checks that text and also that the folder holds only that one name, so
// a leftover temporary file fails the test.
class ContainerFileWrite : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (target.replaceWithText ("the user's previous file")); }

    void expectPreviousFileIntact (const juce::String& what)
    {
        EXPECT_EQ (target.loadFileAsString(), "the user's previous file") << what;
        EXPECT_EQ (folder.listNames(), juce::StringArray ("library.qarnetlib")) << what << ": something was left behind";
    }

    testsupport::ScratchFolder folder;
    juce::File target = folder / "library.qarnetlib";
};

TEST_F (ContainerFileWrite, AFailureAtAnyStepKeepsThePreviousFile)
{
    // Each step is paired with the code write must return when that step fails: 2 if creating the
    // temporary fails, 3 for every later step.
    const std::pair<FileStep, int> steps[] = {
        { FileStep::createTemporary, 2 }, { FileStep::write, 3 }, { FileStep::keepPermissions, 3 },
        { FileStep::flush, 3 },           { FileStep::close, 3 }, { FileStep::rename, 3 },
    };
    const auto library = variedLibrary();

    for (const auto& [failingStep, expectedCode] : steps)
    {
        // The fault makes only the matching step fail, and only for this pass of the loop, since
        // it is scoped to the loop body.
        platform::ScopedFileFaultForTesting fault ([step = failingStep] (FileStep s) { return s == step; });
        EXPECT_EQ (x58064_file::LibraryFileWriter (library).write (target), expectedCode) << int (failingStep);
        expectPreviousFileIntact ("step " + juce::String (int (failingStep)));
    }

    // No fault is active any more, so the write must succeed and read back equal to the library
    // that was written.
    ASSERT_EQ (x58064_file::LibraryFileWriter (library).write (target), 0);
    x58064_data::LibraryData read;
    ASSERT_EQ (x58064_file::LibraryFileReader (read).read (target), 0);
    EXPECT_EQ (read, library);
}

TEST_F (ContainerFileWrite, ContentBeyondTheFormatFailsWithTheDataCodeBeforeTouchingTheFile)
{
    // 2^31 frames of 2 bytes need 2^32 bytes: one more than a ZIP size field holds. Nothing that
    // large may be allocated on the way to the refusal.
    x58064_data::SampleData huge;
    huge.information.setLength (0x80000000u);
    EXPECT_EQ (x58064_file::SampleFileWriter (huge).write (target), 3);
    expectPreviousFileIntact ("a sample too large");

    juce::MemoryBlock archive;
    // The in-memory writer must refuse with the same code and leave the block empty.
    EXPECT_EQ (x58064_file::SampleFileWriter (huge).writeToMemory (archive), 3);
    EXPECT_TRUE (archive.isEmpty());

    // More entries than the end record can count (limits lowered for the test).
    file::MemoryBasedZipBuilder::Limits limits;
    // With at most three entries allowed, one program and one sample are too many. With five
    // allowed, the justEnough writer below succeeds with the same content.
    limits.maxEntries = 3;
    x58064_file::ZipLibraryFileWriter tooMany (limits);
    tooMany.addProgram (variedProgram (1));
    tooMany.addSample (variedSample (4, 1));
    EXPECT_EQ (tooMany.writeToFile (target), 3);
    expectPreviousFileIntact ("too many entries");

    // Offsets beyond a size field, found only part way through the archive: no partial archive.
    file::MemoryBasedZipBuilder::Limits smallFields;
    // Field values are capped at 9000. The existing comment says the excess appears only part way
    // through; the writer must still return 3 and leave the block empty.
    smallFields.maxFieldValue = 9000;
    x58064_file::ZipLibraryFileWriter offsetsTooLarge (smallFields);

    for (int i = 0; i < 3; ++i)
        offsetsTooLarge.addSample (variedSample (4000, i + 1));

    EXPECT_EQ (offsetsTooLarge.writeToMemory (archive), 3);
    EXPECT_TRUE (archive.isEmpty());

    limits.maxEntries = 5;
    x58064_file::ZipLibraryFileWriter justEnough (limits);
    justEnough.addProgram (variedProgram (1));
    justEnough.addSample (variedSample (4, 1));
    EXPECT_EQ (justEnough.writeToFile (target), 0);
}

TEST_F (ContainerFileWrite, TargetsThatAreNotWritableRegularFilesAreLeftAlone)
{
    const auto program = variedProgram (1);

    // A read-only target gives 1. Write permission is restored afterwards so the later checks and
    // the folder's cleanup can work.
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0444), 0);
    EXPECT_EQ (x58064_file::ProgramFileWriter (program).write (target), 1);
    expectPreviousFileIntact ("a read-only file");
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0644), 0);

    const auto subfolder = folder / "a folder.qarnetpatt";
    ASSERT_TRUE (subfolder.createDirectory());
    // A folder as target gives 1 and is still a folder afterwards.
    EXPECT_EQ (x58064_file::ProgramFileWriter (program).write (subfolder), 1);
    EXPECT_TRUE (subfolder.isDirectory());

    const auto pipe = folder / "pipe.qarnetpatt";
    // A FIFO and /dev/null are not regular files, so both give 1.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_EQ (x58064_file::ProgramFileWriter (program).write (pipe), 1);
    EXPECT_EQ (x58064_file::ProgramFileWriter (program).write (juce::File ("/dev/null")), 1);

    // A target whose parent folder is missing, and an empty File, both give 2, the code for
    // failing to create the temporary.
    EXPECT_EQ (x58064_file::ProgramFileWriter (program).write ((folder / "missing folder").getChildFile ("p.qarnetpatt")), 2);
    EXPECT_EQ (x58064_file::ProgramFileWriter (program).write (juce::File()), 2);

    // None of the refused writes left anything new in the folder.
    EXPECT_EQ (folder.listNames(), juce::StringArray ("a folder.qarnetpatt", "library.qarnetlib", "pipe.qarnetpatt"));
    EXPECT_EQ (target.loadFileAsString(), "the user's previous file");
}

TEST_F (ContainerFileWrite, AReplacedFileKeepsItsPermissions)
{
    // After the target is replaced, its mode must still be 0600.
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (x58064_file::SampleFileWriter (variedSample (10, 1)).write (target), 0);

    struct stat info {};
    ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0600u);
}
} // namespace
