/*
 * Builds zip archives in memory, by hand through the ziptest helpers or with
 * MemoryBasedZipBuilder, and checks what MemoryBasedZipUncompressor makes of them: how many
 * entries it lists, what readEntry and readAllEntries return, and which bytes getEntryData then
 * yields. An entry is listed from the directory when the uncompressor is made, but hasEntry and
 * getEntryData see it only after it has been read. The hostile-field cases patch single fields of
 * helloArchive at fixed offsets, so they depend on that one archive's layout. The size-limit cases
 * deflate long runs of zeros in pieces, so no test holds a whole entry in memory.
 */
#include "file/MemoryBasedZipBuilder.h"
#include "file/MemoryBasedZipUncompressor.h"
#include "file/ZipTestBytes.h"
#include "platform/FileSystem.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{

using file::MemoryBasedZipUncompressor;
using Result = MemoryBasedZipUncompressor::EntryResult;
using namespace ziptest;

// Uses the pointer-and-size constructor, which most tests need; the constructor taking a File is
// tested on its own further down.
MemoryBasedZipUncompressor uncompressorOf (const Bytes& archive)
{
    return MemoryBasedZipUncompressor (archive.data(), archive.size());
}

// Gives the data as a Bytes vector so EXPECT_EQ compares byte by byte; an entry that is missing or
// failed to read gives an empty vector, which the hostile-field cases rely on.
Bytes entryBytes (const MemoryBasedZipUncompressor& zip, const juce::String& name)
{
    return toBytes (zip.getEntryData (name));
}

/** "a.txt" holding "hello": local header at 0, central record at 42, end record at 93, 115 bytes. */
const Bytes helloArchive = handArchive ({ HandEntry::deflated ("a.txt", ascii ("hello")) });

// The patch offsets below are these two plus a field offset. 93 - 42 = 51, the 46 fixed bytes of a
// central record plus the 5-byte name; 115 - 93 = 22, an end record with no comment.
constexpr std::size_t centralRecord = 42, endRecord = 93;

