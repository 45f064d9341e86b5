// Reading all entries at once inflates them on several threads; the outcome must be the one of
// reading them one by one, in order.
#include "file/MemoryBasedZipUncompressor.h"
#include "file/ZipTestBytes.h"

#include <gtest/gtest.h>

namespace
{
using file::MemoryBasedZipUncompressor;
using Result = MemoryBasedZipUncompressor::EntryResult;
using namespace ziptest;

std::vector<HandEntry> manyEntries()
{
    std::vector<HandEntry> entries;

    for (int i = 0; i < 300; ++i)
        entries.push_back (HandEntry::deflated ("entry " + std::to_string (i), Bytes (std::size_t (1000 + i), std::uint8_t (i))));

    return entries;
}

TEST (MemoryBasedZipUncompressorInParallel, ReadsEveryEntryAsOneByOneWould)
{
    auto entries = manyEntries();
    entries.push_back (HandEntry::deflated ("entry 7", ascii ("a later entry of the same name")));
    entries.push_back (HandEntry::deflated ("folder/", {}));
    const auto archive = handArchive (entries);

    MemoryBasedZipUncompressor zip (archive.data(), archive.size());
    ASSERT_EQ (zip.readAllEntries(), Result::ok);

    for (int i = 0; i < 300; ++i)
        EXPECT_EQ (toBytes (zip.getEntryData ("entry " + juce::String (i))), Bytes (std::size_t (1000 + i), std::uint8_t (i))) << i;

    EXPECT_FALSE (zip.hasEntry ("folder/"));
}

TEST (MemoryBasedZipUncompressorInParallel, StopsAtTheFirstFailureInIndexOrder)
{
    auto entries = manyEntries();
    entries[120].crc ^= 1;
    entries[200].uncompressedSize += 1;
    const auto archive = handArchive (entries);

    MemoryBasedZipUncompressor zip (archive.data(), archive.size());
    EXPECT_EQ (zip.readAllEntries(), Result::damaged);
    EXPECT_TRUE (zip.hasEntry ("entry 119"));
    EXPECT_FALSE (zip.hasEntry ("entry 120"));
    EXPECT_FALSE (zip.hasEntry ("entry 121"));

    // The allowance is counted in index order too: the entry that would pass it fails, and the
    // ones before it are kept.
    MemoryBasedZipUncompressor tight (archive.data(), archive.size(), 1000 * 50 + (49 * 50) / 2 + 1);
    EXPECT_EQ (tight.readAllEntries(), Result::exceedsSizeLimit);
    EXPECT_TRUE (tight.hasEntry ("entry 49"));
    EXPECT_FALSE (tight.hasEntry ("entry 50"));

    // What was read before stays; reading again reads the rest.
    auto partly = MemoryBasedZipUncompressor (archive.data(), archive.size());
    ASSERT_EQ (partly.readEntry (120), Result::damaged);
    ASSERT_EQ (partly.readEntry (0), Result::ok);
    EXPECT_EQ (partly.readAllEntries(), Result::damaged);
    EXPECT_TRUE (partly.hasEntry ("entry 119"));
}
} // namespace
