#pragma once

#include "application/LocalizedStringTable.h"
#include "application/UiLanguage.h"
#include "data/Singleton.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

// Marks a string-table key that is looked up later, for example in a table of keys by result
// code. Looking a key up directly (CQLXResource::GetLocalizableString ("CommonOK")) needs no mark;
// the tests check every key written either way against both string tables.
constexpr const char* localisedTextKey (const char* key) noexcept { return key; }

// The localised texts of the user interface, English or Japanese, carried inside the program.
//
// The language follows the user's locale (application::languageFromEnvironment) and is fixed
// for the run: the table is loaded once, on the message thread, when the application starts and
// before it starts any other thread, and it never changes afterwards. Any thread may then look
// texts up. A lookup from another thread never loads the table itself.
class CQLXResource final : public Singleton<CQLXResource>,
                           public juce::DeletedAtShutdown
{
public:
    ~CQLXResource() override;

    // The text of a key, for example GetLocalizableString ("CommonOK") gives "OK" in English.
    // Keys match ignoring letter case; a key that is not in the table gives an empty text.
    // Texts hold no placeholders: callers concatenate numbers and names themselves.
    static juce::String GetLocalizableString (juce::StringRef key);

    // The language of the loaded table.
    application::UiLanguage getLanguage() const noexcept { return language; }

    // The resources carried inside the program for this run's language. The string table is the
    // resource named "LocalizableStrings" of type "xml"; names and types match ignoring case.
    static constexpr const char* stringTableName = "LocalizableStrings";
    static constexpr const char* stringTableType = "xml";

    // The size in bytes of a resource; -1 when there is no such resource or it is empty.
    std::int32_t GetResourceSize (juce::StringRef name, juce::StringRef type) const;

    // Copies at most `length` bytes of a resource to `destination` and returns how many were
    // copied: 0 when the resource is absent, the destination is absent or the length is not
    // positive. When `fullSize` is given it receives the resource's whole size (or -1).
    std::int32_t LoadResource (juce::StringRef name, juce::StringRef type, void* destination,
                               std::int32_t length, std::int32_t* fullSize = nullptr) const;

    // The parsed document of an XML resource; none when it is absent or does not parse.
    std::unique_ptr<juce::XmlElement> LoadXmlResource (juce::StringRef name, juce::StringRef type) const;

    // Test-only: the language of the next load in place of the locale's (none: the locale again).
    // Returns the previous setting. Takes effect after resetInstanceForTesting().
    static std::optional<application::UiLanguage> setLanguageForTesting (std::optional<application::UiLanguage> language);

private:
    friend class Singleton<CQLXResource>;
    CQLXResource();

    struct Resource
    {
        const char* data = nullptr;
        std::int32_t size = 0;
    };
    Resource findResource (juce::StringRef name, juce::StringRef type) const;

    // Declared in this order: the table is loaded in the language's version.
    const application::UiLanguage language;
    const application::LocalizedStringTable table;

    // The loaded resource for lookups from any thread: set once the table is complete, cleared
    // when it is deleted. The singleton's own pointer is only ever touched on the message thread.
    static inline std::atomic<const CQLXResource*> loaded { nullptr };
    static inline std::optional<application::UiLanguage> languageForTesting;

    JUCE_DECLARE_NON_COPYABLE (CQLXResource)
};
