/*
 * Exercises the platform file layer against a real scratch folder: how it classifies paths, reads
 * whole files or opens them for reading, replaces content, creates files only under a free name,
 * and removes files. The ScopedFileFaultForTesting callback sees each FileStep as the operation
 * reaches it; a test either makes that step fail (by returning true, or an errno with FailingWith)
 * or acts there as another program would and returns false or 0 to let the step go on. Every test
 * starts from the fixture's folder holding existing.bin, and many end by listing the folder to
 * show that no temporary file or claim was left behind.
 */
#include "platform/FileSystem.h"
#include "support/RunCommand.h"
#include "support/ScratchFolder.h"
#include "support/ThreadSanitizerSuites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using platform::FileKind;
using platform::FileStep;
using platform::ReadStatus;
using platform::ReplaceStatus;

// The length comes from strlen, so the block holds the text without its terminating zero, matching
// what replaceWithText wrote.
juce::MemoryBlock bytesOf (const char* text)
{
    return { text, std::strlen (text) };
}

// Passes the text's length without the zero byte, so the replaced file holds exactly the
// characters given.
ReplaceStatus replace (const juce::File& target, const char* text)
{
    return platform::replaceFileContent (target, text, std::strlen (text));
}

// lstat does not follow a link, so for a link this yields the link's own mode; the S_ISLNK and
// S_ISREG checks rely on that. A failing lstat is recorded and a zero mode is returned.
mode_t modeOf (const juce::File& file)
{
    struct stat info {};
    EXPECT_EQ (::lstat (file.getFullPathName().toRawUTF8(), &info), 0);
    return info.st_mode;
}

// ASSERT inside a void helper ends only this helper, not the calling test.
void setMode (const juce::File& file, mode_t mode)
{
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), mode), 0);
}

// symlink takes the target first and the link's path second; the target need not exist, which the
// dangling links rely on.
void makeLink (const juce::File& link, const juce::String& target)
{
    ASSERT_EQ (::symlink (target.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
}

// Each test gets its own scratch folder that already holds existing.bin with the text "previous
// content"; SetUp stops the test if that file cannot be written.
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
    // /dev/null is a character device, so it is neither a file nor a folder but other.
    EXPECT_EQ (platform::getFileKind (juce::File ("/dev/null")), FileKind::other);
    EXPECT_EQ (platform::getFileKind (folder / "missing"), FileKind::missing);
    // A default juce::File has an empty path and counts as missing.
    EXPECT_EQ (platform::getFileKind (juce::File()), FileKind::missing);
    EXPECT_EQ (platform::getFileKind (folder / "to-file"), FileKind::regularFile);
    EXPECT_EQ (platform::getFileKind (folder / "to-folder"), FileKind::folder);
    // A dangling link is reported as other, not missing, so a caller can tell a broken link from a
    // free name.
    EXPECT_EQ (platform::getFileKind (folder / "dangling"), FileKind::other);
}

// Writability comes from the owner's write bit alone: 0200 has no read bit at all and still counts
// as writable, and a missing file counts as not writable.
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

    // With the limit equal to the file's 16 bytes, the read succeeds.
    EXPECT_EQ (platform::readWholeFile (existing, content, (std::size_t) length), ReadStatus::ok);
    EXPECT_EQ (content, bytesOf ("previous content"));

    // One byte below the length is refused as tooLarge, and content is cleared rather than left
    // holding the earlier read.
    EXPECT_EQ (platform::readWholeFile (existing, content, (std::size_t) length - 1), ReadStatus::tooLarge);
    EXPECT_TRUE (content.isEmpty());

    const auto empty = folder / "empty";
    ASSERT_TRUE (empty.create());
    // An empty file read with a limit of zero is ok, not tooLarge.
    EXPECT_EQ (platform::readWholeFile (empty, content, 0), ReadStatus::ok);
    EXPECT_TRUE (content.isEmpty());
}

