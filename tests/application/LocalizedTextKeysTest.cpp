// Every key the program looks up must be in both string tables, or a label would show nothing.
// The check reads the source tree, so code written later is checked too: it finds the keys written
// as literals in CQLXResource::GetLocalizableString ("...") and localisedTextKey ("...").
#include "application/LocalizedStringTable.h"

#include <LibrarianBinaryData.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

namespace
{
using application::LocalizedStringTable;

// Keys the program looks up although the tables deliberately lack them: the titles of the
// transfers that no command starts and of the older-editor import stay empty.
const std::set<juce::String> keysWithoutText = {
    "ConnectionTransmitAllSampleTitle",
    "ConnectionTransmitProgramTitle",
    "ConnectionTransmitSampleTitle",
    "FileImportTdTitle",
};

LocalizedStringTable loadTable (const char* data, int size)
{
    return LocalizedStringTable::fromXml (LocalizedStringTable::parseXml (data, static_cast<size_t> (size)).get());
}

bool holdsKey (const LocalizedStringTable& table, const juce::String& key)
{
    for (const auto& entry : table.getEntries())
        if (entry.key.equalsIgnoreCase (key))
            return true;
    return false;
}

// Key literal -> the source files (relative to the source folder) that look it up.
std::map<juce::String, std::set<juce::String>> findLookedUpKeys (const juce::File& sourceFolder)
{
    static const std::regex lookup (R"((?:GetLocalizableString|localisedTextKey)\s*\(\s*"([^"\\]*)\"\s*\))");
    std::map<juce::String, std::set<juce::String>> keys;

    for (const auto& entry : juce::RangedDirectoryIterator (sourceFolder, true, "*.cpp;*.h", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        const auto text = file.loadFileAsString().toStdString();

        for (std::sregex_iterator match (text.begin(), text.end(), lookup), end; match != end; ++match)
            keys[juce::String ((*match)[1].str())].insert (file.getRelativePathFrom (sourceFolder));
    }

    return keys;
}

TEST (LocalizedTextKeys, EveryKeyTheProgramLooksUpIsInBothTables)
{
    const juce::File sourceFolder (LIBRARIAN_SOURCE_DIR);
    ASSERT_TRUE (sourceFolder.getChildFile ("application/CQLXResource.h").existsAsFile()) << LIBRARIAN_SOURCE_DIR;

    const auto english = loadTable (LibrarianBinaryData::strings_en_xml, LibrarianBinaryData::strings_en_xmlSize);
    const auto japanese = loadTable (LibrarianBinaryData::strings_ja_xml, LibrarianBinaryData::strings_ja_xmlSize);
    const auto keys = findLookedUpKeys (sourceFolder);
    ASSERT_FALSE (keys.empty()) << "the scan found no lookups at all";

    for (const auto& [key, files] : keys)
    {
        if (keysWithoutText.count (key) > 0)
            continue;

        juce::StringArray whereList;
        for (const auto& file : files)
            whereList.add (file);
        const auto where = whereList.joinIntoString (", ");
        EXPECT_TRUE (holdsKey (english, key)) << "\"" << key << "\" (looked up in " << where << ") is not in the English table";
        EXPECT_TRUE (holdsKey (japanese, key)) << "\"" << key << "\" (looked up in " << where << ") is not in the Japanese table";
    }
}

TEST (LocalizedTextKeys, KeysMeantToBeEmptyAreInNeitherTable)
{
    const auto english = loadTable (LibrarianBinaryData::strings_en_xml, LibrarianBinaryData::strings_en_xmlSize);
    const auto japanese = loadTable (LibrarianBinaryData::strings_ja_xml, LibrarianBinaryData::strings_ja_xmlSize);

    for (const auto& key : keysWithoutText)
    {
        EXPECT_FALSE (holdsKey (english, key)) << key;
        EXPECT_FALSE (holdsKey (japanese, key)) << key;
    }

    EXPECT_FALSE (holdsKey (english, "MidiCommunicationCanceledDetail"));
}
} // namespace
