/*
 * Decodes and encodes the sample's 32-byte instrument record at fixed little-endian offsets, and
 * keeps SampleInformation's fields and that record in step by routing every change of name,
 * length, level or speed through setters that write both. SampleData holds the format and the PCM.
 * Its length changes, resets and reads all finish by recomputing the MD5 over the PCM bytes the
 * length covers. Serialising is handed to the record serializers, and after a read the length is
 * cut to the PCM that actually arrived.
 */
#include "data/SampleData.h"

#include "data/EightBitText.h"
#include "data/LittleEndian.h"
#include "data/RecordSerializers.h"

#include <juce_cryptography/juce_cryptography.h>

#include <algorithm>

namespace x58064_data
{
using data::readLittleEndian;
using data::writeLittleEndian;

namespace
{
// Byte offsets into SampleInfoRecord::bytes: the 24 name bytes come first, then the 4-byte length,
// 2-byte level and 2-byte speed back to back, ending exactly at byte 32.
constexpr size_t recordLengthOffset = 24;
constexpr size_t recordLevelOffset = 28;
constexpr size_t recordSpeedOffset = 30;
} // namespace

//==============================================================================
SampleInfoRecord::SampleInfoRecord()
{
    // The byte array starts zeroed, so the name and the length are already NUL and 0; only level
    // and speed need writing.
    setLevel (fullSampleLevel);
    setSpeed (normalSampleSpeed);
}

juce::String SampleInfoRecord::getName() const { return data::stringFromEightBitField (bytes.data(), nameLength); }
uint32_t SampleInfoRecord::getLength() const { return readLittleEndian (bytes.data() + recordLengthOffset, 4); }
uint16_t SampleInfoRecord::getLevel() const { return data::readLittleEndian16 (bytes.data() + recordLevelOffset); }
uint16_t SampleInfoRecord::getSpeed() const { return data::readLittleEndian16 (bytes.data() + recordSpeedOffset); }

void SampleInfoRecord::setName (const juce::String& name) { data::copyStringToEightBitField (name, bytes.data(), nameLength); }
void SampleInfoRecord::setLength (uint32_t length) { writeLittleEndian (bytes.data() + recordLengthOffset, length, 4); }
void SampleInfoRecord::setLevel (uint16_t level) { writeLittleEndian (bytes.data() + recordLevelOffset, level, 2); }
void SampleInfoRecord::setSpeed (uint16_t speed) { writeLittleEndian (bytes.data() + recordSpeedOffset, speed, 2); }

//==============================================================================
SampleInformation::SampleInformation()
{
    initialize();
}

void SampleInformation::initialize()
{
    // Each field goes through its setter so that the record's bytes are rewritten too; author,
    // comment and MD5 exist only as fields.
    setName ({});
    author.clear();
    comment.clear();
    md5.clear();
    setLength (0);
    setLevel (fullSampleLevel);
    setSpeed (normalSampleSpeed);
}

void SampleInformation::setName (const juce::String& newName)
{
    name = newName;
    record.setName (newName);
}

void SampleInformation::setLength (uint32_t newLength)
{
    length = newLength;
    record.setLength (newLength);
}

void SampleInformation::setLevel (uint16_t newLevel)
{
    level = newLevel;
    record.setLevel (newLevel);
}

void SampleInformation::setSpeed (uint32_t newSpeed)
{
    // The parameter is 32-bit so that large requests are capped rather than wrapped: 40,000
    // becomes 32,768, while 16,384 stays as it is.
    speed = static_cast<uint16_t> (std::min<uint32_t> (newSpeed, maximumSampleSpeed));
    record.setSpeed (speed);
}

void SampleInformation::setFromRecord (const void* recordBytes, size_t numBytes)
{
    // A short buffer is ignored as a whole, leaving every field and the record unchanged.
    if (numBytes < SampleInfoRecord::size)
        return;

    // The bytes are copied into a scratch record so its getters can decode them; the setters then
    // rebuild both copies, so a received speed above the cap is stored as 32,768.
    SampleInfoRecord received;
    std::copy_n (static_cast<const uint8_t*> (recordBytes), SampleInfoRecord::size, received.bytes.begin());

    setName (received.getName());
    setLength (received.getLength());
    setLevel (received.getLevel());
    setSpeed (received.getSpeed());
    // A record carries no PCM to hash, so the checksum is left empty.
    md5.clear();
}

bool SampleInformation::operator== (const SampleInformation& other) const
{
    return name == other.name && author == other.author && comment == other.comment && md5 == other.md5
        && length == other.length && level == other.level && speed == other.speed && record == other.record;
}

//==============================================================================
SampleData::SampleData()
{
    reset();
}

void SampleData::reset()
{
    information.initialize();
    // Back to the instrument's format (31,250 Hz, one channel, 16 bits in 2 bytes) with no PCM;
    // updateMD5 then leaves the MD5 empty.
    sampleRate = sampleRateOfInstrument;
    numChannels = 1;
    bytesPerSample = 2;
    bitsPerSample = 16;
    format = 0;
    pcm.clear();
    updateMD5();
}

void SampleData::setLength (uint32_t numFrames)
{
    // The product is taken in 64 bits so it cannot wrap: 1,000 mono frames need 2,000 bytes.
    const auto numBytes = static_cast<uint64_t> (numFrames) * getBytesPerFrame();
    pcm.ensureSize (static_cast<size_t> (numBytes));
    information.setLength (numFrames);
    updateMD5();
}

void SampleData::updateMD5()
{
    if (pcm.isEmpty())
    {
        information.setMD5 ({});
        return;
    }

    // The hash covers the bytes of the length, but never more than the PCM holds: a length of 100
    // frames over 300 PCM bytes hashes 200 bytes; over 150 bytes it hashes all 150.
    const auto numBytes = static_cast<size_t> (std::min<uint64_t> (getNumBytesOfLength(), pcm.getSize()));
    information.setMD5 (juce::MD5 (pcm.getData(), numBytes).toHexString());
}

void SampleData::clampLengthToPcm()
{
    const auto bytesPerFrame = getBytesPerFrame();
    // A zero frame size counts as no frames held. Otherwise, 301 PCM bytes at 2 bytes per frame
    // hold 150 frames, so a length of 200 is cut to 150.
    const auto framesHeld = bytesPerFrame > 0 ? pcm.getSize() / bytesPerFrame : 0;
    if (information.getLength() > framesHeld)
        information.setLength (static_cast<uint32_t> (framesHeld));
}

uint32_t SampleData::getNumBlocksForLength (uint32_t numFrames) noexcept
{
    // The instrument's rule: up to 2,038 frames take one block, longer samples (length + 8) / 2047
    // + 1. Computed in 64 bits so that the largest lengths do not wrap.
    const uint64_t length = numFrames;
    if (length == 0)
        return 0;
    // For example, 2,038 frames give 2,048 and take one block; 2,039 frames give 2,047 / 2,047 + 1
    // = 2 blocks; 5,000 frames give 5,008 / 2,047 + 1 = 3 blocks.
    if (length + 10 <= 2048)
        return 1;
    return static_cast<uint32_t> ((length + 8) / 2047 + 1);
}

bool SampleData::operator== (const SampleData& other) const
{
    return information == other.information && sampleRate == other.sampleRate && numChannels == other.numChannels
        && bytesPerSample == other.bytesPerSample && bitsPerSample == other.bitsPerSample && format == other.format
        && pcm == other.pcm;
}

std::unique_ptr<data::SerializedData> SampleData::serialize() const
{
    // The serializer only reads this sample through a reference, so it lives just for this call.
    return SampleDataSerializer (*this).serialize();
}

bool SampleData::deserialize (const data::SerializedData& serializedData)
{
    const auto result = SampleDataDeserializer (*this).deserialize (serializedData);

    // Only a sample that was read (in whole or in part) gets its length cut; an unread block
    // leaves the sample as it was.
    if (result == deserializeRead || result == deserializeRejectedInformation)
        clampLengthToPcm();
    // The MD5 is recomputed for every result, including those that left the record untouched, so
    // it always describes the current PCM and length; only a complete read returns true.
    updateMD5();
    return result == deserializeRead;
}
} // namespace x58064_data
