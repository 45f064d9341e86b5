/*
 * Builds a string table from a parsed XML document, one entry per child element, and answers
 * lookups by scanning the entries in order.
 */
#include "application/LocalizedStringTable.h"

#include "data/XmlFromOutside.h"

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
    // The texts are attributes: the text between the elements is layout only.
    return ::data::parseXmlFromOutside (data, numBytes, ::data::LayoutText::drop);
}

juce::String LocalizedStringTable::getText (juce::StringRef key) const
{
    // A linear scan, so with duplicate keys the earlier entry wins.
    for (const auto& entry : entries)
        if (entry.key.equalsIgnoreCase (key))
            return entry.text;

    return {};
}
} // namespace application
