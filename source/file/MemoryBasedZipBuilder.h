#pragma once

#include "file/ZipFormat.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace file
{

/** Collects named byte blocks and writes them as one ZIP archive.

    Every entry is raw-deflated at level 5 and stamped with the same fixed date, so the same
    entries always give the same bytes. Nothing beyond plain ZIP is written: no ZIP64, no data
    descriptors, extra fields or comments. An archive that plain ZIP cannot describe (a size or
    offset beyond 32 bits, more than 65,535 entries, a name longer than 65,535 bytes) is refused.
*/
class MemoryBasedZipBuilder
{
public:
    struct DataEntry
    {
        juce::String name;
        juce::MemoryBlock data;
        juce::String storedName; ///< the name written into the archive

        // Set while the archive is written.
        std::uint32_t compressedSize = 0;
        std::uint32_t headerOffset = 0;
        std::uint32_t checksum = 0;
    };

    /** The format's limits; tests lower them to reach the refusals without gigabytes of data. */
    struct Limits
    {
        std::uint64_t maxFieldValue = zipformat::maxFieldValue;
        std::size_t maxEntries = zipformat::maxEntries;
    };

    MemoryBasedZipBuilder() = default;
    explicit MemoryBasedZipBuilder (Limits limitsToUse) : limits (limitsToUse) {}

    /** Appends a copy of the bytes as a new entry; nothing is compressed yet. The entry is stored
        under storedName, or under name when storedName is empty. */
    void addEntry (const juce::String& name, const void* data, std::size_t size,
                   const juce::String& storedName = {});
    void addEntry (const juce::String& name, const juce::MemoryBlock& data,
                   const juce::String& storedName = {});

    int getNumEntries() const { return static_cast<int> (entries.size()); }
    const std::vector<DataEntry>& getEntries() const { return entries; }

    /** Writes the whole archive at the stream's current position; offsets in the archive count
        from there. Returns false when the stream refuses a write (it then holds a partial archive)
        or the archive exceeds the format's limits; the stream is not flushed. The entries are
        deflated on several threads before the first byte is written. */
    bool writeArchive (juce::OutputStream& target);

private:
    bool fitsTheFormat() const;

    Limits limits;
    std::vector<DataEntry> entries;
};

} // namespace file
