#pragma once

#include "data/PresetData.h"
#include "data/ProgramData.h"
#include "data/SampleData.h"

#include <juce_core/juce_core.h>

#include <memory>

// The information documents of programs, samples and presets: one root element with one child
// per field, each holding its value as text. Reading matches element names ignoring case and
// leaves fields whose element is missing as they were.
namespace x58064_data
{
namespace xml
{
const char* const programInformation = "ProgramInformation";
const char* const sampleInformation = "SampleInformation";
const char* const presetInformation = "qarnet2_Preset";

const char* const name = "Name";
const char* const author = "Author";
const char* const comment = "Comment";
const char* const md5 = "MD5";
const char* const length = "Length";
const char* const level = "Level";
const char* const speed = "Speed";

const char* const dataID = "DataID";
const char* const version = "Version";
const char* const numPrograms = "NumPrograms";
const char* const numSamples = "NumSamples";
const char* const date = "Date";
const char* const prefix = "Prefix";
const char* const copyright = "Copyright";
} // namespace xml

// Name, Comment, MD5.
class ProgramInformationXmlReaderWriter
{
public:
    virtual ~ProgramInformationXmlReaderWriter() = default;

    std::unique_ptr<juce::XmlElement> toXml (const ProgramData& program) const;

    // Changes only the three texts; the block keeps its own name bytes. False (and nothing
    // changed) when the element is not a program information.
    bool fromXml (ProgramData& program, const juce::XmlElement& element) const;
};

// Name, Author, Comment, MD5, Length, Level, Speed.
class SampleInformationXmlReaderWriter
{
public:
    virtual ~SampleInformationXmlReaderWriter() = default;

    std::unique_ptr<juce::XmlElement> toXml (const SampleData& sample) const;

    // Sets the information's fields (both copies where there are two); a level above 65535
    // reads as 65535, a speed above 32768 as 32768.
    bool fromXml (SampleData& sample, const juce::XmlElement& element) const;
};

// DataID, Name, Author, Version, NumPrograms, NumSamples, Date, Prefix, Copyright.
class PresetInformationXmlReaderWriter
{
public:
    virtual ~PresetInformationXmlReaderWriter() = default;

    std::unique_ptr<juce::XmlElement> toXml (const PresetInformation& information) const;

    // A missing NumPrograms or NumSamples reads as 16 or 200.
    bool fromXml (PresetInformation& information, const juce::XmlElement& element) const;
};
} // namespace x58064_data
