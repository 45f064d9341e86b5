#include "file/MemoryBasedZipUncompressor.h"

#include "data/XmlText.h"

#include "file/ZipFormat.h"
#include "file/ParallelFor.h"
#include "platform/FileSystem.h"

#include <cstring>
#include <optional>
#include <set>

namespace file
{

namespace
{

using namespace zipformat;

/** The end record is looked for only this far from the end of the archive. */
constexpr std::uint64_t endRecordSearchRange = 1024;

/** A file may exceed what its entries uncompress to by deflate's overhead and its headers. */
std::size_t maxArchiveFileBytes (std::size_t maxTotalBytes)
{
    return maxTotalBytes + maxTotalBytes / 8 + (16u << 20);
}

/** Entry names are UTF-8; a name that is not clean UTF-8 keeps its plain ASCII characters and
    shows every other byte as U+FFFD, so it cannot pass for another name. */
juce::String decodeName (const std::uint8_t* bytes, std::size_t length)
{
    if (data::isWellFormedUtf8 (bytes, length))
        return juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), static_cast<int> (length));

    // Made in one piece: appending to a juce::String one character at a time copies it each time.
    std::vector<juce::juce_wchar> characters (length);

    for (std::size_t i = 0; i < length; ++i)
        characters[i] = bytes[i] != 0 && bytes[i] < 0x80 ? static_cast<juce::juce_wchar> (bytes[i])
                                                          : static_cast<juce::juce_wchar> (0xfffd);

    return { juce::CharPointer_UTF32 (characters.data()), juce::CharPointer_UTF32 (characters.data() + length) };
}

/** Looks for the end record backwards from the end, one 22-byte window at a time, lowest offset
    first within a window. A signature may reach 4 bytes into the window read before. */
std::optional<std::uint64_t> findEndRecord (const std::uint8_t* archive, std::uint64_t length)
{
    const auto lowest = length > endRecordSearchRange ? length - endRecordSearchRange : 0;
    std::uint8_t window[endRecordSize + 4] = {};
    auto position = length;

    while (position > lowest)
    {
        position = position > endRecordSize ? position - endRecordSize : 0;
        std::memmove (window + endRecordSize, window, 4);

        if (length - position < endRecordSize)
            return std::nullopt;

        std::memcpy (window, archive + position, endRecordSize);

        for (std::uint64_t i = 0; i < endRecordSize; ++i)
            if (data::readLittleEndian32 (window + i) == endRecordSignature)
                return position + i;
    }

    return std::nullopt;
}

} // namespace

MemoryBasedZipUncompressor::MemoryBasedZipUncompressor (const juce::File& archiveFile,
                                                        std::size_t maxTotalBytes)
    : bytesLeftToUncompress (maxTotalBytes)
{
    const auto status = platform::readWholeFile (archiveFile, archive, maxArchiveFileBytes (maxTotalBytes));
    fileOpened = status == platform::ReadStatus::ok || status == platform::ReadStatus::tooLarge;

    if (status == platform::ReadStatus::ok)
        indexArchive();
}

MemoryBasedZipUncompressor::MemoryBasedZipUncompressor (const void* archiveData, std::size_t archiveSize,
                                                        std::size_t maxTotalBytes)
    : archive (archiveData, archiveSize),
      bytesLeftToUncompress (maxTotalBytes)
{
    indexArchive();
}

void MemoryBasedZipUncompressor::indexArchive()
{
    const auto* bytes = static_cast<const std::uint8_t*> (archive.getData());
    const std::uint64_t length = archive.getSize();
    const auto endRecord = findEndRecord (bytes, length);

    if (! endRecord.has_value() || length - *endRecord < endRecordSize)
        return;

    const auto count = data::readLittleEndian16 (bytes + *endRecord + 10);
    const std::uint64_t directoryOffset = data::readLittleEndian32 (bytes + *endRecord + 16);

    if (directoryOffset >= length)
        return;

    // Records are taken while they fit in the bytes from the directory to the end; a count that
    // claims more gives the records that are there.
    auto position = directoryOffset;

    for (int i = 0; i < count; ++i)
    {
        if (length - position < centralRecordSize)
            break;

        const auto* record = bytes + position;
        const std::uint64_t nameLength = data::readLittleEndian16 (record + 28);

        if (length - position - centralRecordSize < nameLength)
            break;

        ZipEntryRecord entry;
        entry.name = decodeName (record + centralRecordSize, nameLength);
        entry.compressed = data::readLittleEndian16 (record + 10) != methodStored;
        entry.checksum = data::readLittleEndian32 (record + 16);
        entry.compressedSize = data::readLittleEndian32 (record + 20);
        entry.uncompressedSize = data::readLittleEndian32 (record + 24);
        entry.headerOffset = data::readLittleEndian32 (record + 42);
        records.push_back (std::move (entry));

        position += centralRecordSize + nameLength + data::readLittleEndian16 (record + 30) + data::readLittleEndian16 (record + 32);

        if (position > length)
            break;
    }
}

