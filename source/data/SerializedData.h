#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The sectioned binary format in which records serialise themselves (the clipboard carries
// programs and samples in it). A serialised record is a container section whose data is a
// sequence of tagged sub-sections; every section starts with a 32-byte header:
//
//   offset size
//        0    8  tag, 8-bit characters, NUL-padded (a tag of 8 characters has no terminator)
//        8    2  header size, always 32
//       10    4  data size: the bytes after the header that belong to the section
//       14    6  three 16-bit values, written as 0
//       20    4  count: 1 for a section with data, the number of sub-sections for a container
//       24    4  reserved, 0
//       28    4  filler, 0xFF bytes
//
// All values are little-endian; there is no alignment and no trailer.
namespace data
{
class SerializedData
{
public:
    SerializedData() = default;
    SerializedData (const void* bytes, size_t numBytes);
    SerializedData (const SerializedData&) = default;
    SerializedData (SerializedData&&) = default;
    SerializedData& operator= (const SerializedData&) = default;
    SerializedData& operator= (SerializedData&&) = default;
    virtual ~SerializedData() = default;

    const uint8_t* getData() const noexcept { return bytes.data(); }
    size_t getSize() const noexcept { return bytes.size(); }

    std::vector<uint8_t>& getBytes() noexcept { return bytes; }
    const std::vector<uint8_t>& getBytes() const noexcept { return bytes; }

private:
    std::vector<uint8_t> bytes;
};

struct SectionHeader
{
    static constexpr size_t size = 32;
    static constexpr size_t tagLength = 8;

    juce::String tag;
    uint16_t headerSize = size;
    uint32_t dataSize = 0;
    std::array<uint16_t, 3> values {};
    uint32_t count = 0;
    uint32_t reserved = 0;
};

class SerializedDataHeaderWriter
{
public:
    explicit SerializedDataHeaderWriter (std::vector<uint8_t>& target) : target (target) {}
    virtual ~SerializedDataHeaderWriter() = default;

    // Writes the 32 header bytes at the position (the target grows when it ends before them).
    // The header size written is always 32.
    bool write (const SectionHeader& header, size_t position);

private:
    std::vector<uint8_t>& target;
};

class SerializedDataHeaderReader
{
public:
    enum Result
    {
        headerRead = 0,
        noTagBytes = 1,        // not a single byte left at the position
        wrongHeaderSize = 2,   // the header says it is not 32 bytes long
    };

    SerializedDataHeaderReader (const uint8_t* bytes, size_t numBytes) : bytes (bytes), numBytes (numBytes) {}
    virtual ~SerializedDataHeaderReader() = default;

    // Reads the header that starts at the position; fields beyond the end of the bytes read as 0.
    // On success the position moves on by 32 bytes, which may leave it past the end.
    Result read (uint64_t& position, SectionHeader& header) const;

private:
    const uint8_t* bytes;
    size_t numBytes;
};

// One sub-section as read: its tag, its three values and a copy of its data.
struct SerializedSection
{
    juce::String tag;
    std::array<uint16_t, 3> values {};
    std::vector<uint8_t> bytes;
};

// Use: construct over an empty SerializedData, write each sub-section, finish once.
class SerializedSectionDataWriter
{
public:
    explicit SerializedSectionDataWriter (SerializedData& target);
    virtual ~SerializedSectionDataWriter() = default;

    void writeSection (const juce::String& tag, const void* sectionBytes, size_t numBytes);
    void finish (const juce::String& containerTag);

private:
    std::vector<uint8_t>& target;
    size_t containerPosition;
    uint64_t totalSectionBytes = 0;
    uint32_t numSections = 0;
};

// Use: construct, readContainer(), then compare the container tag and walk the sub-sections.
class SerializedSectionDataReader
{
public:
    explicit SerializedSectionDataReader (const SerializedData& source) : source (source) {}
    virtual ~SerializedSectionDataReader() = default;

    // Reads the container header and as many sub-sections as its count says; true when all
    // were read. Sub-sections read before a failing one stay in the list.
    bool readContainer();

    const juce::String& getContainerTag() const noexcept { return containerHeader.tag; }
    const std::array<uint16_t, 3>& getContainerValues() const noexcept { return containerHeader.values; }

    const std::vector<SerializedSection>& getSections() const noexcept { return sections; }
    std::vector<SerializedSection>& getSections() noexcept { return sections; }

private:
    bool readSection();

    const SerializedData& source;
    uint64_t position = 0;
    SectionHeader containerHeader;
    std::vector<SerializedSection> sections;
};
} // namespace data
