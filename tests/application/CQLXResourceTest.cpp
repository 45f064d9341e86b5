/*
 * Checks the localized string table and the CQLXResource singleton that serves it. XML bytes
 * become a table looked up without regard to case, and any unusable input gives an empty table.
 * The first lookup creates the resource and loads the table of the current language, and the same
 * resource answers size and load requests for the one embedded string table. Once loaded, the
 * table answers lookups from other threads; a lookup from another thread before loading gets an
 * empty text and creates nothing.
 */
#include "application/CQLXResource.h"
#include "support/ScopedUiLanguage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using application::LocalizedStringTable;
using application::UiLanguage;

LocalizedStringTable parseTable (const std::string& xml)
{
    // Whichever of the two steps rejects the bytes, unusable input must come out of this pair as
    // an empty table.
    return LocalizedStringTable::fromXml (LocalizedStringTable::parseXml (xml.data(), xml.size()).get());
}

//==============================================================================
TEST (LocalizedStringTable, LookupIgnoresCaseAndTakesTheFirstOfTwoEqualKeys)
{
    const auto table = parseTable ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                   "<Strings Language=\"en\">\r\n"
                                   "  <!-- Common -->\r\n"
                                   "  <CommonOK Text=\"OK\"/>\r\n"
                                   "  <Repeated Text=\"first\"/>\r\n"
                                   "  <REPEATED Text=\"second\"/>\r\n"
                                   "  <NoText Other=\"x\"/>\r\n"
                                   "  <Blank Text=\" \"/>\r\n"
                                   "  <Escaped Text=\"a &amp; b &quot;c&quot; &#26085;\"/>\r\n"
                                   "</Strings>\r\n");

    // Six elements; the comment node is not counted, and both Repeated and REPEATED are kept as
    // entries.
    EXPECT_EQ (table.getEntries().size(), 6u);
    EXPECT_EQ (table.getText ("CommonOK"), "OK");
    EXPECT_EQ (table.getText ("commonok"), "OK");
    EXPECT_EQ (table.getText ("COMMONOK"), "OK");
    // The lookup takes the first of two keys that differ only in case.
    EXPECT_EQ (table.getText ("repeated"), "first");
    // An element without a Text attribute gives the same empty text as a missing key.
    EXPECT_EQ (table.getText ("NoText"), "");
    // Text is not trimmed: a single space stays a space.
    EXPECT_EQ (table.getText ("Blank"), " ");
    // Named entities and a numeric character reference are decoded.
    EXPECT_EQ (table.getText ("Escaped"), juce::String::fromUTF8 ("a & b \"c\" 日"));
    EXPECT_EQ (table.getText ("Missing"), "");
    EXPECT_EQ (table.getText (""), "");
    EXPECT_EQ (table.getText ("CommonO"), "") << "a prefix is not a match";
}

TEST (LocalizedStringTable, UnusableBytesGiveTheEmptyTable)
{
    // The second string starts with a zero byte, so its length, 41, is given; without it the
    // std::string would end at that byte and be empty.
    const std::string unusable[] = {
        "",
        std::string ("\0<Strings><CommonOK Text=\"OK\"/></Strings>", 41), // first byte zero
        "<Strings><CommonOK Text=\"OK\"/>",                                // unterminated
        "not xml at all",
        "<Strings><CommonOK Text=\"\xff\xfe\"/></Strings>",                // invalid UTF-8
        "<Strings><CommonOK Text=\"\xe3\x81\"/></Strings>",                // UTF-8 cut short
        "<?xml version=\"1.0\"?><!DOCTYPE Strings [<!ENTITY ok \"OK\">]><Strings><CommonOK Text=\"&ok;\"/></Strings>",
    };

    for (const auto& bytes : unusable)
    {
        const auto table = parseTable (bytes);
        EXPECT_TRUE (table.isEmpty()) << bytes;
        EXPECT_EQ (table.getText ("CommonOK"), "") << bytes;
    }

    // A null pointer with a non-zero length gives no document.
    EXPECT_EQ (LocalizedStringTable::parseXml (nullptr, 10), nullptr);
}

//==============================================================================
class CQLXResourceLookup : public ::testing::Test
{
protected:
    // Resetting after every test makes the next one load the table afresh in its own language.
    void TearDown() override { CQLXResource::resetInstanceForTesting(); }
};

