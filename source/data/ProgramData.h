#pragma once

#include "data/Data.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace x58064_data
{
// The instrument's own program block, kept byte for byte as it travels to and from the
// instrument. The librarian interprets only the markers, the name, the sample number of each part
// and the test for the initial program; all other bytes are carried as they are.
//
//   offset  size  content                              initial program
//        0     4  start marker "PTST"                  "PTST"
//        4     2  header word                          13240
//        6     2  two bytes                            0, 0
//        8     2  16-bit value                         0xFFFF
//       10     1  byte                                 0xFF
//       16    32  name, 8-bit characters, NUL-padded   "Init"
//       48     1  name terminator, forced to 0
//      128 10×768 ten parts                            empty parts
//     7932     4  end marker "PTED"                    "PTED"
//
// Part (768 bytes): sample number (16-bit) at 0, an empty part has 0xFF at 8 and 0 elsewhere.
constexpr size_t programBlockSize = 7936;
constexpr size_t programNameOffset = 16;
constexpr size_t programNameLength = 32;
constexpr size_t programNameTerminatorOffset = 48;
constexpr size_t firstProgramPartOffset = 128;
constexpr size_t programPartSize = 768;
constexpr int numProgramParts = 10;

using ProgramBlock = std::array<uint8_t, programBlockSize>;

// Writes the initial program into a block (every byte not named above is 0); null does nothing.
void initializeProgramBlock (uint8_t* block);
void initializeProgramBlock (ProgramBlock& block);

// True for a block that is the initial program, whatever its unused bytes hold; false for null.
bool isInitialProgramBlock (const uint8_t* block);

// True for a 768-byte part that plays nothing.
bool isEmptyProgramPart (const uint8_t* part);

// Writes an empty part: bytes 0 to 766 as an empty part has them; byte 767 is left as it is.
void initializeProgramPart (uint8_t* part);

// The sample number that part partIndex (0 to 9) plays.
uint16_t getProgramPartSampleNumber (const ProgramBlock& block, int partIndex);

// The librarian's information about a program.
class ProgramInformation
{
public:
    ProgramInformation() = default;
    ProgramInformation (const ProgramInformation&) = default;
    ProgramInformation& operator= (const ProgramInformation&) = default;
    virtual ~ProgramInformation() = default;

    juce::String name;
    juce::String comment;
    juce::String md5; // 32 lower-case hexadecimal digits of the block's MD5

    bool operator== (const ProgramInformation& other) const
    {
        return name == other.name && comment == other.comment && md5 == other.md5;
    }
    bool operator!= (const ProgramInformation& other) const { return ! operator== (other); }
};

// One program: its information and its block, both read and written directly by the code that
// holds the record. Whenever a block is taken in (setBinary, setBinaryData, initialize), the name
// terminator is forced to 0, the name follows the block and the MD5 is recomputed.
class ProgramData : public data::Data, public data::SerializableData
{
public:
    ProgramData();
    ProgramData (const ProgramData&) = default;
    ProgramData& operator= (const ProgramData&) = default;

    ProgramInformation information;
    ProgramBlock block {};

    // The initial program; the comment is left as it was.
    void initialize();

    // Takes in a block of any length: its first 7,936 bytes, a shorter one zero-filled.
    void setBinary (const void* bytes, size_t numBytes);

    // Takes in exactly 7,936 bytes.
    void setBinaryData (const uint8_t* bytes);

    // Renames the program: the name text and the block's 32 name bytes (cut, NUL-padded, with
    // characters above 255 as '?'); the name terminator stays 0. The MD5 is left as it was.
    void setName (const juce::String& newName);

    void updateMD5();
    bool isInitialProgram() const;

    // The block's name: its bytes from offset 16 up to the first NUL, one character per byte.
    juce::String getNameFromBlock() const;

    bool operator== (const ProgramData& other) const
    {
        return information == other.information && block == other.block;
    }
    bool operator!= (const ProgramData& other) const { return ! operator== (other); }

    std::unique_ptr<data::SerializedData> serialize() const override;
    bool deserialize (const data::SerializedData& serializedData) override;

private:
    void blockTakenIn();
};
} // namespace x58064_data
