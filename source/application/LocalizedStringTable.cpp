#include "application/LocalizedStringTable.h"

#include "data/XmlText.h"

#include <limits>

namespace application
{
LocalizedStringTable LocalizedStringTable::fromXml (const juce::XmlElement* root)
{
    LocalizedStringTable table;

    if (root == nullptr)
        return table;

    for (const auto* element : root->getChildIterator())
        if (! element->isTextElement())
            table.entries.push_back ({ element->getTagName(), element->getStringAttribute ("Text") });

    return table;
}

std::unique_ptr<juce::XmlElement> LocalizedStringTable::parseXml (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || numBytes > static_cast<size_t> (std::numeric_limits<int>::max()))
        return {};

    const auto* bytes = static_cast<const char*> (data);

    // Decoding invalid UTF-8 would assert; such a table is as good as none.
    if (! data::isWellFormedUtf8 (reinterpret_cast<const uint8_t*> (bytes), numBytes))
        return {};

    const auto text = juce::String::fromUTF8 (bytes, static_cast<int> (numBytes));

    // A table never needs a document type (the parser would expand its entities), nor anything
    // else the parser cannot take safely.
    if (! data::isSafeToParse (text))
        return {};

    return juce::XmlDocument::parse (text);
}

juce::String LocalizedStringTable::getText (juce::StringRef key) const
{
    for (const auto& entry : entries)
        if (entry.key.equalsIgnoreCase (key))
            return entry.text;

    return {};
}
} // namespace application