TEST_F (CQLXResourceLookup, FirstLookupLoadsTheTableOfTheChosenLanguage)
{
    CQLXResource::resetInstanceForTesting();
    // Starting from no instance lets the next lookup be seen creating it.
    ASSERT_EQ (CQLXResource::getInstanceWithoutCreating(), nullptr);

    EXPECT_EQ (CQLXResource::GetLocalizableString ("Common_Language"), "en");
    ASSERT_NE (CQLXResource::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (CQLXResource::getInstance()->getLanguage(), UiLanguage::english);
    EXPECT_EQ (CQLXResource::GetLocalizableString ("commonok"), "OK");
    EXPECT_EQ (CQLXResource::GetLocalizableString ("CommunicationProcessReceiveSelectedSample"),
               "Receiving samples from the pindo sample...");

    {
        // Inside the scope, lookups return the Japanese table's texts.
        testsupport::ScopedUiLanguage japanese (UiLanguage::japanese);
        EXPECT_EQ (CQLXResource::getInstance()->getLanguage(), UiLanguage::japanese);
        EXPECT_EQ (CQLXResource::GetLocalizableString ("Common_Language"), "ja");
        EXPECT_EQ (CQLXResource::GetLocalizableString ("CommonCancel"), juce::String::fromUTF8 ("キャンセル"));
        EXPECT_EQ (CQLXResource::GetLocalizableString ("CommonApplicationName"), "pindo sample Librarian");
    }

    // Leaving the scope restores the English table.
    EXPECT_EQ (CQLXResource::GetLocalizableString ("Common_Language"), "en") << "English again after the scope";
}

TEST_F (CQLXResourceLookup, MissingKeysGiveEmptyTexts)
{
    // The root element's name, the attribute name and a key with a leading space are not keys:
    // lookups match whole element names only.
    for (const char* key : { "", "NoSuchKey", "FileImportTdTitle", "MidiCommunicationCanceledDetail",
                             "ConnectionTransmitAllSampleTitle", "Strings", "Text", " CommonOK" })
        EXPECT_EQ (CQLXResource::GetLocalizableString (key), "") << key;
}

TEST_F (CQLXResourceLookup, TheStringTableIsTheOnlyResource)
{
    auto* resource = CQLXResource::getInstance();
    const auto size = resource->GetResourceSize ("LocalizableStrings", "xml");
    ASSERT_GT (size, 0);
    // The name and the type both match without regard to case.
    EXPECT_EQ (resource->GetResourceSize ("localizablestrings", "XML"), size);
    EXPECT_EQ (resource->GetResourceSize ("LocalizableStrings", "png"), -1);
    EXPECT_EQ (resource->GetResourceSize ("Other", "xml"), -1);

    // A short destination gets a prefix and learns the full size.
    char prefix[5] = {};
    std::int32_t fullSize = 0;
    // The copy stops at the capacity and returns the number of bytes copied; the full size goes to
    // the out parameter.
    EXPECT_EQ (resource->LoadResource ("LocalizableStrings", "xml", prefix, 5, &fullSize), 5);
    EXPECT_EQ (std::string (prefix, 5), "<?xml");
    EXPECT_EQ (fullSize, size);

    // A larger one gets exactly the resource, nothing written past it.
    std::vector<char> large (static_cast<size_t> (size) + 8, '#');
    EXPECT_EQ (resource->LoadResource ("LocalizableStrings", "xml", large.data(), size + 8), size);
    // The byte just past the resource keeps its filler, so nothing was written beyond it.
    EXPECT_EQ (large[static_cast<size_t> (size)], '#');

    // A null destination, or a capacity of zero or less, copies nothing and returns 0.
    EXPECT_EQ (resource->LoadResource ("LocalizableStrings", "xml", nullptr, 5, &fullSize), 0);
    EXPECT_EQ (resource->LoadResource ("LocalizableStrings", "xml", prefix, 0), 0);
    EXPECT_EQ (resource->LoadResource ("LocalizableStrings", "xml", prefix, -1), 0);
    EXPECT_EQ (resource->LoadResource ("Other", "xml", prefix, 5, &fullSize), 0);
    // An unknown name also sets the out parameter to -1.
    EXPECT_EQ (fullSize, -1);

    const auto root = resource->LoadXmlResource ("LocalizableStrings", "xml");
    ASSERT_NE (root, nullptr);
    // The parsed root carries the table's language, English after the reset.
    EXPECT_EQ (root->getStringAttribute ("Language"), "en");
    EXPECT_EQ (resource->LoadXmlResource ("Other", "xml"), nullptr);
}

//==============================================================================
// Transfer threads show status texts: once loaded, the table serves any thread at once.
TEST_F (CQLXResourceLookup, LoadedTableServesOtherThreads)
{
    for (auto language : { UiLanguage::english, UiLanguage::japanese })
    {
        // Reading the expected texts on this thread first also loads the table, before any worker
        // starts.
        testsupport::ScopedUiLanguage scope (language);
        const juce::String keys[] = { "CommonOK", "MidiCommunicationErrorTimeout", "CommunicationProcessReceiveSamples",
                                      "ConnectionErrorNotFoundDevice", "NoSuchKey" };
        std::vector<juce::String> expected;
        for (const auto& key : keys)
            expected.push_back (CQLXResource::GetLocalizableString (key));

        // Atomic because all four workers may count at once.
        std::atomic<int> mismatches { 0 };
        std::vector<std::thread> threads;

        // Four workers, each 500 rounds over 5 keys: 10000 lookups per language, all compared with
        // this thread's texts.
        for (int t = 0; t < 4; ++t)
            threads.emplace_back ([&] {
                for (int round = 0; round < 500; ++round)
                    for (size_t i = 0; i < expected.size(); ++i)
                        if (CQLXResource::GetLocalizableString (keys[i]) != expected[i])
                            ++mismatches;
            });

        for (auto& thread : threads)
            thread.join();

        EXPECT_EQ (mismatches.load(), 0);
        // A non-empty text and an empty one are both among the expected texts, so matching results
        // cannot be all empty.
        EXPECT_TRUE (expected[0].isNotEmpty() && expected[4].isEmpty());
    }
}

TEST_F (CQLXResourceLookup, AnotherThreadNeverLoadsTheTable)
{
    CQLXResource::resetInstanceForTesting();
    juce::String text = "unchanged";

    // Expected to report an assertion in debug builds: the application broke the start-up order.
    std::thread worker ([&] { text = CQLXResource::GetLocalizableString ("CommonOK"); });
    // Joining before reading text makes the worker's write visible here.
    worker.join();

    EXPECT_EQ (text, "");
    // The failed lookup left no instance behind, so the next lookup on the message thread still
    // loads the table.
    EXPECT_EQ (CQLXResource::getInstanceWithoutCreating(), nullptr);
}
} // namespace
