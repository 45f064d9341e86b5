#pragma once

#include "data/Data.h"
#include "data/PcmBuffer.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace x58064_data
{
constexpr uint16_t fullSampleLevel = 65535;
constexpr uint16_t normalSampleSpeed = 16384;   // plays at the recorded pitch
constexpr uint16_t maximumSampleSpeed = 32768;  // one octave higher; never stored above
constexpr double sampleRateOfInstrument = 31250.0;

// The instrument's own 32-byte information record of a sample, little-endian:
//   0  24  name, 8-bit characters, NUL-padded (24 characters leave no terminator)
//  24   4  length in frames
//  28   2  level
//  30   2  speed
struct SampleInfoRecord
{
    static constexpr size_t size = 32;
    static constexpr size_t nameLength = 24;

    SampleInfoRecord(); // name all NUL, length 0, full level, normal speed

    std::array<uint8_t, size> bytes {};

    juce::String getName() const;
    uint32_t getLength() const;
    uint16_t getLevel() const;
    uint16_t getSpeed() const;

    void setName (const juce::String& name);
    void setLength (uint32_t length);
    void setLevel (uint16_t level);
    void setSpeed (uint16_t speed);

    bool operator== (const SampleInfoRecord& other) const { return bytes == other.bytes; }
    bool operator!= (const SampleInfoRecord& other) const { return bytes != other.bytes; }
};

// What is known about a sample. Name, length, level and speed exist twice, as fields and inside
// the instrument's record; the setters keep both copies equal.
class SampleInformation
{
public:
    SampleInformation();
    SampleInformation (const SampleInformation&) = default;
    SampleInformation& operator= (const SampleInformation&) = default;
    virtual ~SampleInformation() = default;

    // Empty texts, length 0, full level, normal speed.
    void initialize();
    void assign (const SampleInformation& other) { *this = other; }

    const juce::String& getName() const noexcept { return name; }
    const juce::String& getAuthor() const noexcept { return author; }
    const juce::String& getComment() const noexcept { return comment; }
    const juce::String& getMD5() const noexcept { return md5; }
    uint32_t getLength() const noexcept { return length; }
    uint16_t getLevel() const noexcept { return level; }
    uint16_t getSpeed() const noexcept { return speed; }
    const SampleInfoRecord& getRecord() const noexcept { return record; }

    // The name field keeps the whole text; the record's 24 name bytes get its characters as
    // single bytes (characters above 255 as '?'), cut at 24 without terminator.
    void setName (const juce::String& newName);
    void setAuthor (const juce::String& newAuthor) { author = newAuthor; }
    void setComment (const juce::String& newComment) { comment = newComment; }
    void setMD5 (const juce::String& newMD5) { md5 = newMD5; }
    void setLength (uint32_t newLength);
    void setLevel (uint16_t newLevel);
    void setSpeed (uint32_t newSpeed); // capped at maximumSampleSpeed

    // Takes a record received from the instrument: name, length, level and speed (capped) into
    // both copies and an empty MD5. Fewer than 32 bytes change nothing.
    void setFromRecord (const void* recordBytes, size_t numBytes);

    bool operator== (const SampleInformation& other) const;
    bool operator!= (const SampleInformation& other) const { return ! operator== (other); }

private:
    juce::String name;
    juce::String author;
    juce::String comment;
    juce::String md5; // 32 lower-case hexadecimal digits of the PCM's MD5, empty without PCM
    uint32_t length = 0;
    uint16_t level = fullSampleLevel;
    uint16_t speed = normalSampleSpeed;
    SampleInfoRecord record;
};

// One sample: its information, its format and its PCM (16-bit little-endian signed values at
// 31,250 Hz, one channel). The members are read and written directly by the code that holds the
// record; the PCM is shared between copies until one of them writes (see PcmBuffer).
class SampleData : public data::Data, public data::SerializableData
{
public:
    SampleData();
    SampleData (const SampleData&) = default;
    SampleData& operator= (const SampleData&) = default;

    SampleInformation information;
    double sampleRate = sampleRateOfInstrument;
    uint8_t numChannels = 1;
    uint8_t bytesPerSample = 2;
    uint8_t bitsPerSample = 16;
    uint8_t format = 0; // 0: integer PCM, the only format there is
    PcmBuffer pcm;

    // An empty sample: initial information, the instrument's format, no PCM.
    void reset();

    // Both lengths := numFrames; the PCM grows, zero-filled, to hold them (it never shrinks);
    // the MD5 is recomputed. Callers bound lengths that come from outside before calling this.
    void setLength (uint32_t numFrames);

    // MD5 of the PCM bytes that the length covers (at most the bytes there are); empty without PCM.
    void updateMD5();

    // Cuts a length longer than the PCM holds down to the frames that are there (both copies).
    void clampLengthToPcm();

    uint64_t getBytesPerFrame() const noexcept { return static_cast<uint64_t> (numChannels) * bytesPerSample; }
    uint64_t getNumBytesOfLength() const noexcept { return information.getLength() * getBytesPerFrame(); }

    bool isEmpty() const noexcept { return information.getLength() == 0; }

    // Memory blocks of the instrument the sample takes.
    uint32_t getNumBlocks() const noexcept { return getNumBlocksForLength (information.getLength()); }
    static uint32_t getNumBlocksForLength (uint32_t numFrames) noexcept;

    bool operator== (const SampleData& other) const;
    bool operator!= (const SampleData& other) const { return ! operator== (other); }

    // Appends the sample as a WAV file (16-bit integer PCM at the sample's rate, LIST INFO with
    // "IART" = author and "COMM" = comment) to the stream. All length frames are written; PCM
    // bytes missing at the end count as 0 (as in the data dump, a last odd byte is the low byte of
    // one more value); a WAV file holds at most 2^30 frames of them. Written piece by piece, so
    // nothing is allocated from the length alone. False (nothing appended) for a format other
    // than 16-bit integer PCM, which the system never makes.
    bool writeWav (juce::MemoryOutputStream& stream) const;

    std::unique_ptr<data::SerializedData> serialize() const override;
    bool deserialize (const data::SerializedData& serializedData) override;
};
} // namespace x58064_data
