/*
 * Converts program, sample and preset information to and from XML elements that hold one field per
 * child as text. Each toXml builds a new element with the root tag its fromXml expects and adds
 * one child per field, with numbers written in decimal. Each fromXml compares the root tag
 * ignoring case and returns false before it touches anything when the tag differs. Otherwise it
 * copies only the children it finds, through readText, or through readNumber, which goes through
 * readText and then turns the text into a 32-bit unsigned number.
 */
#include "data/InformationXml.h"

#include "data/XmlText.h"

#include <algorithm>

namespace x58064_data
{
namespace
{
void addNumberChild (juce::XmlElement& parent, const char* name, uint32_t value)
{
    // juce::String of an unsigned value writes it in decimal: 44100 becomes "44100".
    data::addTextChild (parent, name, juce::String (value));
}

// Calls use with the text of the named child when there is one.
template <typename Use>
void readText (const juce::XmlElement& element, const char* name, Use&& use)
{
    if (const auto* child = data::findChildIgnoringCase (element, name))
        use (child->getAllSubText());
}

template <typename Use>
void readNumber (const juce::XmlElement& element, const char* name, Use&& use)
{
    // Any child that is found reaches use, whatever its text, because parsing and narrowing to
    // uint32_t are done here and not checked.
    readText (element, name, [&] (const juce::String& text) { use (data::toUnsigned32 (data::parseDecimalInteger (text))); });
}
} // namespace

//==============================================================================
std::unique_ptr<juce::XmlElement> ProgramInformationXmlReaderWriter::toXml (const ProgramData& program) const
{
    // The same tag constant is checked by fromXml, so an element built here reads back.
    auto element = std::make_unique<juce::XmlElement> (xml::programInformation);
    data::addTextChild (*element, xml::name, program.information.name);
    data::addTextChild (*element, xml::comment, program.information.comment);
    data::addTextChild (*element, xml::md5, program.information.md5);
    return element;
}

bool ProgramInformationXmlReaderWriter::fromXml (ProgramData& program, const juce::XmlElement& element) const
{
    if (! element.getTagName().equalsIgnoreCase (xml::programInformation))
        return false;

    auto& information = program.information;
    // The lambdas write through references into the record passed in, so each field is set in
    // place only when its child exists.
    readText (element, xml::name, [&] (const juce::String& text) { information.name = text; });
    readText (element, xml::comment, [&] (const juce::String& text) { information.comment = text; });
    readText (element, xml::md5, [&] (const juce::String& text) { information.md5 = text; });
    return true;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> SampleInformationXmlReaderWriter::toXml (const SampleData& sample) const
{
    const auto& information = sample.information;
    auto element = std::make_unique<juce::XmlElement> (xml::sampleInformation);
    data::addTextChild (*element, xml::name, information.getName());
    data::addTextChild (*element, xml::author, information.getAuthor());
    data::addTextChild (*element, xml::comment, information.getComment());
    data::addTextChild (*element, xml::md5, information.getMD5());
    // Numbers follow the texts; the getters' values are written as unsigned decimals.
    addNumberChild (*element, xml::length, information.getLength());
    addNumberChild (*element, xml::level, information.getLevel());
    addNumberChild (*element, xml::speed, information.getSpeed());
    return element;
}

bool SampleInformationXmlReaderWriter::fromXml (SampleData& sample, const juce::XmlElement& element) const
{
    if (! element.getTagName().equalsIgnoreCase (xml::sampleInformation))
        return false;

    auto& information = sample.information;
    readText (element, xml::name, [&] (const juce::String& text) { information.setName (text); });
    readText (element, xml::author, [&] (const juce::String& text) { information.setAuthor (text); });
    readText (element, xml::comment, [&] (const juce::String& text) { information.setComment (text); });
    readText (element, xml::md5, [&] (const juce::String& text) { information.setMD5 (text); });
    readNumber (element, xml::length, [&] (uint32_t value) { information.setLength (value); });
    readNumber (element, xml::level, [&] (uint32_t value)
                { information.setLevel (static_cast<uint16_t> (std::min<uint32_t> (value, fullSampleLevel))); });
    readNumber (element, xml::speed, [&] (uint32_t value) { information.setSpeed (value); });
    return true;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> PresetInformationXmlReaderWriter::toXml (const PresetInformation& information) const
{
    auto element = std::make_unique<juce::XmlElement> (xml::presetInformation);
    data::addTextChild (*element, xml::dataID, information.dataID);
    data::addTextChild (*element, xml::name, information.name);
    data::addTextChild (*element, xml::author, information.author);
    // Version, NumPrograms and NumSamples are written as numbers and the others as texts.
    addNumberChild (*element, xml::version, information.version);
    addNumberChild (*element, xml::numPrograms, information.numPrograms);
    addNumberChild (*element, xml::numSamples, information.numSamples);
    data::addTextChild (*element, xml::date, information.date);
    data::addTextChild (*element, xml::prefix, information.prefix);
    data::addTextChild (*element, xml::copyright, information.copyright);
    return element;
}

bool PresetInformationXmlReaderWriter::fromXml (PresetInformation& information, const juce::XmlElement& element) const
{
    if (! element.getTagName().equalsIgnoreCase (xml::presetInformation))
        return false;

    readText (element, xml::dataID, [&] (const juce::String& text) { information.dataID = text; });
    readText (element, xml::name, [&] (const juce::String& text) { information.name = text; });
    readText (element, xml::author, [&] (const juce::String& text) { information.author = text; });
    readNumber (element, xml::version, [&] (uint32_t value) { information.version = value; });

    // These are set before the reads, so an element without NumPrograms or NumSamples gives the
    // library's fixed counts instead of whatever the information held. Unlike the other fields,
    // which stay as they were, a child that is present then overrides these values.
    information.numPrograms = numLibraryPrograms;
    information.numSamples = numLibrarySamples;
    readNumber (element, xml::numPrograms, [&] (uint32_t value) { information.numPrograms = value; });
    readNumber (element, xml::numSamples, [&] (uint32_t value) { information.numSamples = value; });

    // Date is kept as its text and is neither parsed nor checked.
    readText (element, xml::date, [&] (const juce::String& text) { information.date = text; });
    readText (element, xml::prefix, [&] (const juce::String& text) { information.prefix = text; });
    readText (element, xml::copyright, [&] (const juce::String& text) { information.copyright = text; });
    return true;
}
} // namespace x58064_data
