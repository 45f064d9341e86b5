// Feeds arbitrary text to the parser of documents from outside (information entries, the preset
// index, preferences and string tables all go through its checks). Whatever it accepts must hold
// only valid UTF-8, and what the system writes of it must be accepted again.

#include "data/XmlText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

void requireThat (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "xml from outside: %s\n", what);
        std::abort();
    }
}

bool isValidUtf8 (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    return data::isWellFormedUtf8 (reinterpret_cast<const std::uint8_t*> (bytes), std::strlen (bytes));
}

void requireValidText (const juce::XmlElement& element)
{
    if (element.isTextElement())
    {
        requireThat (isValidUtf8 (element.getText()), "text is valid UTF-8");
        return;
    }

    requireThat (isValidUtf8 (element.getTagName()), "tag name is valid UTF-8");
    for (int i = 0; i < element.getNumAttributes(); ++i)
        requireThat (isValidUtf8 (element.getAttributeName (i)) && isValidUtf8 (element.getAttributeValue (i)),
                     "attribute is valid UTF-8");

    for (const auto* child : element.getChildIterator())
        requireValidText (*child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    juce::String text;
    if (! data::decodeUtf8 (data, size, text))
        return 0;

    const auto root = data::parseXmlFromOutside (text);
    if (root == nullptr)
        return 0;

    requireValidText (*root);
    requireThat (data::parseXmlFromOutside (data::xmlToText (*root)) != nullptr, "what the system writes is read again");
    return 0;
}
