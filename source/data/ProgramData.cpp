/*
 * Reads and writes the fixed 7936-byte program block. Free functions build the initial program and
 * test for it part by part, and ProgramData keeps its information consistent with the block. Every
 * path that takes in a whole block ends in blockTakenIn. That function forces the name terminator,
 * reads the name back from the block, then recomputes the MD5, in that order so the hash covers
 * the forced byte. Serialisation is handed to the record serializers, and deserialising recomputes
 * the MD5 afterwards.
 */
#include "data/ProgramData.h"

#include "data/EightBitText.h"
#include "data/LittleEndian.h"
#include "data/RecordSerializers.h"

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>
#include <cstring>

namespace x58064_data
{
namespace
{
constexpr uint16_t initialHeaderWord = 13240;
constexpr uint8_t emptyPartMarker = 0xFF;
constexpr size_t partMarkerOffset = 8;
// The last four bytes of the block: 7936 - 4.
constexpr size_t endMarkerOffset = 7932;

const uint8_t startMarker[] = { 'P', 'T', 'S', 'T' };
const uint8_t endMarker[] = { 'P', 'T', 'E', 'D' };
const uint8_t initialName[] = { 'I', 'n', 'i', 't' };

// Half-open range: last is not examined.
bool allZero (const uint8_t* first, const uint8_t* last)
{
    return std::all_of (first, last, [] (uint8_t byte) { return byte == 0; });
}
} // namespace

void initializeProgramBlock (uint8_t* block)
{
    if (block == nullptr)
        return;

    // Zeroing the whole block first is what leaves every byte not written below at 0.
    std::memset (block, 0, programBlockSize);
    std::memcpy (block, startMarker, sizeof (startMarker));
    // Little-endian: the low byte of 13240 goes to offset 4, the high byte to 5.
    block[4] = static_cast<uint8_t> (initialHeaderWord & 0xFF);
    block[5] = static_cast<uint8_t> (initialHeaderWord >> 8);
    block[8] = 0xFF;
    block[9] = 0xFF;
    block[10] = 0xFF;
    std::memcpy (block + programNameOffset, initialName, sizeof (initialName));

    // Part n starts at 128 + 768 × n; part 9 ends at byte 7807, before the end marker.
    for (int part = 0; part < numProgramParts; ++part)
        initializeProgramPart (block + firstProgramPartOffset + programPartSize * static_cast<size_t> (part));

    std::memcpy (block + endMarkerOffset, endMarker, sizeof (endMarker));
}

void initializeProgramBlock (ProgramBlock& block)
{
    initializeProgramBlock (block.data());
}

bool isEmptyProgramPart (const uint8_t* part)
{
    return allZero (part, part + 8)                  // sample number and three 16-bit values
        && part[partMarkerOffset] == emptyPartMarker
        && part[9] == 0
        && allZero (part + 10, part + 21)
        && allZero (part + 47, part + 767);          // bytes 21 to 46 and 767 are not looked at
}

void initializeProgramPart (uint8_t* part)
{
    // Zeroes first, then sets the marker, giving exactly the layout isEmptyProgramPart accepts for
    // bytes 0 to 20.
    std::memset (part, 0, programPartSize - 1);
    part[partMarkerOffset] = emptyPartMarker;
}

bool isInitialProgramBlock (const uint8_t* block)
{
    if (block == nullptr)
        return false;

    // Byte 6 is not examined here, though initializeProgramBlock writes it as 0.
    const bool markersAndHeader = std::memcmp (block, startMarker, sizeof (startMarker)) == 0
                               && data::readLittleEndian16 (block + 4) == initialHeaderWord
                               && block[7] == 0
                               && data::readLittleEndian16 (block + 8) == 0xFFFF
                               && block[10] == 0xFF
                               && std::memcmp (block + endMarkerOffset, endMarker, sizeof (endMarker)) == 0;
    if (! markersAndHeader)
        return false;

    // "Init" and 29 NUL bytes: the name is exactly "Init" and the terminator is 0.
    const auto* name = block + programNameOffset;
    if (std::memcmp (name, initialName, sizeof (initialName)) != 0
        || ! allZero (name + sizeof (initialName), block + programNameTerminatorOffset + 1))
        return false;

    // Any part that plays something makes the block a non-initial program.
    for (int part = 0; part < numProgramParts; ++part)
        if (! isEmptyProgramPart (block + firstProgramPartOffset + programPartSize * static_cast<size_t> (part)))
            return false;

    return true;
}

uint16_t getProgramPartSampleNumber (const ProgramBlock& block, int partIndex)
{
    jassert (partIndex >= 0 && partIndex < numProgramParts);
    // jassert stops only debug builds; jlimit then clamps, so index 12 reads part 9 and -1 reads
    // part 0.
    const auto index = static_cast<size_t> (juce::jlimit (0, numProgramParts - 1, partIndex));
    return data::readLittleEndian16 (block.data() + firstProgramPartOffset + programPartSize * index);
}

//==============================================================================
ProgramData::ProgramData()
{
    // The constructor makes every new record the initial program with a matching name and MD5.
    initialize();
}

void ProgramData::initialize()
{
    initializeProgramBlock (block);
    blockTakenIn();
}

void ProgramData::setBinary (const void* bytes, size_t numBytes)
{
    // A 100-byte block copies 100 bytes and zeroes the other 7836; a 10000-byte block keeps its
    // first 7936. With zero bytes, memcpy is skipped and the whole block becomes zeros.
    const auto numCopied = std::min (numBytes, programBlockSize);
    if (numCopied > 0)
        std::memcpy (block.data(), bytes, numCopied);
    std::fill (block.begin() + static_cast<std::ptrdiff_t> (numCopied), block.end(), uint8_t { 0 });
    blockTakenIn();
}

void ProgramData::setBinaryData (const uint8_t* bytes)
{
    // The caller must supply at least 7936 readable bytes; nothing here checks the length.
    std::memcpy (block.data(), bytes, programBlockSize);
    blockTakenIn();
}

void ProgramData::setName (const juce::String& newName)
{
    information.name = newName;
    data::copyStringToEightBitField (newName, block.data() + programNameOffset, programNameLength);
    // The terminator lies just past the 32-byte name field, so writing the field never sets it; it
    // is set here again.
    block[programNameTerminatorOffset] = 0;
}

void ProgramData::updateMD5()
{
    // The hash covers all 7936 bytes, so blocks differing only in bytes the librarian ignores
    // still get different MD5s.
    information.md5 = juce::MD5 (block.data(), block.size()).toHexString();
}

bool ProgramData::isInitialProgram() const
{
    return isInitialProgramBlock (block.data());
}

juce::String ProgramData::getNameFromBlock() const
{
    return data::stringFromEightBitField (block.data() + programNameOffset, programNameLength);
}

void ProgramData::blockTakenIn()
{
    // Forcing byte 48 to 0 caps the name read back at 32 characters.
    block[programNameTerminatorOffset] = 0;
    information.name = getNameFromBlock();
    updateMD5();
}

std::unique_ptr<data::SerializedData> ProgramData::serialize() const
{
    return ProgramDataSerializer (*this).serialize();
}

bool ProgramData::deserialize (const data::SerializedData& serializedData)
{
    const auto result = ProgramDataDeserializer (*this).deserialize (serializedData);
    // Recomputed whatever the result, so afterwards the MD5 always matches the block, even if the
    // information XML carried another.
    updateMD5();
    return result == deserializeRead;
}
} // namespace x58064_data
