/*
 * Reads the header of a RIFF or RF64 WAVE file by walking its chunks with explicit seeks, and
 * turns raw frame bytes into one channel of 32-bit values. readWavFileHeader keeps the first "fmt
 * " chunk, the first "data" chunk, an RF64 ds64 data size, and the artist and comment texts of any
 * LIST INFO chunk. One chunk budget is shared between the chunk walk and readInfoItems, so a file
 * full of tiny chunks or items ends the scan early. Every size taken from the file is clipped to
 * the bytes that really follow before anything is read or allocated. decodeWavChannel relies on a
 * header that readWavFileHeader accepted, because it takes its stride from numChannels and
 * bitsPerSample.
 */
#include "file/WavFileHeader.h"

#include "data/EightBitText.h"
#include "data/LittleEndian.h"
#include "data/XmlText.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace x58064_file
{
namespace
{
// Format tags of the fmt chunk's first field; an extensible chunk has its tag replaced by the one
// found in its sub-format GUID, so only PCM or float reach isSupportedFormat.
constexpr uint16_t formatPcm = 1;
constexpr uint16_t formatFloat = 3;
constexpr uint16_t formatExtensible = 0xfffe;

// Longest artist or comment text taken from a file; longer ones are cut.
constexpr uint32_t maxInfoTextBytes = 64 * 1024;

// Most chunks and INFO items looked at in one file. Real files have a handful; a file of nothing
// but empty chunk headers would otherwise be walked 8 bytes at a time, for minutes when it is
// large. Whatever lies beyond is not looked at.
constexpr int maxChunksLookedAt = 4096;

using FourCC = std::array<char, 4>;

// A short read counts as failure, so callers never use bytes the stream did not deliver.
bool readExactly (juce::InputStream& input, void* destination, int numBytes)
{
    return input.read (destination, numBytes) == numBytes;
}

// The low 32-bit word comes first: bytes 01 00 00 00 02 00 00 00 give 0x0000000200000001.
uint64_t littleEndian64 (const uint8_t* bytes)
{
    return data::readLittleEndian32 (bytes) | (static_cast<uint64_t> (data::readLittleEndian32 (bytes + 4)) << 32);
}

bool isId (const uint8_t* bytes, const char* id) { return std::memcmp (bytes, id, 4) == 0; }

// Only the file's bytes are upper-cased, so id must be passed in upper case; "info" or "Info" in a
// file then matches "INFO".
bool isIdIgnoringCase (const uint8_t* bytes, const char* id)
{
    for (int i = 0; i < 4; ++i)
        if (juce::CharacterFunctions::toUpperCase (static_cast<juce::juce_wchar> (bytes[i])) != static_cast<juce::juce_wchar> (id[i]))
            return false;
    return true;
}

// The text of an INFO item: its bytes up to the first NUL, as UTF-8 when they are valid UTF-8 and
// otherwise one character per byte.
juce::String infoText (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const uint8_t*> (bytes.getData());
    const auto size = bytes.getSize();
    // find stops at the first NUL, or at the end when there is none: "Ab\0zz" gives a length of 2,
    // and a text without NUL uses every byte.
    const auto length = static_cast<size_t> (std::find (data, data + size, 0) - data);

    juce::String text;
    if (data::decodeUtf8 (data, length, text))
        return text;
    return data::stringFromEightBitField (data, length);
}

// The two items of a LIST INFO chunk that the import keeps.
void readInfoItems (juce::InputStream& input, int64_t position, int64_t end, WavFileHeader& header, int& chunksLeft)
{
    // Each item uses up one unit of the budget shared with the outer chunk walk. The loop ends
    // when fewer than 8 bytes of item header fit before the list's end.
    for (; position + 8 <= end && chunksLeft > 0; --chunksLeft)
    {
        uint8_t item[8];
        if (! input.setPosition (position) || ! readExactly (input, item, 8))
            return;

        const auto size = data::readLittleEndian32 (item + 4);
        const auto textStart = position + 8;
        const auto available = static_cast<uint64_t> (std::max<int64_t> (0, end - textStart));
        // The read is the least of the declared size, the bytes left in the list and 64 KiB: an
        // item declaring 1,000,000 bytes with 20 left in the list reads 20.
        const auto toRead = static_cast<int> (std::min<uint64_t> ({ size, available, maxInfoTextBytes }));

        juce::String* target = isIdIgnoringCase (item, "IART") ? &header.artist
                             : isIdIgnoringCase (item, "COMM") ? &header.comment
                                                               : nullptr;
        // Bodies of other item IDs are never read; a later IART or COMM replaces an earlier one.
        if (target != nullptr)
        {
            juce::MemoryBlock text (static_cast<size_t> (toRead));
            if (! readExactly (input, text.getData(), toRead))
                return;
            *target = infoText (text);
        }

        // Advances by the declared size, not by what was read, plus a pad byte when the size is
        // odd: an item at 100 of size 5 moves to 100 + 8 + 5 + 1 = 114.
        position = textStart + static_cast<int64_t> (size) + (size & 1);
    }
}

// The fields of the first fmt chunk; found stays false until a chunk of at least 16 bytes has been
// read.
struct FormatChunk
{
    bool found = false;
    uint16_t format = 0;
    uint16_t numChannels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
};

// Tag and GUID tail of the extensible format's sub-format: xxxxxxxx-0000-0010-8000-00aa00389b71.
bool readExtensibleSubFormat (const uint8_t* extension, uint16_t& format)
{
    static constexpr uint8_t guidTail[12] = { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
    const auto* guid = extension + 8; // after cbSize, valid bits and channel mask

    // The GUID's first four bytes must hold a value below 65,536, and its low 16 bits become the
    // format tag.
    if (std::memcmp (guid + 4, guidTail, sizeof (guidTail)) != 0 || data::readLittleEndian16 (guid + 2) != 0)
        return false;

    format = data::readLittleEndian16 (guid);
    return true;
}

bool readFormatChunk (juce::InputStream& input, uint32_t size, FormatChunk& chunk)
{
    // Reads at most 40 bytes, the extensible layout's length; the zero fill leaves the extension
    // as zeros for a 16-byte chunk. Anything past 40 bytes is skipped because the caller seeks to
    // the next chunk.
    uint8_t bytes[40] {};
    if (size < 16 || ! readExactly (input, bytes, static_cast<int> (std::min<uint32_t> (size, sizeof (bytes)))))
        return false;

    chunk.found = true;
    chunk.format = data::readLittleEndian16 (bytes);
    chunk.numChannels = data::readLittleEndian16 (bytes + 2);
    chunk.sampleRate = data::readLittleEndian32 (bytes + 4);
    chunk.bitsPerSample = data::readLittleEndian16 (bytes + 14);

    // An extensible chunk shorter than 40 bytes, or one with a foreign sub-format, gets format 0,
    // which isSupportedFormat rejects. The file then reports unsupported rather than notWav.
    if (chunk.format == formatExtensible && (size < 40 || ! readExtensibleSubFormat (bytes + 16, chunk.format)))
        chunk.format = 0;

    return true;
}

bool isSupportedFormat (const FormatChunk& format)
{
    // Needs 1 to maxChannels channels and a non-zero rate before the sample format is looked at.
    if (format.numChannels < 1 || format.numChannels > WavFileHeader::maxChannels || format.sampleRate == 0)
        return false;

    // Float is accepted only at 32 bits; integer PCM at 8, 16, 24 or 32 bits.
    if (format.format == formatFloat)
        return format.bitsPerSample == 32;

    return format.format == formatPcm
        && (format.bitsPerSample == 8 || format.bitsPerSample == 16 || format.bitsPerSample == 24 || format.bitsPerSample == 32);
}
} // namespace

WavHeaderResult readWavFileHeader (juce::InputStream& input, WavFileHeader& header)
{
    // Reset first, so every early return leaves a default header.
    header = {};
    const auto fileSize = input.getTotalLength();

    uint8_t riff[12];
    // RIFF or RF64 at offset 0 and WAVE at offset 8 are required; the RIFF size field is not used,
    // and the real file length bounds the walk instead.
    if (fileSize < 12 || ! input.setPosition (0) || ! readExactly (input, riff, 12)
        || ! (isId (riff, "RIFF") || isId (riff, "RF64")) || ! isId (riff + 8, "WAVE"))
        return WavHeaderResult::notWav;

    const bool isRF64 = isId (riff, "RF64");
    uint64_t rf64DataSize = 0;
    FormatChunk format;
    bool foundData = false;
    uint64_t declaredDataSize = 0;

    // Every chunk is looked at where it lies; sizes never reach past the end of the file.
    auto chunksLeft = maxChunksLookedAt;
    // Each pass needs a full 8-byte chunk header before the end of the file.
    for (int64_t position = 12; position + 8 <= fileSize && chunksLeft > 0; --chunksLeft)
    {
        uint8_t chunk[8];
        if (! input.setPosition (position) || ! readExactly (input, chunk, 8))
            break;

        const auto size = data::readLittleEndian32 (chunk + 4);
        const auto bodyStart = position + 8;

        // Only the first fmt chunk is used; a fmt chunk shorter than 16 bytes, or one cut short,
        // makes the whole file notWav.
        if (isId (chunk, "fmt ") && ! format.found)
        {
            if (! readFormatChunk (input, size, format))
                return WavHeaderResult::notWav;
        }
        else if (isId (chunk, "ds64") && isRF64 && size >= 28)
        {
            // The 16 bytes hold the RIFF size and then the data size; only the data size is kept.
            // A ds64 that comes after the data chunk has no effect, because the data size is taken
            // when the data chunk is reached.
            uint8_t ds64[16];
            if (readExactly (input, ds64, 16))
                rf64DataSize = littleEndian64 (ds64 + 8);
        }
        else if (isId (chunk, "data") && ! foundData)
        {
            foundData = true;
            header.dataStart = bodyStart;
            // In RF64 a 32-bit size of 0xffffffff stands for the ds64 value; otherwise the chunk's
            // own size is used.
            declaredDataSize = (isRF64 && size == 0xffffffff) ? rf64DataSize : size;

            if (isRF64 && size == 0xffffffff)
                break; // its true size is 64-bit; nothing after it can be found by this size
        }
        else if (isId (chunk, "LIST") && size >= 4)
        {
            uint8_t listType[4];
            // LIST types other than INFO are skipped, and the list's end is clipped to the file's
            // length.
            if (readExactly (input, listType, 4) && isIdIgnoringCase (listType, "INFO"))
                readInfoItems (input, bodyStart + 4, std::min<int64_t> (fileSize, bodyStart + size), header, chunksLeft);
        }

        // A size up to 2^32 - 1 still fits in int64_t; an odd size adds its pad byte, so a chunk
        // at 12 of size 5 moves to 26.
        position = bodyStart + static_cast<int64_t> (size) + (size & 1);
    }

    // Both chunks are needed; a file lacking either is not a WAV as far as the import goes.
    if (! format.found || ! foundData)
        return WavHeaderResult::notWav;

    if (! isSupportedFormat (format))
        return WavHeaderResult::unsupported;

    header.numChannels = format.numChannels;
    header.bitsPerSample = format.bitsPerSample;
    header.isFloatingPoint = format.format == formatFloat;
    header.sampleRate = format.sampleRate;

    const auto bytesHeld = static_cast<uint64_t> (std::max<int64_t> (0, fileSize - header.dataStart));
    // Frames come from whichever is smaller, the declared or the held bytes: stereo 16-bit gives 4
    // bytes per frame, so 1,000 declared with 990 held gives 247 frames.
    header.numFrames = std::min (declaredDataSize, bytesHeld) / header.getBytesPerFrame();
    return WavHeaderResult::ok;
}

void decodeWavChannel (const WavFileHeader& header, const uint8_t* frames, size_t numFrames, uint32_t channel,
                       int32_t* destination)
{
    const auto bytesPerFrame = header.getBytesPerFrame();
    // Moves to the channel's sample inside the first frame: channel 1 of 16-bit stereo starts 2
    // bytes in, and each step then advances by 4.
    const auto* bytes = frames + channel * (header.bitsPerSample / 8);

    switch (header.bitsPerSample)
    {
        // 8-bit samples are unsigned around 128: 0x80 gives 0, 0xFF gives 0x7F000000, and 0x00
        // gives 0x80000000.
        case 8:
            for (size_t i = 0; i < numFrames; ++i, bytes += bytesPerFrame)
                destination[i] = static_cast<int32_t> (static_cast<uint32_t> (bytes[0] - 128) << 24);
            break;
        // 16 bits go to the top half: 0x8000 becomes 0x80000000.
        case 16:
            for (size_t i = 0; i < numFrames; ++i, bytes += bytesPerFrame)
                destination[i] = static_cast<int32_t> (static_cast<uint32_t> (data::readLittleEndian16 (bytes)) << 16);
            break;
        // Bytes 01 02 03 become 0x03020100, with the low byte left zero.
        case 24:
            for (size_t i = 0; i < numFrames; ++i, bytes += bytesPerFrame)
                destination[i] = static_cast<int32_t> ((static_cast<uint32_t> (bytes[0]) << 8) | (static_cast<uint32_t> (bytes[1]) << 16)
                                                       | (static_cast<uint32_t> (bytes[2]) << 24));
            break;
        // 32-bit samples are taken as they are; only that width reaches here from an accepted
        // header.
        default:
            for (size_t i = 0; i < numFrames; ++i, bytes += bytesPerFrame)
                destination[i] = static_cast<int32_t> (data::readLittleEndian32 (bytes));
            break;
    }
}

void decodeWavChannel (const WavFileHeader& header, const uint8_t* frames, size_t numFrames, uint32_t channel,
                       float* destination)
{
    const auto bytesPerFrame = header.getBytesPerFrame();
    // Float samples are always 4 bytes, so the channel's offset is channel * 4.
    const auto* bytes = frames + channel * 4;

    for (size_t i = 0; i < numFrames; ++i, bytes += bytesPerFrame)
    {
        // memcpy moves the bit pattern into the float without reading it through a pointer of
        // another type.
        const auto bits = data::readLittleEndian32 (bytes);
        std::memcpy (destination + i, &bits, sizeof (float));
    }
}
} // namespace x58064_file
