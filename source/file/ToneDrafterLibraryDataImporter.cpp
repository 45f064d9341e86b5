#include "file/ToneDrafterLibraryDataImporter.h"

#include "data/EightBitText.h"
#include "data/LittleEndian.h"
#include "platform/FileSystem.h"

#include <cstring>
#include <limits>
#include <memory>

namespace x58064_file
{
namespace
{
constexpr const char* libraryTag = "LibraryData";
constexpr const char* programSetTag = "LibraryProgSet";
constexpr const char* programItemTag = "LibraryProgData";
constexpr const char* sampleSetTag = "LibrarySmplSet";
constexpr const char* sampleItemTag = "LibrarySmplData";

constexpr uint32_t maxPrograms = x58064_data::numLibraryPrograms;
constexpr uint32_t maxSamples = x58064_data::numLibrarySamples;

// Item layout after the item's header: [program block,] 32 unused bytes, name, comment, 24 unused.
constexpr size_t unusedBeforeName = 32;
constexpr size_t nameLength = 24;
constexpr size_t commentLength = 64;

constexpr int64_t headerSize = static_cast<int64_t> (data::SectionHeader::size);

// The most children of a library, and of them sets, that a file may have. A library is one set of
// programs and one of samples; these bounds are far above that and keep any file, however large
// or strangely made (millions of empty sections), to a few milliseconds of work.
constexpr uint32_t maxChildren = 4096;
constexpr uint32_t maxSets = 64;

// Reads up to size bytes into a zero-filled buffer: a file cut short leaves zeros, never the
// previous item's bytes.
template <size_t size>
void readZeroFilled (juce::InputStream& stream, std::array<uint8_t, size>& buffer)
{
    buffer.fill (0);
    size_t done = 0;
    while (done < size)
    {
        const auto got = stream.read (buffer.data() + done, static_cast<int> (size - done));
        if (got <= 0)
            break;
        done += static_cast<size_t> (got);
    }
}

// Name and comment of an item, which follow the unused bytes at the stream's position.
struct ItemTexts
{
    juce::String name;
    juce::String comment;
};

ItemTexts readItemTexts (juce::InputStream& stream)
{
    std::array<uint8_t, unusedBeforeName + nameLength + commentLength> fields;
    readZeroFilled (stream, fields);
    return { data::stringFromEightBitField (fields.data() + unusedBeforeName, nameLength),
             data::stringFromEightBitField (fields.data() + unusedBeforeName + nameLength, commentLength) };
}

int64_t nextSection (int64_t start, const ToneDrafterFileHeaderReaderWriter& header)
{
    return start + headerSize + static_cast<int64_t> (header.getDataSize());
}

// Walks the items of a set: each must carry the item tag; readItem (i) reads item i's body from
// the stream's position, just after its header.
template <typename ReadItem>
int readSet (juce::InputStream& stream, int64_t setStart, uint32_t maxItems, int tooManyItems, const char* itemTag,
             ReadItem readItem)
{
    ToneDrafterFileHeaderReaderWriter set (stream);
    if (! stream.setPosition (setStart) || set.read() != 0)
        return file::ReadErrorInvalidType4;
    if (set.getCount() > maxItems)
        return tooManyItems;

    int64_t itemStart = setStart + headerSize;
    for (uint32_t i = 0; i < set.getCount(); ++i)
    {
        ToneDrafterFileHeaderReaderWriter item (stream);
        if (! stream.setPosition (itemStart) || item.read() != 0)
            return file::ReadErrorInvalidType5;
        if (! item.hasTag (itemTag))
            return file::ReadErrorInvalidType6;

        stream.setPosition (itemStart + headerSize);
        readItem (static_cast<int> (i));
        itemStart = nextSection (itemStart, item);
    }
    return file::ReadErrorNoError;
}
} // namespace

//==============================================================================
int ToneDrafterFileHeaderReaderWriter::read()
{
    std::array<uint8_t, data::SectionHeader::size> bytes;
    bytes.fill (0);

    const auto got = stream.read (bytes.data(), static_cast<int> (bytes.size()));
    if (got <= 0)
        return 1;

    std::copy_n (bytes.begin(), tag.size(), tag.begin());
    dataSize = data::readLittleEndian (bytes.data() + 10, 4);
    count = data::readLittleEndian (bytes.data() + 20, 4);
    return 0;
}

bool ToneDrafterFileHeaderReaderWriter::hasTag (const char* name) const noexcept
{
    std::array<uint8_t, data::SectionHeader::tagLength> expected {};
    std::memcpy (expected.data(), name, std::min (std::strlen (name), expected.size()));
    return tag == expected;
}

//==============================================================================
int ToneDrafterLibraryDataImporter::read (const juce::File& file)
{
    std::unique_ptr<platform::ReadOnlyFile> stream;
    if (platform::openForReading (file, std::numeric_limits<uint64_t>::max(), stream) != platform::ReadStatus::ok)
        return file::ReadErrorOpenFile;

    return readStream (*stream);
}

int ToneDrafterLibraryDataImporter::readStream (juce::InputStream& stream)
{
    ToneDrafterFileHeaderReaderWriter library (stream);
    if (! stream.setPosition (0) || library.read() != 0)
        return file::ReadErrorInvalidType2;
    if (! library.hasTag (libraryTag))
        return file::ReadErrorInvalidType3;

    // Each child moves on by at least its 32-byte header, so a count larger than the file can hold
    // ends at its end with a missing header.
    int64_t childStart = headerSize;
    uint32_t numSets = 0;
    for (uint32_t i = 0; i < library.getCount(); ++i)
    {
        ToneDrafterFileHeaderReaderWriter child (stream);
        if (i >= maxChildren || ! stream.setPosition (childStart) || child.read() != 0)
            return file::ReadErrorInvalidType1;

        const bool isProgramSet = child.hasTag (programSetTag);
        const bool isSampleSet = child.hasTag (sampleSetTag);
        if ((isProgramSet || isSampleSet) && ++numSets > maxSets)
            return file::ReadErrorInvalidType1;

        int result = file::ReadErrorNoError;
        if (isProgramSet)
            result = readProgramSet (stream, childStart);
        else if (isSampleSet)
            result = readSampleSet (stream, childStart);

        if (result != file::ReadErrorNoError)
            return result;

        childStart = nextSection (childStart, child);
    }
    return file::ReadErrorNoError;
}

int ToneDrafterLibraryDataImporter::readProgramSet (juce::InputStream& stream, int64_t setStart)
{
    return readSet (stream, setStart, maxPrograms, file::ReadErrorInvalidProgramNumber, programItemTag, [this, &stream] (int number)
    {
        x58064_data::ProgramBlock block;
        readZeroFilled (stream, block);

        auto& program = target.getProgramData (number);
        program.setBinaryData (block.data());
        const auto texts = readItemTexts (stream);
        program.information.name = texts.name;
        program.information.comment = texts.comment;
    });
}

int ToneDrafterLibraryDataImporter::readSampleSet (juce::InputStream& stream, int64_t setStart)
{
    return readSet (stream, setStart, maxSamples, file::ReadErrorInvalidSampleNumber, sampleItemTag, [this, &stream] (int number)
    {
        const auto texts = readItemTexts (stream);
        auto& information = target.getSampleData (number).information;
        information.setName (texts.name);
        information.setComment (texts.comment);
    });
}
} // namespace x58064_file
