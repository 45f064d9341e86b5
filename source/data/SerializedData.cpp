/*
 * Writes and reads the sectioned format. The section writer first reserves the container header as
 * 0xFF bytes, then appends each sub-section as a header plus its data while it counts sections and
 * bytes; finish() goes back and writes the real container header over the reserved bytes. The
 * section reader parses the container header and then as many sub-sections as its count gives,
 * checking each one's data against the bytes present before copying it. The header reader accepts
 * headers cut short by the end of the data and reads their missing fields as 0.
 */
#include "data/SerializedData.h"

#include "data/EightBitText.h"
#include "data/LittleEndian.h"

#include <algorithm>

namespace data
{
namespace
{
// Field offsets of the 32-byte header; the three 16-bit values sit at 14, 16 and 18.
constexpr size_t tagOffset = 0;
constexpr size_t headerSizeOffset = 8;
constexpr size_t dataSizeOffset = 10;
constexpr size_t valuesOffset = 14;
constexpr size_t countOffset = 20;
constexpr size_t reservedOffset = 24;
constexpr size_t fillerOffset = 28;

// A value of numBytes at offset, where the bytes end at `available`; bytes beyond count as 0.
uint32_t readLittleEndianWithin (const uint8_t* bytes, size_t available, size_t offset, size_t numBytes)
{
    // The scratch field starts at zero so that bytes past the end read as 0: with 12 bytes
    // available, a 4-byte field at 10 takes two real bytes and two zeros.
    uint8_t field[4] = {};
    for (size_t i = 0; i < numBytes && offset + i < available; ++i)
        field[i] = bytes[offset + i];
    return readLittleEndian (field, numBytes);
}
} // namespace

SerializedData::SerializedData (const void* data, size_t numBytes)
{
    // Empty input leaves the vector empty and never reads through the pointer.
    if (numBytes > 0)
    {
        const auto* first = static_cast<const uint8_t*> (data);
        bytes.assign (first, first + numBytes);
    }
}

//==============================================================================
bool SerializedDataHeaderWriter::write (const SectionHeader& header, size_t position)
{
    // When the header overwrites existing bytes, as in the container header rewritten by finish(),
    // nothing is resized.
    if (target.size() < position + SectionHeader::size)
        target.resize (position + SectionHeader::size);

    auto* destination = target.data() + position;
    copyStringToEightBitField (header.tag, destination + tagOffset, SectionHeader::tagLength);
    writeLittleEndian (destination + headerSizeOffset, SectionHeader::size, 2);
    writeLittleEndian (destination + dataSizeOffset, header.dataSize, 4);
    for (size_t i = 0; i < header.values.size(); ++i)
        writeLittleEndian (destination + valuesOffset + 2 * i, header.values[i], 2);
    writeLittleEndian (destination + countOffset, header.count, 4);
    writeLittleEndian (destination + reservedOffset, header.reserved, 4);
    // Bytes 28 to 31 are the filler.
    std::fill (destination + fillerOffset, destination + SectionHeader::size, uint8_t { 0xFF });
    return true;
}

//==============================================================================
SerializedDataHeaderReader::Result SerializedDataHeaderReader::read (uint64_t& position, SectionHeader& header) const
{
    // A count that promises more sections than the bytes hold ends here once the position has
    // passed the end.
    if (position >= numBytes)
        return noTagBytes;

    const auto* start = bytes + position;
    const auto available = static_cast<size_t> (numBytes - position);

    // At most 8 tag bytes are read, fewer when the data ends sooner.
    header.tag = stringFromEightBitField (start, std::min (available, SectionHeader::tagLength));
    header.headerSize = static_cast<uint16_t> (readLittleEndianWithin (start, available, headerSizeOffset, 2));
    header.dataSize = readLittleEndianWithin (start, available, dataSizeOffset, 4);
    for (size_t i = 0; i < header.values.size(); ++i)
        header.values[i] = static_cast<uint16_t> (readLittleEndianWithin (start, available, valuesOffset + 2 * i, 2));
    header.count = readLittleEndianWithin (start, available, countOffset, 4);
    header.reserved = readLittleEndianWithin (start, available, reservedOffset, 4);

    // Only 32-byte headers are ever written. A header cut short before its size field (a block
    // that holds little more than a tag) is still read, with the missing fields as 0.
    const bool headerSizePresent = available >= headerSizeOffset + 2;
    if (headerSizePresent && header.headerSize != SectionHeader::size)
        return wrongHeaderSize;

    // The position moves a full 32 bytes even for a cut-short header, so it may pass the end; the
    // next read then returns noTagBytes.
    position += SectionHeader::size;
    return headerRead;
}

//==============================================================================
SerializedSectionDataWriter::SerializedSectionDataWriter (SerializedData& targetData)
    : target (targetData.getBytes()),
      containerPosition (target.size())
{
    // The container's header is reserved here and only becomes valid in finish(); the reserved
    // bytes hold a header size of 0xFFFF, which the reader rejects.
    target.insert (target.end(), SectionHeader::size, uint8_t { 0xFF });
}

void SerializedSectionDataWriter::writeSection (const juce::String& tag, const void* sectionBytes, size_t numBytes)
{
    jassert (numBytes <= 0xFFFFFFFFu);

    SectionHeader header;
    header.tag = tag;
    header.dataSize = static_cast<uint32_t> (numBytes);
    header.count = 1;
    // Each sub-section header goes at the current end; the header writer grows the vector, and the
    // data follows it.
    SerializedDataHeaderWriter (target).write (header, target.size());

    if (numBytes > 0)
    {
        const auto* first = static_cast<const uint8_t*> (sectionBytes);
        target.insert (target.end(), first, first + numBytes);
    }

    ++numSections;
    // For sub-sections of 10 and 0 bytes, the container's data size becomes 32 + 10 + 32 + 0 = 74
    // and its count 2.
    totalSectionBytes += SectionHeader::size + numBytes;
}

void SerializedSectionDataWriter::finish (const juce::String& containerTag)
{
    jassert (totalSectionBytes <= 0xFFFFFFFFu);

    SectionHeader header;
    header.tag = containerTag;
    header.dataSize = static_cast<uint32_t> (totalSectionBytes);
    header.count = numSections;
    // Call this once, after the last writeSection(), because it fixes the count and size from what
    // was written so far.
    SerializedDataHeaderWriter (target).write (header, containerPosition);
}

//==============================================================================
bool SerializedSectionDataReader::readContainer()
{
    sections.clear();
    position = 0;

    const SerializedDataHeaderReader headerReader (source.getData(), source.getSize());
    const auto containerStart = position;
    if (headerReader.read (position, containerHeader) != SerializedDataHeaderReader::headerRead)
        return false;

    // Every sub-section moves the position on by at least 32 bytes and fails once the bytes have
    // run out, so a huge count ends the loop soon enough.
    for (uint32_t i = 0; i < containerHeader.count; ++i)
        if (! readSection())
            return false;

    // The position is set from the container's declared size, not from where the last sub-section
    // ended.
    position = containerStart + SectionHeader::size + containerHeader.dataSize;
    return true;
}

bool SerializedSectionDataReader::readSection()
{
    const SerializedDataHeaderReader headerReader (source.getData(), source.getSize());
    const auto sectionStart = position;

    SectionHeader header;
    if (headerReader.read (position, header) != SerializedDataHeaderReader::headerRead)
        return false;

    // Checked before anything is allocated: the data must lie within the bytes that remain.
    const uint64_t dataStart = sectionStart + SectionHeader::size;
    // The end is computed in 64 bits so that a data size near 4 GiB cannot wrap. A section at 0
    // declaring 80 bytes in a 100-byte source ends at 112 and is rejected.
    const uint64_t dataEnd = dataStart + header.dataSize;
    if (dataEnd > source.getSize())
        return false;

    SerializedSection section;
    section.tag = header.tag;
    section.values = header.values;
    const auto* first = source.getData() + dataStart;
    // Only the tag, the values and a copy of the data are kept; count and reserved are dropped.
    section.bytes.assign (first, first + header.dataSize);
    sections.push_back (std::move (section));

    position = dataEnd;
    return true;
}
} // namespace data
