/*
 * Builds a ZIP archive from entries held in memory and writes it to a stream in one pass. addEntry
 * copies each name and byte block into the entry list. writeArchive first checks the format
 * limits, then deflates and checksums every entry on several threads. It then writes each entry's
 * local header, name and compressed bytes, followed by one central directory record per entry and
 * finally the end record. writeArchive stores each entry's checksum, compressed size and header
 * offset back into the entries, so the central records repeat what the local headers said.
 */
#include "file/MemoryBasedZipBuilder.h"

#include "file/ParallelFor.h"
#include "file/ZlibStreams.h"

#include <atomic>

namespace file
{

namespace
{

using namespace zipformat;

/** Counts what goes into the target, so offsets are known whatever the stream reports. */
class CountingWriter
{
public:
    // Counts the bytes asked for, not the bytes the stream accepted. Any failed write ends
    // writeArchive, so the count is never used after one.
    explicit CountingWriter (juce::OutputStream& targetToUse) : target (targetToUse) {}

    bool write (const void* data, std::size_t size)
    {
        // Empty names and empty data never reach the stream.
        if (size == 0)
            return true;

        written += size;
        return target.write (data, size);
    }

    std::uint64_t getBytesWritten() const { return written; }

private:
    juce::OutputStream& target;
    std::uint64_t written = 0;
};

juce::MemoryBlock storedNameBytes (const MemoryBasedZipBuilder::DataEntry& entry)
{
    // A non-empty storedName is the name written into the archive; otherwise name is used.
    const auto& name = entry.storedName.isNotEmpty() ? entry.storedName : entry.name;
    return { name.toRawUTF8(), name.getNumBytesAsUTF8() };
}

/** Fields that the local header and the central record share, from "version needed" to the extra
    field length. */
std::uint8_t* writeCommonFields (std::uint8_t* out, const MemoryBasedZipBuilder::DataEntry& entry,
                                 std::size_t nameLength)
{
    // These ten fields take 26 bytes in ZIP order. The local header is the signature plus these
    // fields, and the central record places them after its version-made-by field.
    out = data::writeLittleEndian16 (out, versionNeeded);
    out = data::writeLittleEndian16 (out, 0); // flags: names are plain, sizes are in the header
    out = data::writeLittleEndian16 (out, methodDeflated);
    out = data::writeLittleEndian16 (out, dosTime);
    out = data::writeLittleEndian16 (out, dosDate);
    out = data::writeLittleEndian32 (out, entry.checksum);
    out = data::writeLittleEndian32 (out, entry.compressedSize);
    // The uncompressed size.
    out = data::writeLittleEndian32 (out, static_cast<std::uint32_t> (entry.data.getSize()));
    out = data::writeLittleEndian16 (out, static_cast<std::uint16_t> (nameLength));
    return data::writeLittleEndian16 (out, 0); // extra field length
}

} // namespace

void MemoryBasedZipBuilder::addEntry (const juce::String& name, const void* data, std::size_t size,
                                      const juce::String& storedName)
{
    entries.push_back ({ name, juce::MemoryBlock (data, size), storedName });
}

void MemoryBasedZipBuilder::addEntry (const juce::String& name, const juce::MemoryBlock& data,
                                      const juce::String& storedName)
{
    entries.push_back ({ name, data, storedName });
}

bool MemoryBasedZipBuilder::fitsTheFormat() const
{
    if (entries.size() > limits.maxEntries)
        return false;

    for (const auto& entry : entries)
    {
        const auto& name = entry.storedName.isNotEmpty() ? entry.storedName : entry.name;

        // The name length field is 16 bits wide, hence 0xffff; the compressed size is checked
        // later, once it is known.
        if (name.getNumBytesAsUTF8() > 0xffff || entry.data.getSize() > limits.maxFieldValue)
            return false;
    }

    return true;
}

bool MemoryBasedZipBuilder::writeArchive (juce::OutputStream& target)
{
    if (! fitsTheFormat())
        return false;

    // Entries are deflated independently, so all of them at once on several threads; the archive
    // is then written in order.
    std::vector<juce::MemoryBlock> deflated (entries.size());
    // Atomic because any worker thread may clear it.
    std::atomic<bool> allDeflated { true };

    std::size_t totalBytes = 0;

    for (const auto& entry : entries)
        totalBytes += entry.data.getSize();

    parallelFor (entries.size(), totalBytes, [&] (std::size_t i)
    {
        // Each worker thread reuses its own deflater. The body writes only deflated[i] and
        // entries[i], so no two threads touch the same state.
        thread_local RawDeflater deflater;
        auto& entry = entries[i];

        if (! deflater.deflate (entry.data.getData(), entry.data.getSize(), deflated[i]))
            allDeflated = false;

        // The CRC is of the uncompressed bytes, as ZIP expects.
        entry.checksum = crc32Of (entry.data.getData(), entry.data.getSize());
    });

    // A failed deflate aborts before a single byte reaches the target.
    if (! allDeflated)
        return false;

    CountingWriter out (target);

    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        auto& entry = entries[i];
        const auto& compressed = deflated[i];
        // The header's offset is taken before the header is written, for use in the central
        // record.
        const auto headerOffset = out.getBytesWritten();

        // Returning here leaves the entries written so far in the target, and the caller gets
        // false.
        if (compressed.getSize() > limits.maxFieldValue || headerOffset > limits.maxFieldValue)
            return false;

        entry.compressedSize = static_cast<std::uint32_t> (compressed.getSize());
        entry.headerOffset = static_cast<std::uint32_t> (headerOffset);

        const auto name = storedNameBytes (entry);
        std::uint8_t header[localHeaderSize];
        writeCommonFields (data::writeLittleEndian32 (header, localHeaderSignature), entry, name.getSize());

        if (! out.write (header, sizeof (header)) || ! out.write (name.getData(), name.getSize())
            || ! out.write (compressed.getData(), compressed.getSize()))
            return false;
    }

