#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace application
{
// One string table of the user interface: keys with their texts, in the order of the table.
// The table never changes once built, so any thread may read it.
//
// Its stored form is UTF-8 XML: a root element (`Strings`) with one empty child element per key,
// named by the key and holding the text in its attribute `Text`, for example
// <CommonOK Text="OK"/>. Comments between the elements carry no data.
class LocalizedStringTable
{
public:
    struct Entry
    {
        juce::String key;
        juce::String text;
    };

    // The empty table: every lookup gives an empty text.
    LocalizedStringTable() = default;

    // The entries of a parsed document, in document order; an element without a `Text` attribute
    // gives an entry with an empty text. No root gives the empty table.
    static LocalizedStringTable fromXml (const juce::XmlElement* root);

    // Parses the stored form (data::parseXmlFromOutside); a table that it refuses gives no
    // document.
    static std::unique_ptr<juce::XmlElement> parseXml (const void* data, size_t numBytes);

    // The text of the first entry whose key equals the given key ignoring letter case; an empty
    // text when there is none.
    juce::String getText (juce::StringRef key) const;

    const std::vector<Entry>& getEntries() const noexcept { return entries; }
    bool isEmpty() const noexcept { return entries.empty(); }

private:
    std::vector<Entry> entries;
};
} // namespace application
