#pragma once

#include "file/ZlibStreams.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace file
{

/** Indexes a ZIP archive and uncompresses its entries into memory, keyed by entry name.

    The archive is taken whole into memory, and every read is bounded by it: offsets and sizes
    from the archive are checked against the bytes that exist, an entry never inflates beyond its
    declared size, and the entries of one archive together may inflate to at most a fixed total.
    An entry whose bytes do not match its recorded size and CRC-32 is reported as damaged.
    A file that is not a readable ZIP archive gives an uncompressor with no entries.
*/
class MemoryBasedZipUncompressor
{
public:
    /** The most that all entries of one archive may uncompress to. */
    static constexpr std::size_t defaultMaxTotalBytes = 256 * 1024 * 1024;

    struct ZipEntryRecord
    {
        juce::String name;
        bool compressed = false; ///< any method but "stored" is read as raw deflate
        std::uint32_t compressedSize = 0;
        std::uint32_t uncompressedSize = 0;
        std::uint32_t headerOffset = 0;
        std::uint32_t checksum = 0;
    };

    enum class EntryResult
    {
        ok,
        cannotOpen,       ///< no such entry
        damaged,          ///< the local header is missing or the data does not match its size and CRC-32
        exceedsSizeLimit  ///< the archive's entries uncompress to more than the allowed total
    };

    /** Reads and indexes the archive in a file; a file larger than the limit allows is not read. */
    explicit MemoryBasedZipUncompressor (const juce::File& archiveFile,
                                         std::size_t maxTotalBytes = defaultMaxTotalBytes);

    /** Indexes an archive held in memory (a copy is kept). */
    MemoryBasedZipUncompressor (const void* archiveData, std::size_t archiveSize,
                                std::size_t maxTotalBytes = defaultMaxTotalBytes);

    /** False when the archive's file could not be opened: missing, not a regular file, or refused
        by the system (an archive in memory always could). */
    bool couldOpenFile() const noexcept { return fileOpened; }

    int getNumEntries() const { return static_cast<int> (records.size()); }
    const std::vector<ZipEntryRecord>& getEntryRecords() const { return records; }

    /** Uncompresses one entry into memory. Folder entries (names ending in "/") store nothing, and
        of two entries with the same name the first one read is kept. */
    EntryResult readEntry (int index);

    /** Reads every entry and reports the first, in index order, that fails; entries before it are
        kept, as if they had been read one by one. The entries are inflated on several threads. */
    EntryResult readAllEntries();

    bool hasEntry (const juce::String& name) const;

    /** The bytes of an entry read so far; an empty block when there is none of that name. */
    const juce::MemoryBlock& getEntryData (const juce::String& name) const;

    /** An English description of a failed read, for logs; empty for ok. */
    static juce::String getErrorText (EntryResult result);

private:
    void indexArchive();
    bool needsReading (const ZipEntryRecord& record) const;
    EntryResult uncompress (const ZipEntryRecord& record, std::size_t bytesAllowed, RawInflater& inflaterToUse,
                            juce::MemoryBlock& data) const;

    juce::MemoryBlock archive;
    bool fileOpened = true;
    std::size_t bytesLeftToUncompress;
    std::vector<ZipEntryRecord> records;
    std::map<juce::String, juce::MemoryBlock> entryData; // ordered by code point, case-sensitive
    RawInflater inflater;
};

} // namespace file