TEST_F (FileSystemTest, ReadRefusesWhatIsNotARegularFile)
{
    juce::MemoryBlock content;
    EXPECT_EQ (platform::readWholeFile (folder / "missing", content, 100), ReadStatus::missing);
    EXPECT_EQ (platform::readWholeFile (folder.get(), content, 100), ReadStatus::notRegularFile);
    // /dev/zero never ends, so a whole-file read of it could not finish; it is refused by kind
    // before any reading.
    EXPECT_EQ (platform::readWholeFile (juce::File ("/dev/zero"), content, 100), ReadStatus::notRegularFile);
}

TEST_F (FileSystemTest, AnOpenedFileReadsAsItsBytesWhereverItsHolesLie)
{
    // Data, a hole of 1 MiB, data, and a hole to the end: every byte as written, zeros in the holes,
    // read in pieces that start and end anywhere.
    const auto sparse = folder / "sparse.bin";
    const auto fd = ::open (sparse.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE (fd, 0);
    // 1 << 20 is 1 MiB, where the second data starts; 3 << 20 is 3 MiB, the length set by
    // ftruncate, so from byte 1048582 to the end is hole.
    constexpr juce::int64 secondData = 1 << 20, end = 3 << 20;
    ASSERT_EQ (::pwrite (fd, "first", 5, 0), 5);
    ASSERT_EQ (::pwrite (fd, "second", 6, off_t (secondData)), 6);
    ASSERT_EQ (::ftruncate (fd, off_t (end)), 0);
    ::close (fd);

    // The reference image is all zeros with the two words copied in, which is what every hole must
    // read as.
    std::vector<char> expected (size_t (end), 0);
    std::memcpy (expected.data(), "first", 5);
    std::memcpy (expected.data() + secondData, "second", 6);

    std::unique_ptr<platform::ReadOnlyFile> file;
    ASSERT_EQ (platform::openForReading (sparse, uint64_t (end), file), ReadStatus::ok);
    EXPECT_EQ (file->getTotalLength(), end);

    // The starts cover the file's beginning, inside the first data, two bytes before the second
    // data so a read crosses from hole into data, just after it, the last byte, and then back near
    // the start to show the position can move backwards.
    for (const juce::int64 start : { juce::int64 (0), juce::int64 (3), secondData - 2, secondData + 4, end - 1, juce::int64 (1) })
    {
        // Filled with 'x' so bytes the read did not set cannot pass for zeros from a hole.
        std::vector<char> piece (70000, 'x');
        ASSERT_TRUE (file->setPosition (start));
        const auto got = file->read (piece.data(), int (piece.size()));
        // Each read of 70000 bytes returns all of them unless the end is nearer; from end - 1 it
        // returns exactly 1.
        ASSERT_EQ (got, int (std::min<juce::int64> (juce::int64 (piece.size()), end - start))) << start;
        EXPECT_TRUE (std::equal (piece.begin(), piece.begin() + got, expected.begin() + start)) << start;
        EXPECT_EQ (file->getPosition(), start + got);
    }
    // Reading up to the very end does not count as a failure.
    EXPECT_FALSE (file->hasFailed());

    // One byte under the length is refused, and the previous ReadOnlyFile in file is reset to
    // null.
    EXPECT_EQ (platform::openForReading (sparse, uint64_t (end) - 1, file), ReadStatus::tooLarge);
    EXPECT_EQ (file, nullptr);
}

// Opening a fifo for reading with no writer would block, so this test only finishes if the fifo is
// refused without being opened.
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

TEST_F (FileSystemTest, WhatIsNoRegularFileIsRefusedWithoutBeingOpened)
{
    // Opening a device can act on it (a terminal raises its lines, a tape rewinds when closed);
    // the system reports every opening of a pipe, as of a device, to a watch on it.
    const auto fifo = folder / "fifo";
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    makeLink (folder / "to-fifo", fifo.getFullPathName());

    // Non-blocking, so opensSeen returns 0 at once when there is nothing to report.
    const auto watch = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE (watch, 0);
    ASSERT_GE (::inotify_add_watch (watch, fifo.getFullPathName().toRawUTF8(), IN_OPEN), 0);
    const auto opensSeen = [watch]
    {
        char events[4096];
        const auto got = ::read (watch, events, sizeof (events));
        // Events on a watched file itself carry no name, so each takes exactly sizeof
        // (inotify_event) and the byte count divides into the number of openings.
        return got > 0 ? got / juce::int64 (sizeof (inotify_event)) : 0;
    };

    std::unique_ptr<platform::ReadOnlyFile> file;
    juce::MemoryBlock content;
    EXPECT_EQ (platform::openForReading (fifo, 100, file), ReadStatus::notRegularFile);
    // A link to the fifo is refused in the same way, without the fifo being opened through it.
    EXPECT_EQ (platform::openForReading (folder / "to-fifo", 100, file), ReadStatus::notRegularFile);
    EXPECT_EQ (platform::readWholeFile (fifo, content, 100), ReadStatus::notRegularFile);
    EXPECT_EQ (opensSeen(), 0);

    // The watch does see an opening.
    const auto descriptor = ::open (fifo.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE (descriptor, 0);
    ::close (descriptor);
    // O_NONBLOCK lets this open of the fifo succeed without a writer, and the watch reports
    // exactly that one opening.
    EXPECT_EQ (opensSeen(), 1);
    ::close (watch);
}

TEST_F (FileSystemTest, AnOpenedFileIsReadWithoutTheNonBlockingFlag)
{
    std::unique_ptr<platform::ReadOnlyFile> file;
    ASSERT_EQ (platform::openForReading (existing, 100, file), ReadStatus::ok);

    // The open descriptor of the file (the same file on disk), and its flags as the system reports
    // them.
    struct stat wanted {};
    ASSERT_EQ (::stat (existing.getFullPathName().toRawUTF8(), &wanted), 0);
    int descriptors = 0;
    // Each entry in /proc/self/fd is a link to whatever that descriptor has open; links are not
    // followed while listing, but stat below follows them.
    for (const auto& entry : juce::File ("/proc/self/fd").findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                                           juce::File::FollowSymlinks::no))
    {
        struct stat info {};
        // A descriptor is the file's only if device and inode match, so other open descriptors of
        // the process are skipped.
        if (::stat (entry.getFullPathName().toRawUTF8(), &info) != 0 || info.st_dev != wanted.st_dev || info.st_ino != wanted.st_ino)
            continue;

        ++descriptors;
        const auto fdinfo = juce::File ("/proc/self/fdinfo").getChildFile (entry.getFileName()).loadFileAsString();
        // The flags line of fdinfo is in octal, hence base 8 in strtol below.
        const auto flags = fdinfo.fromFirstOccurrenceOf ("flags:", false, false).trim().upToFirstOccurrenceOf ("\n", false, false);
        EXPECT_EQ (std::strtol (flags.toRawUTF8(), nullptr, 8) & O_NONBLOCK, 0) << flags;
    }
    // Exactly one descriptor, the ReadOnlyFile's, has the file open.
    EXPECT_EQ (descriptors, 1);
}

TEST_F (FileSystemTest, AFileThatShrinksAfterItWasOpenedReadsShort)
{
    // 1 MiB, or 64 KiB of data and a hole up to 1 MiB; opened, partly read, then cut short by
    // another program. What lies past the new end is the end of the file, never zeros.
    constexpr juce::int64 length = 1 << 20, sparseData = 1 << 16;
    // Each case writes either the whole 1 MiB or 64 KiB of data followed by a hole, reads
    // readFirst bytes, cuts the file to shrinkTo bytes, then reads on.
    const struct
    {
        const char* what;
        bool sparse;
        juce::int64 readFirst, shrinkTo;
    } cases[] = {
        { "to 100 bytes before the first read", false, 0, 100 },
        { "to nothing before the first read", false, 0, 0 },
        { "to nothing after 4 KiB", false, 4096, 0 },
        { "to 100 bytes after 4 KiB", false, 4096, 100 },
        { "by half after a quarter", false, length / 4, length / 2 },
        { "sparse, to 100 bytes before the first read", true, 0, 100 },
        { "sparse, into the hole", true, sparseData + 1000, length / 2 },
        { "sparse, to nothing in the hole", true, sparseData + 1000, 0 },
        { "sparse, to the data's end in the hole", true, sparseData + 1000, sparseData },
    };

    const auto shrinking = folder / "shrinking.bin";
    std::vector<char> expected (size_t (length), 0);
    // Byte values run from 1 to 251 and are never zero, so zeros from a hole cannot pass for data.
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = char (1 + i % 251);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto written = c.sparse ? sparseData : length;
        // For a sparse case the reference is zero from 64 KiB on, matching the hole ftruncate
        // leaves.
        std::fill (expected.begin() + written, expected.end(), 0);
        const auto fd = ::open (shrinking.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE (fd, 0);
        ASSERT_EQ (::pwrite (fd, expected.data(), size_t (written), 0), written);
        ASSERT_EQ (::ftruncate (fd, off_t (length)), 0);
        ::close (fd);

        std::unique_ptr<platform::ReadOnlyFile> file;
        ASSERT_EQ (platform::openForReading (shrinking, uint64_t (length), file), ReadStatus::ok);
        std::vector<char> read (size_t (length), 'x');
        // The first read happens before the file is cut; with readFirst 0 it reads nothing.
        ASSERT_EQ (file->read (read.data(), int (c.readFirst)), int (c.readFirst));

        ASSERT_EQ (::truncate (shrinking.getFullPathName().toRawUTF8(), off_t (c.shrinkTo)), 0);
        const auto rest = file->read (read.data() + c.readFirst, int (length - c.readFirst));

        // Bytes already read stay read: for readFirst 4096 and shrinkTo 100 the end is 4096 and
        // the rest is 0; for the sparse case cut into the hole, readFirst 66536 and shrinkTo
        // 524288 give an end of 524288, zeros past 64 KiB included.
        const auto end = std::max (c.readFirst, c.shrinkTo);
        EXPECT_EQ (c.readFirst + rest, end);
        EXPECT_TRUE (std::equal (read.begin(), read.begin() + end, expected.begin()));
        EXPECT_FALSE (file->hasFailed());
        EXPECT_TRUE (file->isExhausted()); // a reader that reads until then ends
        // Once exhausted, a further read returns nothing.
        EXPECT_EQ (file->read (read.data(), 1), 0);

        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = char (1 + i % 251);
    }

    // The whole file read while it shrinks: what is left, and no failure.
    const auto fd = ::open (shrinking.getFullPathName().toRawUTF8(), O_WRONLY | O_TRUNC);
    ASSERT_GE (fd, 0);
    ASSERT_EQ (::pwrite (fd, expected.data(), size_t (length), 0), length);
    ::close (fd);

    bool cut = false;
    // Returning false lets every step go on; std::exchange makes the cut happen on the first read
    // step only.
    platform::ScopedFileFaultForTesting shrinkOnFirstRead ([&] (FileStep step)
    {
        if (step == FileStep::read && ! std::exchange (cut, true))
        {
            EXPECT_EQ (::truncate (shrinking.getFullPathName().toRawUTF8(), 100), 0);
        }
        return false;
    });
    juce::MemoryBlock content;
    EXPECT_EQ (platform::readWholeFile (shrinking, content, size_t (length)), ReadStatus::ok);
    // The whole-file read returns just the 100 bytes left, with status ok.
    EXPECT_EQ (content, juce::MemoryBlock (expected.data(), 100));
}

TEST_F (FileSystemTest, ReadReportsAFailingStep)
{
    for (const auto step : { FileStep::openForReading, FileStep::read })
    {
        // Returning true for one step makes that step fail; whether the open or the read fails,
        // the result is failed and content stays empty.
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
    // Each name is 255 bytes in UTF-8, as the assertion below checks: 255 single bytes, 85 repeats
    // of a three-byte sequence, or 127 repeats of a two-byte sequence plus one more byte.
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
        // The second replace goes over a file that already exists under the longest name.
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
    // A null buffer of length zero gives an empty file.
    ASSERT_EQ (platform::replaceFileContent (existing, nullptr, 0), ReplaceStatus::replaced);
    EXPECT_EQ (existing.getSize(), 0);

    ASSERT_EQ (replace (existing, "second"), ReplaceStatus::replaced);
    EXPECT_EQ (existing.loadFileAsString(), "second");
    // The mode set before the first replace survives both replaces.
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
    // The link is still a link after the replace, and the new content landed in the file it names.
    EXPECT_TRUE (S_ISLNK (modeOf (link)));
    EXPECT_EQ (existing.loadFileAsString(), "through the link");
}

TEST_F (FileSystemTest, ReplaceCanReplaceALinkItselfWithoutFollowingIt)
{
    const auto link = folder / "link.bin";
    makeLink (link, existing.getFullPathName());
    const auto dangling = folder / "dangling.bin";
    makeLink (dangling, (folder / "nowhere").getFullPathName());

    // With replaceTheLink the link's own name gets a regular file, and the file it pointed to
    // keeps its content.
    ASSERT_EQ (platform::replaceFileContent (link, "new", 3, platform::Links::replaceTheLink), ReplaceStatus::replaced);
    EXPECT_TRUE (S_ISREG (modeOf (link)));
    EXPECT_EQ (link.loadFileAsString(), "new");
    EXPECT_EQ (existing.loadFileAsString(), "previous content");

    ASSERT_EQ (platform::replaceFileContent (dangling, "new", 3, platform::Links::replaceTheLink), ReplaceStatus::replaced);
    EXPECT_TRUE (S_ISREG (modeOf (dangling)));
    // A dangling link is replaced too, and the missing file it named is not created.
    EXPECT_FALSE ((folder / "nowhere").exists());
}

// While the content is written, another user must not be able to open the new file, whatever the
// umask: it may be the new content of a private file. Looked at from another process, as another
// user would.
TEST_F (FileSystemTest, TheNewFileIsPrivateWhileItIsWritten)
{
    struct ScopedUmask
    {
        // umask returns the mask it replaces; the destructor puts that mask back even if an
        // assertion ends the test early.
        const mode_t previous = ::umask (0);
        ~ScopedUmask() { ::umask (previous); }
    } noMask;

    const auto modesWhileWriting = [this] (const juce::File& target)
    {
        juce::String seen;
        platform::ScopedFileFaultForTesting observe ([&] (FileStep step)
        {
            // At the first write, find lists the temporary file with mode and size; "600 0" means
            // it was already private before any content was in it.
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
    // With a umask of 0 a new file ends at 0666, and with 022 at 0644, as a file made by any other
    // means would.
    EXPECT_EQ (modeOf (folder / "new.bin") & 0777, 0666u);
    ::umask (022);
    ASSERT_EQ (replace (folder / "other.bin", "x"), ReplaceStatus::replaced);
    EXPECT_EQ (modeOf (folder / "other.bin") & 0777, 0644u);
}

TEST_F (FileSystemTest, SeveralThreadsReplaceAtOnce)
{
    // 8 threads each replace their own file 40 times, so 320 replaces must all succeed.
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
    // 9 names: existing.bin and one file per thread.
    EXPECT_EQ (folder.listNames().size(), numThreads + 1); // no temporary file left behind
    // The last content each thread writes is its final loop index, 39.
    EXPECT_EQ ((folder / "thread3.bin").loadFileAsString(), juce::String (numReplaces - 1));
}

TEST_F (FileSystemTest, ReplaceRefusesTargetsThatAreNotWritableRegularFiles)
{
    const auto subfolder = folder / "subfolder";
    ASSERT_TRUE (subfolder.createDirectory());
    makeLink (folder / "dangling", (folder / "nowhere").getFullPathName());
    makeLink (folder / "to-device", "/dev/null");

    // A folder, a dangling link, a link to a device and a device are all refused, and none of them
    // is changed or created.
    EXPECT_EQ (replace (subfolder, "x"), ReplaceStatus::targetNotReplaceable);
    EXPECT_TRUE (subfolder.isDirectory());
    EXPECT_EQ (replace (folder / "dangling", "x"), ReplaceStatus::targetNotReplaceable);
    EXPECT_FALSE ((folder / "nowhere").exists());
    EXPECT_EQ (replace (folder / "to-device", "x"), ReplaceStatus::targetNotReplaceable);
    EXPECT_EQ (replace (juce::File ("/dev/null"), "x"), ReplaceStatus::targetNotReplaceable);

    setMode (existing, 0444);
    // A read-only file is refused although the folder itself is writable, and its content stays.
    EXPECT_EQ (replace (existing, "x"), ReplaceStatus::targetNotReplaceable);
    EXPECT_EQ (existing.loadFileAsString(), "previous content");

    EXPECT_EQ (folder.listNames(), juce::StringArray ({ "dangling", "existing.bin", "subfolder", "to-device" }));
}

TEST_F (FileSystemTest, ReplaceInAMissingFolderCannotCreate)
{
    // Neither a file in a missing folder nor an empty path can be created, and the missing folder
    // is not made on the way.
    EXPECT_EQ (replace ((folder / "missing").getChildFile ("file.bin"), "x"), ReplaceStatus::cannotCreate);
    EXPECT_EQ (replace (juce::File(), "x"), ReplaceStatus::cannotCreate);
    EXPECT_FALSE ((folder / "missing").exists());
}

TEST_F (FileSystemTest, AFailedReplaceLeavesThePreviousFileAndNoTemporaryFile)
{
    // A failure while the temporary file is created reports cannotCreate; a failure at any later
    // step reports cannotWrite.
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

        // After each failure the old content stays, a new target never appears, and no temporary
        // file is left.
        EXPECT_EQ (replace (existing, "new content"), c.expected);
        EXPECT_EQ (existing.loadFileAsString(), "previous content");

        EXPECT_EQ (replace (folder / "new.bin", "new content"), c.expected);
        EXPECT_FALSE ((folder / "new.bin").exists());

        EXPECT_EQ (folder.listNames(), juce::StringArray ({ "existing.bin" }));
    }
}

//==============================================================================
TEST_F (FileSystemTest, CreateTakesOnlyAFreeName)
{
    const auto create = [] (const juce::File& target, const char* text)
    { return platform::createFileWithContent (target, text, std::strlen (text)); };
    using platform::CreateStatus;

    EXPECT_EQ (create (folder / "new.bin", "new content"), CreateStatus::created);
    EXPECT_EQ ((folder / "new.bin").loadFileAsString(), "new content");

    makeLink (folder / "dangling", (folder / "nowhere").getFullPathName());
    // An existing file and a dangling link both count as a taken name; the link's missing target
    // is not created.
    EXPECT_EQ (create (existing, "new content"), CreateStatus::nameTaken);
    EXPECT_EQ (create (folder / "dangling", "new content"), CreateStatus::nameTaken);
    EXPECT_EQ (create ((folder / "missing").getChildFile ("file.bin"), "x"), CreateStatus::cannotCreate);
    EXPECT_EQ (existing.loadFileAsString(), "previous content");
    EXPECT_FALSE ((folder / "nowhere").exists());

    // A file that takes the name after it was looked at, just before the new one would go there,
    // stays as it is.
    const auto contested = folder / "contested.bin";
    {
        platform::ScopedFileFaultForTesting otherProgram ([&] (FileStep step)
        {
            // Acts once, at the rename, after the name was seen free: the file put there stays and
            // the create reports nameTaken.
            if (step == FileStep::rename && ! contested.exists())
            {
                EXPECT_TRUE (contested.replaceWithText ("came first"));
            }
            return false;
        });
        EXPECT_EQ (create (contested, "new content"), CreateStatus::nameTaken);
    }
    EXPECT_EQ (contested.loadFileAsString(), "came first");

    // A failing write, flush or rename reports cannotWrite.
    for (const auto step : { FileStep::write, FileStep::flush, FileStep::rename })
    {
        platform::ScopedFileFaultForTesting fault ([step] (FileStep s) { return s == step; });
        EXPECT_EQ (create (folder / "failed.bin", "x"), CreateStatus::cannotWrite);
    }

    // Nothing but what was asked for: no temporary file stays.
    EXPECT_EQ (folder.listNames(), juce::StringArray ({ "contested.bin", "dangling", "existing.bin", "new.bin" }));
}

// A file system that can neither rename onto a free name only nor make hard links (sshfs and
// other FUSE file systems): the name is claimed by an empty file made exclusively, and the new file
// renamed onto it.
TEST_F (FileSystemTest, CreateWithoutExclusiveRenameOrLinksClaimsTheNameFirst)
{
    using platform::CreateStatus;
    using Fault = platform::ScopedFileFaultForTesting;
    const auto create = [] (const juce::File& target, const char* text)
    { return platform::createFileWithContent (target, text, std::strlen (text)); };

    ASSERT_EQ (create (folder / "usual.bin", "usual"), CreateStatus::created);
    const auto usualMode = modeOf (folder / "usual.bin");

    // How such file systems refuse: renameat2's flag with EINVAL (ENOSYS without renameat2 at
    // all), link with ENOSYS (sshfs), EPERM (FAT, the kernel's answer for FUSE) or EOPNOTSUPP.
    const std::pair<int, int> refusals[] = { { EINVAL, ENOSYS }, { EINVAL, EPERM }, { ENOSYS, EOPNOTSUPP } };
    juce::StringArray expectedNames { "existing.bin", "usual.bin" };

    for (const auto& [renameError, linkError] : refusals)
    {
        SCOPED_TRACE (std::to_string (renameError) + " " + std::to_string (linkError));
        const auto target = folder / ("new-" + juce::String (linkError) + ".bin");
        // In C++17 a structured binding cannot be captured by a lambda, so the two errors are
        // copied in by init-captures; returning 0 lets a step succeed.
        Fault fault (Fault::FailingWith {}, [&, renameError = renameError, linkError = linkError] (FileStep step)
                     { return step == FileStep::renameWithoutReplacing ? renameError : step == FileStep::link ? linkError : 0; });

        EXPECT_EQ (create (target, "new content"), CreateStatus::created);
        EXPECT_EQ (target.loadFileAsString(), "new content");
        // The created file gets the same mode as one made the usual way, not that of the empty
        // file that claimed the name.
        EXPECT_EQ (modeOf (target), usualMode); // not the claim's
        EXPECT_EQ (create (existing, "x"), CreateStatus::nameTaken);
        expectedNames.add (target.getFileName());
    }

    EXPECT_EQ (existing.loadFileAsString(), "previous content");
    // Sorted case-sensitively so the list can be compared with the folder's names.
    expectedNames.sort (false);
    EXPECT_EQ (folder.listNames(), expectedNames); // no temporary file, no claim left

    // Another program at the name around the claim, and failures on the way: what it put there
    // stays, and nothing else is left.
    const auto target = folder / "contested.bin";
    // replaceIt puts a file of the other program's own at the name; writeIntoIt appends to the
    // file already there, which at renameOntoClaim is the claim.
    const auto replaceIt = [&] { EXPECT_TRUE (target.replaceWithText ("theirs")); }; // a file of its own
    const auto writeIntoIt = [&] { EXPECT_TRUE (target.appendText ("theirs")); };    // into the claimed one
    const struct
    {
        const char* what;
        FileStep step;                   // where the other program acts, or the step fails
        std::function<void()> otherProgram;
        int error;                       // of that step, or 0
        CreateStatus expected;
        // Whether the other program's "theirs" must still be at the target afterwards; otherwise
        // the name must be free again.
        bool theirsStays;
    } cases[] = {
        { "taken just before the claim", FileStep::claimName, replaceIt, 0, CreateStatus::nameTaken, true },
        { "claimed name replaced", FileStep::renameOntoClaim, replaceIt, 0, CreateStatus::nameTaken, true },
        { "claimed file written into", FileStep::renameOntoClaim, writeIntoIt, 0, CreateStatus::nameTaken, true },
        { "rename onto the claim fails", FileStep::renameOntoClaim, nullptr, EIO, CreateStatus::cannotWrite, false },
        { "rename fails, claimed name replaced", FileStep::renameOntoClaim, replaceIt, EIO, CreateStatus::cannotWrite, true },
        { "claim fails", FileStep::claimName, nullptr, EIO, CreateStatus::cannotWrite, false },
        { "link fails for another reason", FileStep::link, nullptr, EIO, CreateStatus::cannotWrite, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        {
            // Scoped so the fault ends before the folder is checked and the target deleted.
            Fault fault (Fault::FailingWith {}, [&] (FileStep step)
            {
                if (step == c.step)
                {
                    if (c.otherProgram != nullptr)
                        c.otherProgram();
                    return c.error;
                }
                // Every other step refuses exclusive rename and link as sshfs does, so the create
                // goes through the claim.
                return step == FileStep::renameWithoutReplacing ? EINVAL : step == FileStep::link ? ENOSYS : 0;
            });
            EXPECT_EQ (create (target, "new content"), c.expected);
        }

        if (c.theirsStays)
            EXPECT_EQ (target.loadFileAsString(), "theirs");
        else
            EXPECT_FALSE (target.exists());

        auto names = expectedNames;
        if (c.theirsStays)
            names.add (target.getFileName());
        names.sort (false);
        EXPECT_EQ (folder.listNames(), names);
        // The result is ignored, since in several cases there is nothing to delete.
        target.deleteFile();
    }
}

//==============================================================================
TEST_F (FileSystemTest, RemoveTakesOnlyWritableRegularFiles)
{
    const auto subfolder = folder / "subfolder";
    const auto link = folder / "link";
    ASSERT_TRUE (subfolder.createDirectory());
    makeLink (link, existing.getFullPathName());

    // A missing file counts as removed and returns true.
    EXPECT_TRUE (platform::removeFile (folder / "missing"));
    EXPECT_FALSE (platform::removeFile (subfolder));
    // A link is not removed even though it names a writable regular file.
    EXPECT_FALSE (platform::removeFile (link));

    setMode (existing, 0444);
    // A read-only file is refused, and the mode is put back so the later remove can succeed.
    EXPECT_FALSE (platform::removeFile (existing));
    setMode (existing, 0644);

    {
        // A failing remove step returns false and leaves the file.
        platform::ScopedFileFaultForTesting fault ([] (FileStep s) { return s == FileStep::remove; });
        EXPECT_FALSE (platform::removeFile (existing));
    }

    // Every refusal above left the folder as it was.
    EXPECT_EQ (folder.listNames(), juce::StringArray ({ "existing.bin", "link", "subfolder" }));
    EXPECT_TRUE (platform::removeFile (existing));
    EXPECT_FALSE (existing.exists());
}

} // namespace

// Several threads replace files at once.
ALSO_UNDER_THREAD_SANITIZER (FileSystemTest);
