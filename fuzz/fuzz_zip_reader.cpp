// Feeds arbitrary bytes to the ZIP uncompressor. Whatever it reads successfully must survive a
// round trip through the builder unchanged.

#include "file/MemoryBasedZipBuilder.h"
#include "file/MemoryBasedZipUncompressor.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Lower than the program's limit so that each run stays quick; the limit works the same way.
constexpr std::size_t maxTotalBytes = 16 * 1024 * 1024;

void requireThat (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "round trip failed: %s\n", what);
        std::abort();
    }
}

/** MemoryBlock's own comparison hands null pointers to memcmp when both blocks are empty. */
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    file::MemoryBasedZipUncompressor zip (data, size, maxTotalBytes);
    file::MemoryBasedZipBuilder builder;
    juce::StringArray names;

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto& name = zip.getEntryRecords()[(std::size_t) i].name;

        if (zip.readEntry (i) == file::MemoryBasedZipUncompressor::EntryResult::ok
            && zip.hasEntry (name) && ! names.contains (name))
        {
            names.add (name);
            builder.addEntry (name, zip.getEntryData (name));
        }
    }

    juce::MemoryOutputStream archive;

    if (! builder.writeArchive (archive))
        return 0; // a name that grew too long when made valid UTF-8

    file::MemoryBasedZipUncompressor copy (archive.getData(), archive.getDataSize(), maxTotalBytes);
    requireThat (copy.getNumEntries() == names.size(), "number of entries");
    requireThat (copy.readAllEntries() == file::MemoryBasedZipUncompressor::EntryResult::ok, "entries readable");

    for (const auto& name : names)
        requireThat (sameBytes (copy.getEntryData (name), zip.getEntryData (name)), "same bytes");

    return 0;
}
