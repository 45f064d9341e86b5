#pragma once

#include "data/SerializedData.h"

#include <memory>

// The serialised forms of a program and a sample, as the clipboard carries them:
//
//   program: container "qt2Prog" with "qt2ProgD" (the 7,936 block bytes) and "qt2ProgI"
//   sample:  container "qt2Samp" with "qt2SampD" (all PCM bytes) and "qt2SampI"
//
// The information sub-sections hold the information XML as UTF-8 text followed by one NUL.
namespace x58064_data
{
class ProgramData;
class SampleData;

namespace tags
{
const char* const programContainer = "qt2Prog";
const char* const programBlock = "qt2ProgD";
const char* const programInformation = "qt2ProgI";
const char* const sampleContainer = "qt2Samp";
const char* const samplePcm = "qt2SampD";
const char* const sampleInformation = "qt2SampI";
} // namespace tags

enum DeserializeResult
{
    deserializeRead = 0,
    deserializeWrongContainerTag = 1,   // the record is untouched
    deserializeUnreadableContainer = 2, // the record is untouched
    deserializeRejectedInformation = 3, // sub-sections before the information stay applied
    deserializeIncompleteRecord = 4,    // no information section: no item at all; the record is untouched
};

class ProgramDataSerializer
{
public:
    explicit ProgramDataSerializer (const ProgramData& program) : program (program) {}
    virtual ~ProgramDataSerializer() = default;

    std::unique_ptr<data::SerializedData> serialize() const;

private:
    const ProgramData& program;
};

// Puts the program in its initial state (the comment stays), then applies the sub-sections in
// order; unknown tags are skipped. The caller recomputes the MD5 (ProgramData::deserialize does).
class ProgramDataDeserializer
{
public:
    explicit ProgramDataDeserializer (ProgramData& program) : program (program) {}
    virtual ~ProgramDataDeserializer() = default;

    DeserializeResult deserialize (const data::SerializedData& serializedData);

private:
    ProgramData& program;
};

class SampleDataSerializer
{
public:
    explicit SampleDataSerializer (const SampleData& sample) : sample (sample) {}
    virtual ~SampleDataSerializer() = default;

    std::unique_ptr<data::SerializedData> serialize() const;

private:
    const SampleData& sample;
};

// Resets the sample, then applies the sub-sections in order; unknown tags are skipped.
// SampleData::deserialize afterwards cuts the length of a sample it read to the PCM held and
// recomputes the MD5.
class SampleDataDeserializer
{
public:
    explicit SampleDataDeserializer (SampleData& sample) : sample (sample) {}
    virtual ~SampleDataDeserializer() = default;

    DeserializeResult deserialize (const data::SerializedData& serializedData);

private:
    SampleData& sample;
};
} // namespace x58064_data