    // The directory begins right after the last entry's data.
    const auto directoryOffset = out.getBytesWritten();

    for (const auto& entry : entries)
    {
        const auto name = storedNameBytes (entry);
        std::uint8_t record[centralRecordSize];
        auto* field = data::writeLittleEndian16 (data::writeLittleEndian32 (record, centralRecordSignature), versionMadeBy);
        field = writeCommonFields (field, entry, name.getSize());
        field = data::writeLittleEndian16 (field, 0); // comment length
        field = data::writeLittleEndian16 (field, 0); // disk number
        field = data::writeLittleEndian16 (field, 0); // internal attributes
        field = data::writeLittleEndian32 (field, 0); // external attributes
        // Points the central record back at its local header.
        data::writeLittleEndian32 (field, entry.headerOffset);

        if (! out.write (record, sizeof (record)) || ! out.write (name.getData(), name.getSize()))
            return false;
    }

    const auto directorySize = out.getBytesWritten() - directoryOffset;

    // The directory size is known only after the directory is written, so these checks come at the
    // end.
    if (directoryOffset > limits.maxFieldValue || directorySize > limits.maxFieldValue)
        return false;

    // The count is written twice, once for entries on this disk and once for entries in total; the
    // two are equal for a single-disk archive.
    const auto count = static_cast<std::uint16_t> (entries.size());
    std::uint8_t end[endRecordSize];
    auto* field = data::writeLittleEndian32 (end, endRecordSignature);
    field = data::writeLittleEndian16 (field, 0); // this disk
    field = data::writeLittleEndian16 (field, 0); // disk holding the directory
    field = data::writeLittleEndian16 (field, count);
    field = data::writeLittleEndian16 (field, count);
    field = data::writeLittleEndian32 (field, static_cast<std::uint32_t> (directorySize));
    field = data::writeLittleEndian32 (field, static_cast<std::uint32_t> (directoryOffset));
    data::writeLittleEndian16 (field, 0); // comment length

    return out.write (end, sizeof (end));
}

} // namespace file
