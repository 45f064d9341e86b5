#include "data/RecordSerializers.h"

#include "data/InformationXml.h"
#include "data/ProgramData.h"
#include "data/SampleData.h"
#include "data/XmlFromOutside.h"
#include "data/XmlText.h"

#include <algorithm>

namespace x58064_data
{
namespace
{
struct RecordTags
{
    const char* container;
    const char* data;
    const char* information;
};

const RecordTags programTags { tags::programContainer, tags::programBlock, tags::programInformation };
const RecordTags sampleTags { tags::sampleContainer, tags::samplePcm, tags::sampleInformation };

std::unique_ptr<data::SerializedData> serializeRecord (const RecordTags& recordTags, const uint8_t* bytes, size_t numBytes,
                                                       const juce::XmlElement& information)
{
    auto serialized = std::make_unique<data::SerializedData>();
    data::SerializedSectionDataWriter writer (*serialized);
    writer.writeSection (recordTags.data, bytes, numBytes);

    const auto informationText = data::xmlToNulTerminatedUtf8 (information);
    writer.writeSection (recordTags.information, informationText.data(), informationText.size());

    writer.finish (recordTags.container);
    return serialized;
}

std::unique_ptr<juce::XmlElement> parseInformation (const data::SerializedSection& section)
{
    // The document ends at its terminating NUL.
    const auto& bytes = section.bytes;
    const auto end = std::find (bytes.begin(), bytes.end(), 0);
    return data::parseXmlFromOutside (bytes.data(), static_cast<size_t> (end - bytes.begin()));
}

// The common frame of both deserialisers: read the container, check its tag exactly (a tag that
// differs only in letter case is another record), reset the record, then apply the sub-sections
// in order: the data section through takeData, the information through takeInformation (false
// rejects it); other tags are skipped.
template <typename Reset, typename TakeData, typename TakeInformation>
DeserializeResult deserializeRecord (const data::SerializedData& serializedData, const RecordTags& recordTags,
                                     Reset&& reset, TakeData&& takeData, TakeInformation&& takeInformation)
{
    data::SerializedSectionDataReader reader (serializedData);
    if (! reader.readContainer())
        return deserializeUnreadableContainer;

    if (reader.getContainerTag() != recordTags.container)
        return deserializeWrongContainerTag;

    // Every item carries its information. A block cut short within the container's header reads
    // as a container of no sections, and that is no item at all.
    const auto& sections = reader.getSections();
    if (std::none_of (sections.begin(), sections.end(), [&] (const auto& section) { return section.tag == recordTags.information; }))
        return deserializeIncompleteRecord;

    reset();

    for (auto& section : reader.getSections())
    {
        if (section.tag == recordTags.data)
        {
            takeData (section.bytes);
        }
        else if (section.tag == recordTags.information)
        {
            const auto element = parseInformation (section);
            if (element == nullptr || ! takeInformation (*element))
                return deserializeRejectedInformation;
        }
    }

    return deserializeRead;
}
} // namespace

//==============================================================================
std::unique_ptr<data::SerializedData> ProgramDataSerializer::serialize() const
{
    return serializeRecord (programTags, program.block.data(), program.block.size(),
                            *ProgramInformationXmlReaderWriter().toXml (program));
}

DeserializeResult ProgramDataDeserializer::deserialize (const data::SerializedData& serializedData)
{
    return deserializeRecord (
        serializedData, programTags,
        [this] { program.initialize(); },
        [this] (const std::vector<uint8_t>& bytes) { program.setBinary (bytes.data(), bytes.size()); },
        [this] (const juce::XmlElement& element) { return ProgramInformationXmlReaderWriter().fromXml (program, element); });
}

//==============================================================================
std::unique_ptr<data::SerializedData> SampleDataSerializer::serialize() const
{
    return serializeRecord (sampleTags, sample.pcm.getData(), sample.pcm.getSize(),
                            *SampleInformationXmlReaderWriter().toXml (sample));
}

DeserializeResult SampleDataDeserializer::deserialize (const data::SerializedData& serializedData)
{
    return deserializeRecord (
        serializedData, sampleTags,
        [this] { sample.reset(); },
        [this] (std::vector<uint8_t>& bytes)
        {
            sample.pcm.replace (std::move (bytes));
            sample.updateMD5();
        },
        [this] (const juce::XmlElement& element) { return SampleInformationXmlReaderWriter().fromXml (sample, element); });
}
} // namespace x58064_data