/** Several entries of the kinds a library holds. */
const std::vector<std::pair<juce::String, Bytes>>& libraryLikeEntries()
{
    // Built once and shared, so building the archive and checking it read the same bytes.
    static const std::vector<std::pair<juce::String, Bytes>> entries = []
    {
        Bytes audio (200000);
        juce::Random random (3);

        for (std::size_t i = 0; i < audio.size(); ++i)
            audio[i] = std::uint8_t (std::sin (double (i) / 30.0) * 90 + random.nextInt (20));

        return std::vector<std::pair<juce::String, Bytes>> {
            { "Smpl_000.smpl_bin", audio },
            { "Smpl_000.smpl_info", ascii ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<SampleInformation/>\r\n") },
            { "Smpl_001.smpl_info", {} },
            { "FileInformation.xml", ascii ("<ZantMSLibrarian_Data/>") },
        };
    }();

    return entries;
}

// EXPECT_TRUE rather than ASSERT_TRUE because gtest's ASSERT macros only work in functions that
// return void.
Bytes buildLibraryLikeArchive()
{
    file::MemoryBasedZipBuilder builder;

    for (const auto& [name, data] : libraryLikeEntries())
        builder.addEntry (name, data.data(), data.size());

    juce::MemoryOutputStream out;
    EXPECT_TRUE (builder.writeArchive (out));
    return toBytes (out.getMemoryBlock());
}

// The count comes from the directory alone, so it is checked before any entry is read; the ASSERTs
// end only this helper, not the test.
void expectAllEntriesRead (MemoryBasedZipUncompressor& zip)
{
    ASSERT_EQ (zip.getNumEntries(), int (libraryLikeEntries().size()));
    ASSERT_EQ (zip.readAllEntries(), Result::ok);

    for (const auto& [name, data] : libraryLikeEntries())
    {
        EXPECT_TRUE (zip.hasEntry (name)) << name;
        EXPECT_EQ (entryBytes (zip, name), data) << name;
    }
}

//==============================================================================
TEST (MemoryBasedZipUncompressor, ReadsBackWhatTheBuilderWrote)
{
    const auto archive = buildLibraryLikeArchive();

    auto fromMemory = uncompressorOf (archive);
    expectAllEntriesRead (fromMemory);
    EXPECT_TRUE (fromMemory.getEntryRecords()[0].compressed);
    EXPECT_EQ (fromMemory.getEntryRecords()[0].uncompressedSize, 200000u);
    // Lookup by name is case-sensitive: the stored name "FileInformation.xml" is not found in
    // lower case.
    EXPECT_FALSE (fromMemory.hasEntry ("fileinformation.xml"));
    EXPECT_TRUE (fromMemory.getEntryData ("missing").isEmpty());

    testsupport::ScratchFolder folder;
    const auto file = folder / "archive.zip";
    ASSERT_TRUE (file.replaceWithData (archive.data(), archive.size()));
    // The same bytes read from a file must give the same entries as the in-memory archive.
    MemoryBasedZipUncompressor fromFile (file);
    expectAllEntriesRead (fromFile);
}

TEST (MemoryBasedZipUncompressor, WhatIsNotAReadableArchiveHasNoEntries)
{
    testsupport::ScratchFolder folder;
    const auto text = folder / "text.txt";
    const auto emptyFile = folder / "empty.zip";
    ASSERT_TRUE (text.replaceWithText (juce::String::repeatedString ("not a zip archive ", 100)));
    ASSERT_TRUE (emptyFile.create());

    // A missing path, a folder, plain text, an empty file and /dev/zero, which never ends: none
    // may list an entry, and reading index 0 then reports cannotOpen.
    for (const auto& file : { folder / "missing.zip", folder.get(), text, emptyFile, juce::File ("/dev/zero") })
    {
        MemoryBasedZipUncompressor zip (file);
        EXPECT_EQ (zip.getNumEntries(), 0) << file.getFullPathName();
        EXPECT_EQ (zip.readEntry (0), Result::cannotOpen);
    }

    const auto archive = buildLibraryLikeArchive();
    const auto readable = folder / "archive.zip";
    ASSERT_TRUE (readable.replaceWithData (archive.data(), archive.size()));
    {
        // Only the read step fails. Afterwards the same file lists 4 entries, so the failed read
        // alone explains the empty result.
        platform::ScopedFileFaultForTesting fault ([] (platform::FileStep step) { return step == platform::FileStep::read; });
        EXPECT_EQ (MemoryBasedZipUncompressor (readable).getNumEntries(), 0);
    }
    EXPECT_EQ (MemoryBasedZipUncompressor (readable).getNumEntries(), 4);

    // The end record of an empty archive, and the same cut short.
    const Bytes emptyArchive { 0x50, 0x4b, 0x05, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ (uncompressorOf (emptyArchive).getNumEntries(), 0);
    // One byte short of the 22-byte end record is enough to list nothing.
    EXPECT_EQ (uncompressorOf (Bytes (emptyArchive.begin(), emptyArchive.end() - 1)).getNumEntries(), 0);
}

TEST (MemoryBasedZipUncompressor, ReadsEntriesByIndexOnly)
{
    auto zip = uncompressorOf (helloArchive);
    // Indexes outside 0..getNumEntries()-1 give cannotOpen, the same result as an archive that
    // cannot be opened.
    EXPECT_EQ (zip.readEntry (-1), Result::cannotOpen);
    EXPECT_EQ (zip.readEntry (1), Result::cannotOpen);
    EXPECT_EQ (MemoryBasedZipUncompressor::getErrorText (Result::cannotOpen), "Failed to open the zip file for reading");
    EXPECT_EQ (MemoryBasedZipUncompressor::getErrorText (Result::ok), "");
    // The entry is listed but not read yet, so hasEntry is false until readEntry (0) succeeds.
    EXPECT_FALSE (zip.hasEntry ("a.txt"));

    EXPECT_EQ (zip.readEntry (0), Result::ok);
    EXPECT_EQ (entryBytes (zip, "a.txt"), ascii ("hello"));
}

//==============================================================================
TEST (MemoryBasedZipUncompressor, FindsTheEndRecordOnlyNearTheEnd)
{
    // Filler bytes after the end record. The 22-byte record plus 1012 filler bytes puts its start
    // 1034 bytes before the end, which is still found; with 1013 it starts at 1035 and the archive
    // lists nothing.
    const struct
    {
        std::size_t trailingBytes;
        int entries;
    } cases[] = {
        { 0, 1 },
        { 1, 1 },
        { 21, 1 },
        { 22, 1 },
        { 1012, 1 }, // the end record starts 1,034 bytes before the end: the last place searched
        { 1013, 0 },
        { 4000, 0 },
    };

    for (const auto& c : cases)
    {
        const auto archive = join ({ helloArchive, Bytes (c.trailingBytes, 'x') });
        EXPECT_EQ (uncompressorOf (archive).getNumEntries(), c.entries) << c.trailingBytes;
    }
}

TEST (MemoryBasedZipUncompressor, HostileFieldsAreBoundedByTheArchive)
{
    // Each case writes `value` over `width` bytes at `offset` in a copy of helloArchive, then
    // states how many entries must be listed and, if any, what readEntry (0) must return.
    const auto ok = Result::ok, damaged = Result::damaged;

    const struct
    {
        const char* what;
        std::size_t offset;
        int width;
        std::uint32_t value;
        int entries;
        Result result;
    } cases[] = {
        { "compressed size past the end", centralRecord + 20, 4, 0xffffffff, 1, ok },
        { "compressed size too short", centralRecord + 20, 4, 3, 1, damaged },
        { "huge uncompressed size", centralRecord + 24, 4, 0xfffffff0, 1, Result::exceedsSizeLimit },
        { "uncompressed size one more", centralRecord + 24, 4, 6, 1, damaged },
        { "uncompressed size one less", centralRecord + 24, 4, 4, 1, damaged },
        { "wrong CRC", centralRecord + 16, 4, 0x3610a687, 1, damaged },
        { "stored, though deflated", centralRecord + 10, 2, 0, 1, damaged },
        { "unknown method, read as deflate", centralRecord + 10, 2, 99, 1, ok },
        { "header offset past the end", centralRecord + 42, 4, 0xffffffff, 1, damaged },
        { "header offset near the end", centralRecord + 42, 4, 90, 1, damaged },
        { "header offset at a central record", centralRecord + 42, 4, centralRecord, 1, damaged },
        { "local name length past the end", 26, 2, 0xffff, 1, damaged },
        { "local extra length past the end", 28, 2, 0xffff, 1, damaged },
        { "damaged deflate data", 35, 1, 0xff, 1, damaged },
        { "central name past the end", centralRecord + 28, 2, 0xffff, 0, ok },
        { "entry count larger than the directory", endRecord + 10, 2, 0xffff, 1, ok },
        { "entry count of zero", endRecord + 10, 2, 0, 0, ok },
        { "directory offset at the end", endRecord + 16, 4, 115, 0, ok },
        { "directory offset past the end", endRecord + 16, 4, 0xffffffff, 0, ok },
        { "directory with too few bytes for a record", endRecord + 16, 4, 115 - 45, 0, ok },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto archive = helloArchive;

        // Width 1 sets a single byte; 2 and 4 go through patch16 and patch32.
        if (c.width == 1)
            archive[c.offset] = std::uint8_t (c.value);
        else if (c.width == 2)
            patch16 (archive, c.offset, c.value);
        else
            patch32 (archive, c.offset, c.value);

        auto zip = uncompressorOf (archive);
        ASSERT_EQ (zip.getNumEntries(), c.entries);

        if (c.entries > 0)
        {
            EXPECT_EQ (zip.readEntry (0), c.result);
            // A failed read must leave nothing under the name, not a partial result.
            EXPECT_EQ (entryBytes (zip, "a.txt"), c.result == ok ? ascii ("hello") : Bytes());
        }
    }
}

TEST (MemoryBasedZipUncompressor, NoCutOrChangedByteReadsAsWrongData)
{
    const auto archive = buildLibraryLikeArchive();
    // Every listed entry is read and the results are ignored: damage may lose entries, but any
    // entry that is kept must equal its original bytes exactly.
    const auto check = [] (const Bytes& damagedArchive)
    {
        auto zip = uncompressorOf (damagedArchive);

        for (int i = 0; i < zip.getNumEntries(); ++i)
            zip.readEntry (i);

        for (const auto& [name, data] : libraryLikeEntries())
        {
            if (zip.hasEntry (name))
            {
                EXPECT_TRUE (entryBytes (zip, name) == data) << name;
            }
        }
    };

    // Past the big first entry the archive is small enough to try every cut and every byte.
    const auto firstSmallEntry = archive.size() - 400;

    for (auto length = firstSmallEntry; length < archive.size(); ++length)
        check (Bytes (archive.begin(), archive.begin() + std::ptrdiff_t (length)));

    for (auto position = firstSmallEntry; position < archive.size(); ++position)
    {
        auto changed = archive;
        // XOR with 0x21 flips two bits of one byte, one change per position over the last 400
        // bytes.
        changed[position] ^= 0x21;
        check (changed);
    }
}

//==============================================================================
TEST (MemoryBasedZipUncompressor, NamesAreKeptExactlyOrMadeHarmless)
{
    // Six stored names: an embedded zero byte, an invalid byte, valid UTF-8, plain ASCII, an
    // overlong encoding and an encoded surrogate. Each byte that is not part of valid UTF-8 must
    // become one U+FFFD, as the expectations show: two for the overlong pair and three for the
    // surrogate.
    const auto archive = handArchive ({
        HandEntry::stored (std::string ("a\0b", 3), ascii ("zero")),
        HandEntry::stored ("\xff.txt", ascii ("invalid")),
        HandEntry::stored ("\xc3\xa9t\xc3\xa9.txt", ascii ("utf-8")),
        HandEntry::stored ("a", ascii ("plain")),
        HandEntry::stored ("\xc1\xa1", ascii ("overlong 'a'")),
        HandEntry::stored ("\xed\xa0\x80", ascii ("surrogate")),
    });

    auto zip = uncompressorOf (archive);
    ASSERT_EQ (zip.readAllEntries(), Result::ok);
    const auto& records = zip.getEntryRecords();
    ASSERT_EQ (records.size(), 6u);
    EXPECT_EQ (records[0].name, juce::String (juce::CharPointer_UTF8 ("a\xef\xbf\xbd" "b")));
    EXPECT_EQ (records[1].name, juce::String (juce::CharPointer_UTF8 ("\xef\xbf\xbd.txt")));
    EXPECT_EQ (records[2].name, juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9.txt")));
    EXPECT_EQ (entryBytes (zip, records[2].name), ascii ("utf-8"));
    // records[3] is checked by lookup only: "a" stays as it is.
    EXPECT_EQ (entryBytes (zip, "a"), ascii ("plain"));
    EXPECT_EQ (records[4].name, juce::String (juce::CharPointer_UTF8 ("\xef\xbf\xbd\xef\xbf\xbd")));
    EXPECT_EQ (records[5].name, juce::String (juce::CharPointer_UTF8 ("\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd")));
}

// The longest names a directory can give, none of them UTF-8, are made harmless in time linear in
// their length: a directory full of them (hundreds fit in a file) must not stall the reader.
TEST (MemoryBasedZipUncompressor, LongestNamesThatAreNotUtf8AreMadeHarmless)
{
    // 0xffff is the largest name length a 16-bit field can hold. Every byte is invalid, so each
    // name becomes 0xffff replacement characters, or "a"/"z" plus 0xfffe of them.
    const std::string longest (0xffff, '\xff');
    const auto archive = handArchive ({
        HandEntry::stored (longest, ascii ("first")),
        HandEntry::stored ("a" + longest.substr (1), ascii ("second")),
        HandEntry::stored (longest.substr (1) + "z", ascii ("third")),
    });

    auto zip = uncompressorOf (archive);
    ASSERT_EQ (zip.readAllEntries(), Result::ok);
    const auto& records = zip.getEntryRecords();
    ASSERT_EQ (records.size(), 3u);

    const auto replacements = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xef\xbf\xbd"), 0xfffe);
    EXPECT_EQ (records[0].name, juce::String (juce::CharPointer_UTF8 ("\xef\xbf\xbd")) + replacements);
    EXPECT_EQ (records[1].name, "a" + replacements);
    EXPECT_EQ (records[2].name, replacements + "z");
    EXPECT_EQ (entryBytes (zip, records[2].name), ascii ("third"));
}

TEST (MemoryBasedZipUncompressor, KeepsTheFirstOfTwoNamesAndSkipsFolders)
{
    // getEntryRecords keeps every directory entry in order, folders and duplicates included, so
    // records[3] is "stored"; but the folder has no data, and the second "twice" is not read over
    // the first.
    const auto archive = handArchive ({
        HandEntry::stored ("folder/", {}),
        HandEntry::deflated ("twice", ascii ("first")),
        HandEntry::deflated ("twice", ascii ("second")),
        HandEntry::stored ("stored", ascii ("as it is")),
        HandEntry::stored ("empty", {}),
    });

    auto zip = uncompressorOf (archive);
    ASSERT_EQ (zip.readAllEntries(), Result::ok);
    EXPECT_FALSE (zip.hasEntry ("folder/"));
    EXPECT_EQ (entryBytes (zip, "twice"), ascii ("first"));
    EXPECT_EQ (entryBytes (zip, "stored"), ascii ("as it is"));
    // A zero-length entry is still an entry.
    EXPECT_TRUE (zip.hasEntry ("empty"));
    EXPECT_FALSE (zip.getEntryRecords()[3].compressed);
}

//==============================================================================
/** An entry of `size` zero bytes, deflated piece by piece so that no test holds it whole. */
HandEntry zeros (const std::string& name, std::size_t size, std::size_t declaredSize)
{
    const Bytes piece (1 << 20, 0);
    HandEntry entry { name, {}, 8, 0, std::uint32_t (declaredSize) };
    z_stream z {};
    // Level 1 keeps deflating hundreds of megabytes fast; windowBits -15 gives raw deflate with no
    // zlib header or trailer, the form zip entries hold.
    deflateInit2 (&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    Bytes out (1 << 16);

    std::size_t done = 0;

    do
    {
        // At most one 1 MiB piece of zeros per pass; done reaches size on the last pass, which
        // then asks for Z_FINISH.
        const auto now = std::min (piece.size(), size - done);
        done += now;
        z.next_in = const_cast<Bytef*> (piece.data());
        z.avail_in = uInt (now);

        // Output is drained 64 KiB at a time. A full buffer means deflate may have more to give,
        // so the loop goes on until some room is left.
        do
        {
            z.next_out = out.data();
            z.avail_out = uInt (out.size());
            deflate (&z, done == size ? Z_FINISH : Z_NO_FLUSH);
            entry.payload.insert (entry.payload.end(), out.data(), z.next_out);
        } while (z.avail_out == 0);
    } while (done < size);

    deflateEnd (&z);

    // The CRC covers only declaredSize zeros. For "bomb" that is 1000 bytes, so readEntry can
    // report ok only if it stops inflating at the declared size.
    for (std::size_t done = 0; done < declaredSize; done += piece.size())
        entry.crc = std::uint32_t (crc32 (entry.crc, piece.data(), uInt (std::min (piece.size(), declaredSize - done))));

    return entry;
}

TEST (MemoryBasedZipUncompressor, AnEntryInflatesNoFurtherThanItsDeclaredSize)
{
    // 100 MiB of zeros declared as 1000 bytes.
    auto zip = uncompressorOf (handArchive ({ zeros ("bomb", 100 << 20, 1000) }));
    ASSERT_EQ (zip.readEntry (0), Result::ok);
    EXPECT_EQ (zip.getEntryData ("bomb").getSize(), 1000u);
}

TEST (MemoryBasedZipUncompressor, TheWholeArchiveInflatesTo256MegabytesAtMost)
{
    constexpr std::size_t megabyte = 1 << 20;
    // With a 256 MiB total: a takes 200 MiB. b would reach 256 MiB + 1 and fails. It is not
    // counted, so c reaches exactly 256 MiB and succeeds, and d's one byte is then over the limit.
    auto zip = uncompressorOf (handArchive ({
        zeros ("a", 200 * megabyte, 200 * megabyte),
        zeros ("b", 56 * megabyte + 1, 56 * megabyte + 1),
        zeros ("c", 56 * megabyte, 56 * megabyte),
        zeros ("d", 1, 1),
    }));

    EXPECT_EQ (zip.readEntry (0), Result::ok);
    EXPECT_EQ (zip.readEntry (1), Result::exceedsSizeLimit);
    EXPECT_EQ (zip.readEntry (2), Result::ok);
    EXPECT_EQ (zip.readEntry (3), Result::exceedsSizeLimit);
    EXPECT_EQ (zip.getEntryData ("a").getSize(), 200 * megabyte);
    EXPECT_EQ (zip.getEntryData ("c").getSize(), 56 * megabyte);
    EXPECT_FALSE (zip.hasEntry ("b"));
}

TEST (MemoryBasedZipUncompressor, ALowerLimitAppliesToTheWholeArchive)
{
    // 600 + 500 = 1100 fits a limit of 1100 exactly. With 1099, a is read and kept, and b goes
    // over.
    const auto archive = handArchive ({ HandEntry::deflated ("a", Bytes (600, 1)), HandEntry::deflated ("b", Bytes (500, 2)) });

    MemoryBasedZipUncompressor roomy (archive.data(), archive.size(), 1100);
    EXPECT_EQ (roomy.readAllEntries(), Result::ok);

    MemoryBasedZipUncompressor tight (archive.data(), archive.size(), 1099);
    EXPECT_EQ (tight.readAllEntries(), Result::exceedsSizeLimit);
    EXPECT_TRUE (tight.hasEntry ("a"));
}

} // namespace
