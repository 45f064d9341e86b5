#pragma once

#include "data/LibraryData.h"
#include "data/SerializedData.h"
#include "file/FileReaderWriter.h"

#include <juce_core/juce_core.h>

namespace x58064_file
{
/** Reads one 32-byte section header of the older editor's library files from a stream (the layout
    of data::SectionHeader; the tag is kept as its 8 raw bytes). */
class ToneDrafterFileHeaderReaderWriter
{
public:
    explicit ToneDrafterFileHeaderReaderWriter (juce::InputStream& stream) : stream (stream) {}
    virtual ~ToneDrafterFileHeaderReaderWriter() = default;

    /** Reads the header at the stream's position: 0, or 1 when not a single byte of its tag could
        be read. Fields beyond the end of the file read as 0. The stream is left after the header. */
    int read();

    /** True when the stored tag is the first 8 bytes of the name (the format keeps only those). */
    bool hasTag (const char* name) const noexcept;

    const std::array<uint8_t, data::SectionHeader::tagLength>& getTagBytes() const noexcept { return tag; }
    uint32_t getDataSize() const noexcept { return dataSize; }
    uint32_t getCount() const noexcept { return count; }

private:
    juce::InputStream& stream;
    std::array<uint8_t, data::SectionHeader::tagLength> tag {};
    uint32_t dataSize = 0;
    uint32_t count = 0;
};

/** Imports a library file of the older editor (".qarnet_all"): the program blocks with their names
    and comments, and the names and comments of the samples (those files hold no audio).

    The file is a "LibraryData" section whose children are program sets ("LibraryProgSet", up to
    16 "LibraryProgData" items) and sample sets ("LibrarySmplSet", up to 200 "LibrarySmplData"
    items); other children are skipped. Item i of a set goes to program or sample i of the target,
    in place: a failure part-way keeps what was filled before it.

    read() returns 0, or the read code of the first fault: 1 the file cannot be opened; 5 no
    library header; 6 the first section is not a library; 4 a child header is missing, or the
    library has more children (4,096) or sets (64) than any library can; 7 a set's
    header is missing; 8 an item's header is missing; 9 an item of the wrong kind; 13 more than 16
    programs; 14 more than 200 samples.
*/
class ToneDrafterLibraryDataImporter final : public file::FileReader
{
public:
    explicit ToneDrafterLibraryDataImporter (x58064_data::LibraryData& target) : target (target) {}
    int read (const juce::File& file) override;

    /** The same for a file already open as a stream. */
    int readStream (juce::InputStream& stream);

private:
    int readProgramSet (juce::InputStream& stream, int64_t setStart);
    int readSampleSet (juce::InputStream& stream, int64_t setStart);

    x58064_data::LibraryData& target;
};
} // namespace x58064_file
