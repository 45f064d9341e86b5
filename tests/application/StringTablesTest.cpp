// Checks the two string tables carried in the program: their stored form, that they hold the same
// keys in the same order, and a sample of the texts other parts of the program rely on.
#include "application/LocalizedStringTable.h"

#include <LibrarianBinaryData.h>
#include <gtest/gtest.h>

#include <set>

namespace
{
using application::LocalizedStringTable;

// One table carried in the program: its language code and its raw bytes with their length.
struct StoredTable
{
    const char* language;
    const char* data;
    int size;
};

// Lets googletest print a parameter as its language code instead of a byte dump in failure
// messages.
void PrintTo (const StoredTable& table, std::ostream* out)
{
    *out << table.language;
}

const StoredTable english { "en", LibrarianBinaryData::strings_en_xml, LibrarianBinaryData::strings_en_xmlSize };
const StoredTable japanese { "ja", LibrarianBinaryData::strings_ja_xml, LibrarianBinaryData::strings_ja_xmlSize };

std::unique_ptr<juce::XmlElement> parse (const StoredTable& table)
{
    return LocalizedStringTable::parseXml (table.data, static_cast<size_t> (table.size));
}

// Built on parse, so every test reads the same bytes the program carries.
LocalizedStringTable load (const StoredTable& table)
{
    return LocalizedStringTable::fromXml (parse (table).get());
}

class StoredStringTable : public ::testing::TestWithParam<StoredTable>
{
};

TEST_P (StoredStringTable, IsUtf8XmlWithCrLfLinesAndNoByteOrderMark)
{
    // Copies exactly size bytes, so a zero byte inside the data is kept and caught below.
    const std::string bytes (GetParam().data, static_cast<size_t> (GetParam().size));

    ASSERT_TRUE (juce::CharPointer_UTF8::isValidString (bytes.data(), static_cast<int> (bytes.size())));
    // rfind from position 0 matches only at the very start, so a byte-order mark or any leading
    // text fails the check.
    EXPECT_EQ (bytes.rfind ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u) << "no declaration, or a byte-order mark";
    EXPECT_EQ (bytes.find ('\0'), std::string::npos);

    for (size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] == '\n')
        {
            // The i > 0 guard covers the first byte: a line feed there has no carriage return
            // before it and fails.
            ASSERT_TRUE (i > 0 && bytes[i - 1] == '\r') << "bare line feed at byte " << i;
        }
    }
    // The last line must end with CR LF too.
    EXPECT_EQ (bytes.substr (bytes.size() - 2), "\r\n");
}

TEST_P (StoredStringTable, ParsesWithOneTextPerKeyAndNoDuplicates)
{
    const auto root = parse (GetParam());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Strings");
    EXPECT_EQ (root->getStringAttribute ("Language"), GetParam().language);

    std::set<juce::String> keysIgnoringCase;

    // Every child is an entry whose tag is the key and whose single Text attribute holds a
    // non-blank value with no child elements.
    for (const auto* element : root->getChildIterator())
    {
        ASSERT_FALSE (element->isTextElement()) << "stray text in the table";
        const auto key = element->getTagName();
        EXPECT_EQ (element->getNumAttributes(), 1) << key;
        EXPECT_TRUE (element->hasAttribute ("Text")) << key;
        EXPECT_EQ (element->getNumChildElements(), 0) << key;
        EXPECT_TRUE (element->getStringAttribute ("Text").trim().isNotEmpty()) << key;
        // Lookups ignore case, so two keys that differ only in case would hide one another.
        EXPECT_TRUE (keysIgnoringCase.insert (key.toLowerCase()).second) << "duplicate key " << key;
    }

    // The Common_Language entry must give the same code as the root's Language attribute.
    EXPECT_EQ (load (GetParam()).getText ("Common_Language"), GetParam().language);
}

// Runs each parameterized test for both tables and names the runs by language code.
INSTANTIATE_TEST_SUITE_P (BothLanguages, StoredStringTable, ::testing::Values (english, japanese),
                          [] (const auto& info) { return std::string (info.param.language); });