bool MemoryBasedZipUncompressor::needsReading (const ZipEntryRecord& record) const
{
    return ! record.name.endsWithChar ('/') && ! hasEntry (record.name);
}

MemoryBasedZipUncompressor::EntryResult MemoryBasedZipUncompressor::readEntry (int index)
{
    if (index < 0 || index >= getNumEntries())
        return EntryResult::cannotOpen;

    const auto& record = records[static_cast<std::size_t> (index)];

    if (! needsReading (record))
        return EntryResult::ok;

    juce::MemoryBlock data;
    const auto result = uncompress (record, bytesLeftToUncompress, inflater, data);

    if (result == EntryResult::ok)
    {
        bytesLeftToUncompress -= data.getSize();
        entryData.emplace (record.name, std::move (data));
    }

    return result;
}

MemoryBasedZipUncompressor::EntryResult MemoryBasedZipUncompressor::uncompress (const ZipEntryRecord& record,
                                                                                std::size_t bytesAllowed,
                                                                                RawInflater& inflaterToUse,
                                                                                juce::MemoryBlock& data) const
{
    const auto* bytes = static_cast<const std::uint8_t*> (archive.getData());
    const std::uint64_t length = archive.getSize();
    const std::uint64_t headerOffset = record.headerOffset;

    if (headerOffset > length || length - headerOffset < localHeaderSize
        || data::readLittleEndian32 (bytes + headerOffset) != localHeaderSignature)
        return EntryResult::damaged;

    if (record.uncompressedSize > bytesAllowed)
        return EntryResult::exceedsSizeLimit;

    const auto dataOffset = std::min (length, headerOffset + localHeaderSize + data::readLittleEndian16 (bytes + headerOffset + 26)
                                                  + data::readLittleEndian16 (bytes + headerOffset + 28));
    const auto available = std::min<std::uint64_t> (record.compressedSize, length - dataOffset);
    const auto* source = bytes + dataOffset;

    if (record.compressed)
        inflaterToUse.inflate (source, static_cast<std::size_t> (available), record.uncompressedSize, data);
    else
        data.replaceAll (source, static_cast<std::size_t> (std::min<std::uint64_t> (available, record.uncompressedSize)));

    if (data.getSize() != record.uncompressedSize || crc32Of (data.getData(), data.getSize()) != record.checksum)
        return EntryResult::damaged;

    return EntryResult::ok;
}

MemoryBasedZipUncompressor::EntryResult MemoryBasedZipUncompressor::readAllEntries()
{
    // Which entries one-by-one reading would uncompress, each with the allowance it would find
    // left. An entry read successfully takes exactly its declared size, so the allowances are
    // known before anything is inflated; reading would stop at the first entry beyond them.
    struct Job
    {
        const ZipEntryRecord* record;
        std::size_t bytesAllowed;
        EntryResult result = EntryResult::ok;
        juce::MemoryBlock data;
    };

    std::vector<Job> jobs;
    std::set<juce::String> namesToRead;
    auto bytesLeft = bytesLeftToUncompress;

    for (const auto& record : records)
    {
        if (! needsReading (record) || ! namesToRead.insert (record.name).second)
            continue; // a folder, or a name whose first entry is read already

        jobs.push_back ({ &record, bytesLeft, EntryResult::ok, {} });

        if (record.uncompressedSize > bytesLeft)
            break;

        bytesLeft -= record.uncompressedSize;
    }

    parallelFor (jobs.size(), bytesLeftToUncompress - bytesLeft, [&jobs, this] (std::size_t i)
    {
        RawInflater ownInflater;
        auto& job = jobs[i];
        job.result = uncompress (*job.record, job.bytesAllowed, ownInflater, job.data);
    });

    for (auto& job : jobs)
    {
        if (job.result != EntryResult::ok)
            return job.result;

        bytesLeftToUncompress -= job.data.getSize();
        entryData.emplace (job.record->name, std::move (job.data));
    }

    return EntryResult::ok;
}

bool MemoryBasedZipUncompressor::hasEntry (const juce::String& name) const
{
    return entryData.find (name) != entryData.end();
}

const juce::MemoryBlock& MemoryBasedZipUncompressor::getEntryData (const juce::String& name) const
{
    static const juce::MemoryBlock none;
    const auto found = entryData.find (name);
    return found != entryData.end() ? found->second : none;
}

juce::String MemoryBasedZipUncompressor::getErrorText (EntryResult result)
{
    switch (result)
    {
        case EntryResult::ok:               return {};
        case EntryResult::cannotOpen:       return "Failed to open the zip file for reading";
        case EntryResult::damaged:          return "The zip entry is damaged";
        case EntryResult::exceedsSizeLimit: return "The zip file uncompresses to more than allowed";
    }

    return {};
}

} // namespace file
