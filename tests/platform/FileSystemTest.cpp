#include "platform/FileSystem.h"
#include "support/RunCommand.h"
#include "support/ScratchFolder.h"
#include "support/ThreadSanitizerSuites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using platform::FileKind;
using platform::FileStep;
using platform::ReadStatus;
using platform::ReplaceStatus;

juce::MemoryBlock bytesOf (const char* text)
{
    return { text, std::strlen (text) };
}

ReplaceStatus replace (const juce::File& target, const char* text)
{
    return platform::replaceFileContent (target, text, std::strlen (text));
}

mode_t modeOf (const juce::File& file)
{
    struct stat info {};
    EXPECT_EQ (::lstat (file.getFullPathName().toRawUTF8(), &info), 0);
    return info.st_mode;
}

void setMode (const juce::File& file, mode_t mode)
{
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), mode), 0);
}

void makeLink (const juce::File& link, const juce::String& target)
{
    ASSERT_EQ (::symlink (target.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
}

class FileSystemTest : public ::testing::Test
{
protected:
    testsupport::ScratchFolder folder;
    juce::File existing = folder / "existing.bin";

    void SetUp() override { ASSERT_TRUE (existing.replaceWithText ("previous content")); }
};

//==============================================================================
TEST_F (FileSystemTest, KindsFollowLinksAndTellDanglingLinksApart)
{
    makeLink (folder / "to-file", existing.getFullPathName());
    makeLink (folder / "to-folder", folder.get().getFullPathName());
    makeLink (folder / "dangling", (folder / "nowhere").getFullPathName());

    EXPECT_EQ (platform::getFileKind (existing), FileKind::regularFile);
    EXPECT_EQ (platform::getFileKind (folder.get()), FileKind::folder);
    EXPECT_EQ (platform::getFileKind (juce::File ("/dev/null")), FileKind::other);
    EXPECT_EQ (platform::getFileKind (folder / "missing"), FileKind::missing);
    EXPECT_EQ (platform::getFileKind (juce::File()), FileKind::missing);
    EXPECT_EQ (platform::getFileKind (folder / "to-file"), FileKind::regularFile);
    EXPECT_EQ (platform::getFileKind (folder / "to-folder"), FileKind::folder);
    EXPECT_EQ (platform::getFileKind (folder / "dangling"), FileKind::other);
}

TEST_F (FileSystemTest, OwnerWriteBitIsReadFromTheMode)
{
    EXPECT_TRUE (platform::isOwnerWritable (existing));
    setMode (existing, 0444);
    EXPECT_FALSE (platform::isOwnerWritable (existing));
    setMode (existing, 0200);
    EXPECT_TRUE (platform::isOwnerWritable (existing));
    EXPECT_FALSE (platform::isOwnerWritable (folder / "missing"));
}

//==============================================================================
TEST_F (FileSystemTest, ReadsWholeFilesUpToTheLimit)
{
    juce::MemoryBlock content;
    const auto length = existing.getSize();

    EXPECT_EQ (platform::readWholeFile (existing, content, (std::size_t) length), ReadStatus::ok);
    EXPECT_EQ (content, bytesOf ("previous content"));

    EXPECT_EQ (platform::readWholeFile (existing, content, (std::size_t) length - 1), ReadStatus::tooLarge);
    EXPECT_TRUE (content.isEmpty());

    const auto empty = folder / "empty";
    ASSERT_TRUE (empty.create());
    EXPECT_EQ (platform::readWholeFile (empty, content, 0), ReadStatus::ok);
    EXPECT_TRUE (content.isEmpty());
}

TEST_F (FileSystemTest, ReadRefusesWhatIsNotARegularFile)
{
    juce::MemoryBlock content;
    EXPECT_EQ (platform::readWholeFile (folder / "missing", content, 100), ReadStatus::missing);
    EXPECT_EQ (platform::readWholeFile (folder.get(), content, 100), ReadStatus::notRegularFile);
    EXPECT_EQ (platform::readWholeFile (juce::File ("/dev/zero"), content, 100), ReadStatus::notRegularFile);
}

TEST_F (FileSystemTest, AnOpenedFileReadsAsItsBytesWhereverItsHolesLie)
{
    // Data, a hole of 1 MiB, data, and a hole to the end: every byte as written, zeros in the holes,
    // read in pieces that start and end anywhere.
    const auto sparse = folder / "sparse.bin";
    const auto fd = ::open (sparse.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE (fd, 0);
    constexpr juce::int64 secondData = 1 << 20, end = 3 << 20;
    ASSERT_EQ (::pwrite (fd, "first", 5, 0), 5);
    ASSERT_EQ (::pwrite (fd, "second", 6, off_t (secondData)), 6);
    ASSERT_EQ (::ftruncate (fd, off_t (end)), 0);
    ::close (fd);

    std::vector<char> expected (size_t (end), 0);
    std::memcpy (expected.data(), "first", 5);
    std::memcpy (expected.data() + secondData, "second", 6);

    std::unique_ptr<platform::ReadOnlyFile> file;
    ASSERT_EQ (platform::openForReading (sparse, uint64_t (end), file), ReadStatus::ok);
    EXPECT_EQ (file->getTotalLength(), end);

    for (const juce::int64 start : { juce::int64 (0), juce::int64 (3), secondData - 2, secondData + 4, end - 1, juce::int64 (1) })
    {
        std::vector<char> piece (70000, 'x');
        ASSERT_TRUE (file->setPosition (start));
        const auto got = file->read (piece.data(), int (piece.size()));
        ASSERT_EQ (got, int (std::min<juce::int64> (juce::int64 (piece.size()), end - start))) << start;
        EXPECT_TRUE (std::equal (piece.begin(), piece.begin() + got, expected.begin() + start)) << start;
        EXPECT_EQ (file->getPosition(), start + got);
    }
    EXPECT_FALSE (file->hasFailed());

    EXPECT_EQ (platform::openForReading (sparse, uint64_t (end) - 1, file), ReadStatus::tooLarge);
    EXPECT_EQ (file, nullptr);
}

TEST_F (FileSystemTest, OpeningNeverWaitsOnAPipeOrADevice)
{
    const auto fifo = folder / "fifo";
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    std::unique_ptr<platform::ReadOnlyFile> file;
    EXPECT_EQ (platform::openForReading (fifo, 100, file), ReadStatus::notRegularFile);
    EXPECT_EQ (platform::openForReading (juce::File ("/dev/zero"), 100, file), ReadStatus::notRegularFile);
    EXPECT_EQ (platform::openForReading (folder / "missing", 100, file), ReadStatus::missing);
    EXPECT_EQ (file, nullptr);
}

TEST_F (FileSystemTest, ReadReportsAFailingStep)
{
    for (const auto step : { FileStep::openForReading, FileStep::read })
    {
        platform::ScopedFileFaultForTesting fault ([step] (FileStep s) { return s == step; });
        juce::MemoryBlock content;
        EXPECT_EQ (platform::readWholeFile (existing, content, 100), ReadStatus::failed);
        EXPECT_TRUE (content.isEmpty());
    }
}

//==============================================================================
TEST_F (FileSystemTest, ReplaceCreatesANewFile)
{
    const auto target = folder / "new.bin";
    ASSERT_EQ (replace (target, "fresh"), ReplaceStatus::replaced);
    EXPECT_EQ (target.loadFileAsString(), "fresh");
    EXPECT_EQ (folder.listNames(), juce::StringArray ({ "existing.bin", "new.bin" }));
}

// The temporary file beside the target must fit the system's 255-byte limit on names also when
// the target's name takes all of it in characters of several bytes.
TEST_F (FileSystemTest, ReplaceWorksForNamesOfTheLongestLength)
{
    const juce::String names[] = {
        juce::String::repeatedString ("a", 255),
        juce::String::repeatedString (juce::CharPointer_UTF8 ("\xe6\x97\xa5"), 85),
        juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 127) + "x",
    };

    for (const auto& name : names)
    {
        ASSERT_EQ (name.getNumBytesAsUTF8(), 255u);
        const auto target = folder / name;
        ASSERT_EQ (replace (target, "fresh"), ReplaceStatus::replaced) << name;
        ASSERT_EQ (replace (target, "again"), ReplaceStatus::replaced) << name;
        EXPECT_EQ (target.loadFileAsString(), "again");
        EXPECT_TRUE (target.deleteFile());
    }

    EXPECT_EQ (folder.listNames(), juce::StringArray ({ "existing.bin" }));
}

TEST_F (FileSystemTest, ReplaceSwapsTheContentAndKeepsThePermissionsAndOwner)
{
    // Only root may give a file away; others keep checking the mode.
    const auto otherOwner = ::geteuid() == 0 ? uid_t (1234) : ::geteuid();
    ASSERT_EQ (::chown (existing.getFullPathName().toRawUTF8(), otherOwner, gid_t (-1)), 0);
    setMode (existing, 0640);
    ASSERT_EQ (platform::replaceFileContent (existing, nullptr, 0), ReplaceStatus::replaced);
    EXPECT_EQ (existing.getSize(), 0);

    ASSERT_EQ (replace (existing, "second"), ReplaceStatus::replaced);
    EXPECT_EQ (existing.loadFileAsString(), "second");
    EXPECT_EQ (modeOf (existing) & 0777, 0640u);

    struct stat info {};
    ASSERT_EQ (::stat (existing.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_uid, otherOwner);
    EXPECT_EQ (folder.listNames(), juce::StringArray ({ "existing.bin" }));
}

TEST_F (FileSystemTest, ReplaceThroughALinkReplacesTheFileItNames)
{
    const auto link = folder / "link.bin";
    makeLink (link, existing.getFullPathName());

    ASSERT_EQ (replace (link, "through the link"), ReplaceStatus::replaced);
    EXPECT_TRUE (S_ISLNK (modeOf (link)));
    EXPECT_EQ (existing.loadFileAsString(), "through the link");
}

TEST_F (FileSystemTest, ReplaceCanReplaceALinkItselfWithoutFollowingIt)
{
    const auto link = folder / "link.bin";
    makeLink (link, existing.getFullPathName());
    const auto dangling = folder / "dangling.bin";
    makeLink (dangling, (folder / "nowhere").getFullPathName());

    ASSERT_EQ (platform::replaceFileContent (link, "new", 3, platform::Links::replaceTheLink), ReplaceStatus::replaced);
    EXPECT_TRUE (S_ISREG (modeOf (link)));
    EXPECT_EQ (link.loadFileAsString(), "new");
    EXPECT_EQ (existing.loadFileAsString(), "previous content");

    ASSERT_EQ (platform::replaceFileContent (dangling, "new", 3, platform::Links::replaceTheLink), ReplaceStatus::replaced);
    EXPECT_TRUE (S_ISREG (modeOf (dangling)));
    EXPECT_FALSE ((folder / "nowhere").exists());
}

// While the content is written, another user must not be able to open the new file, whatever the
// umask: it may be the new content of a private file. Looked at from another process, as another
// user would.
TEST_F (FileSystemTest, TheNewFileIsPrivateWhileItIsWritten)
{
    struct ScopedUmask
    {
        const mode_t previous = ::umask (0);
        ~ScopedUmask() { ::umask (previous); }
    } noMask;

    const auto modesWhileWriting = [this] (const juce::File& target)
    {
        juce::String seen;
        platform::ScopedFileFaultForTesting observe ([&] (FileStep step)
        {
            if (step == FileStep::write && seen.isEmpty())
                testsupport::runCommand ({ "find", folder.get().getFullPathName(), "-name", "*.tmp", "-printf", "%m %s\n" }, seen);
            return false;
        });
        EXPECT_EQ (replace (target, "secret"), ReplaceStatus::replaced);
        return seen;
    };

    setMode (existing, 0644);
    EXPECT_EQ (modesWhileWriting (existing), "600 0\n");
    EXPECT_EQ (modeOf (existing) & 0777, 0644u);
    EXPECT_EQ (existing.loadFileAsString(), "secret");

    // A new file ends with the mode any new file gets.
    EXPECT_EQ (modesWhileWriting (folder / "new.bin"), "600 0\n");
    EXPECT_EQ (modeOf (folder / "new.bin") & 0777, 0666u);
    ::umask (022);
    ASSERT_EQ (replace (folder / "other.bin", "x"), ReplaceStatus::replaced);
    EXPECT_EQ (modeOf (folder / "other.bin") & 0777, 0644u);
}

TEST_F (FileSystemTest, SeveralThreadsReplaceAtOnce)
{
    constexpr int numThreads = 8, numReplaces = 40;
    std::atomic<int> replaced { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([&, t]
        {
            const auto target = folder / ("thread" + juce::String (t) + ".bin");
            for (int i = 0; i < numReplaces; ++i)
                replaced += replace (target, juce::String (i).toRawUTF8()) == ReplaceStatus::replaced ? 1 : 0;
        });

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (replaced, numThreads * numReplaces);
    EXPECT_EQ (folder.listNames().size(), numThreads + 1); // no temporary file left behind
    EXPECT_EQ ((folder / "thread3.bin").loadFileAsString(), juce::String (numReplaces - 1));
}

TEST_F (FileSystemTest, ReplaceRefusesTargetsThatAreNotWritableRegularFiles)
{
    const auto subfolder = folder / "subfolder";
    ASSERT_TRUE (subfolder.createDirectory());
    makeLink (folder / "dangling", (folder / "nowhere").getFullPathName());
    makeLink (folder / "to-device", "/dev/null");

    EXPECT_EQ (replace (subfolder, "x"), ReplaceStatus::targetNotReplaceable);
    EXPECT_TRUE (subfolder.isDirectory());
    EXPECT_EQ (replace (folder / "dangling", "x"), ReplaceStatus::targetNotReplaceable);
    EXPECT_FALSE ((folder / "nowhere").exists());
    EXPECT_EQ (replace (folder / "to-device", "x"), ReplaceStatus::targetNotReplaceable);
    EXPECT_EQ (replace (juce::File ("/dev/null"), "x"), ReplaceStatus::targetNotReplaceable);

    setMode (existing, 0444);
    EXPECT_EQ (replace (existing, "x"), ReplaceStatus::targetNotReplaceable);
    EXPECT_EQ (existing.loadFileAsString(), "previous content");

    EXPECT_EQ (folder.listNames(), juce::StringArray ({ "dangling", "existing.bin", "subfolder", "to-device" }));
}

TEST_F (FileSystemTest, ReplaceInAMissingFolderCannotCreate)
{
    EXPECT_EQ (replace ((folder / "missing").getChildFile ("file.bin"), "x"), ReplaceStatus::cannotCreate);
    EXPECT_EQ (replace (juce::File(), "x"), ReplaceStatus::cannotCreate);
    EXPECT_FALSE ((folder / "missing").exists());
}

TEST_F (FileSystemTest, AFailedReplaceLeavesThePreviousFileAndNoTemporaryFile)
{
    const struct
    {
        FileStep step;
        ReplaceStatus expected;
    } cases[] = {
        { FileStep::createTemporary, ReplaceStatus::cannotCreate },
        { FileStep::write,           ReplaceStatus::cannotWrite },
        { FileStep::keepPermissions, ReplaceStatus::cannotWrite },
        { FileStep::flush,           ReplaceStatus::cannotWrite },
        { FileStep::close,           ReplaceStatus::cannotWrite },
        { FileStep::rename,          ReplaceStatus::cannotWrite },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.step));
        platform::ScopedFileFaultForTesting fault ([&] (FileStep s) { return s == c.step; });

        EXPECT_EQ (replace (existing, "new content"), c.expected);
        EXPECT_EQ (existing.loadFileAsString(), "previous content");

        EXPECT_EQ (replace (folder / "new.bin", "new content"), c.expected);
        EXPECT_FALSE ((folder / "new.bin").exists());

        EXPECT_EQ (folder.listNames(), juce::StringArray ({ "existing.bin" }));
    }
}

//==============================================================================
TEST_F (FileSystemTest, RemoveTakesOnlyWritableRegularFiles)
{
    const auto subfolder = folder / "subfolder";
    const auto link = folder / "link";
    ASSERT_TRUE (subfolder.createDirectory());
    makeLink (link, existing.getFullPathName());

    EXPECT_TRUE (platform::removeFile (folder / "missing"));
    EXPECT_FALSE (platform::removeFile (subfolder));
    EXPECT_FALSE (platform::removeFile (link));

    setMode (existing, 0444);
    EXPECT_FALSE (platform::removeFile (existing));
    setMode (existing, 0644);

    {
        platform::ScopedFileFaultForTesting fault ([] (FileStep s) { return s == FileStep::remove; });
        EXPECT_FALSE (platform::removeFile (existing));
    }

    EXPECT_EQ (folder.listNames(), juce::StringArray ({ "existing.bin", "link", "subfolder" }));
    EXPECT_TRUE (platform::removeFile (existing));
    EXPECT_FALSE (existing.exists());
}

} // namespace

// Several threads replace files at once.
ALSO_UNDER_THREAD_SANITIZER (FileSystemTest);