TEST (StringTables, HoldTheSameKeysInTheSameOrder)
{
    const auto en = load (english).getEntries();
    const auto ja = load (japanese).getEntries();
    // The English table is pinned at 190 entries, so adding or removing a key in both tables means
    // changing this number.
    ASSERT_EQ (en.size(), 190u);
    ASSERT_EQ (ja.size(), en.size());

    // Keys are compared by position, so the same keys in another order fail too.
    for (size_t i = 0; i < en.size(); ++i)
        EXPECT_EQ (en[i].key, ja[i].key) << "entry " << i;

    EXPECT_EQ (en.front().key, "Common_Language");
    EXPECT_EQ (en[1].key, "CommonApplicationName");
}

TEST (StringTables, ApplicationNameIsTheSameInBothLanguages)
{
    EXPECT_EQ (load (english).getText ("CommonApplicationName"), "pindo sample Librarian");
    EXPECT_EQ (load (japanese).getText ("CommonApplicationName"), "pindo sample Librarian");
}

TEST (StringTables, EnglishTextsAreExactlyThoseTheProgramShows)
{
    // Trailing blanks, capitals and spacing are part of the texts.
    const std::pair<const char*, const char*> expected[] = {
        { "CommonErrorDialogTitle", "Error" },
        { "CommonUntitledFileName", "Untitled" },
        { "CommonWindowTitleModified", "*" },
        { "MenuCategoryMidi", "Send/Recv." },
        { "MenuFileExit", "Quit" },
        { "MenuOptionInit", "uninstall all presets and quit" },
        { "ReadErrorInvalidType5", "Invalid Type5" },
        { "ReadErrorInvalidProgramNumber", "invalid pattern number" },
        { "ReadErrorInvalidXmlDocument", "File is missing required information, or is corrupted." },
        { "WriteErrorDeleteFile", "Cannot delete the existing file." },
        { "ConnectionErrorNotFoundDevice", "Pindo Sample is not connected." },
        { "MidiCommunicationErrorTargetDeviceDetail", "Please check the MIDI port settings. " },
        { "MidiCommunicationErrorZantUsbMidiDriver", "ZANT USB-MIDI Driver is not installed. Certain functions may not work correctly." },
        { "CommunicationProcessReceiveSelectedSample", "Receiving samples from the pindo sample..." },
        { "CommunicationProcessTransmitCurrentProgram", "Sending pattern to the pindo sample's current pattern." },
        { "ImportSamplesStereoWarningDialogDetailsLine1", "The sample you are trying to import is stereo. " },
        { "ImportSamplesDownsampleWarningDialogDetails2", "Are you sure ?" },
        { "WriteWarningDialogLine2", "Are you sure?" },
        { "StereoConversionChoiceMerge", "Mono mix" },
        { "SampleListColumnSampleSpeed", "PITCH" },
        { "SampleListColumnSampleComment", "COMMENT" },
        { "MemoryUsageBarLabel", "Memory usage :" },
    };

    const auto table = load (english);

    // The comparison is exact, so a changed capital or a missing trailing blank fails.
    for (const auto& [key, text] : expected)
        EXPECT_EQ (table.getText (key), juce::String (text)) << key;
}

TEST (StringTables, JapaneseTextsAgreeWithTheFrameworkTranslation)
{
    // The framework's own buttons use these words in Japanese; the table's buttons must match.
    const auto table = load (japanese);
    // OK stays in Latin letters in Japanese, like the asterisk that marks a modified window title.
    EXPECT_EQ (table.getText ("CommonOK"), "OK");
    EXPECT_EQ (table.getText ("CommonCancel"), juce::String::fromUTF8 ("キャンセル"));
    EXPECT_EQ (table.getText ("CommonYes"), juce::String::fromUTF8 ("はい"));
    EXPECT_EQ (table.getText ("CommonNo"), juce::String::fromUTF8 ("いいえ"));
    EXPECT_EQ (table.getText ("MenuEditUndo"), juce::String::fromUTF8 ("元に戻す"));
    EXPECT_EQ (table.getText ("MenuEditRedo"), juce::String::fromUTF8 ("やり直す"));
    EXPECT_EQ (table.getText ("MenuEditCut"), juce::String::fromUTF8 ("カット"));
    EXPECT_EQ (table.getText ("MenuEditCopy"), juce::String::fromUTF8 ("コピー"));
    EXPECT_EQ (table.getText ("MenuEditPaste"), juce::String::fromUTF8 ("ペースト"));
    EXPECT_EQ (table.getText ("MenuEditClear"), juce::String::fromUTF8 ("クリア"));
    EXPECT_EQ (table.getText ("CommonWindowTitleModified"), "*");
}
} // namespace
