/*
 * Checks how the UI language is chosen from LANGUAGE, LC_ALL, LC_MESSAGES and LANG. The
 * parameterized suite passes languageFromEnvironment a lookup over a map, so each row decides
 * exactly which variables exist without touching the process. The fixture tests clear the real
 * variables, restore them afterwards, and call the form with no arguments. The last test builds
 * ScopedUiLanguage with no override, so CQLXResource has to pick its table from the LANG set just
 * before.
 */
#include "application/CQLXResource.h"
#include "application/UiLanguage.h"
#include "support/ScopedUiLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace
{
using application::UiLanguage;

// One row of the table. name labels the generated test, variables is the whole environment the
// lookup can see, and expected is what the first non-empty variable should yield.
struct LocaleCase
{
    const char* name;
    std::map<std::string, std::string> variables; // unlisted variables are not set
    UiLanguage expected;
};

// Lets gtest print a failing parameter by its name instead of as raw bytes.
void PrintTo (const LocaleCase& locale, std::ostream* out)
{
    *out << locale.name;
}

class LanguageFromEnvironment : public ::testing::TestWithParam<LocaleCase>
{
};

TEST_P (LanguageFromEnvironment, FirstNonEmptyVariableDecides)
{
    const auto& variables = GetParam().variables;
    // The lambda stands in for getenv. A variable absent from the map gives nullptr, while one
    // mapped to "" gives an empty C string; the EmptyLcAllSkipped row shows an empty string is
    // passed over. The returned pointers stay valid because the map lives in the parameter for the
    // whole test.
    const auto language = application::languageFromEnvironment ([&] (const char* name) -> const char* {
        const auto found = variables.find (name);
        return found == variables.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ (language, GetParam().expected);
}

const UiLanguage en = UiLanguage::english;
const UiLanguage ja = UiLanguage::japanese;

// Precedence runs LANGUAGE, LC_ALL, LC_MESSAGES, LANG. For example, in LcMessagesBeforeLang,
// LC_MESSAGES ja_JP.UTF-8 is reached before LANG en_US.UTF-8, so the result is japanese. The
// leading entry of a colon-separated LANGUAGE list decides: "ja:en" gives japanese and "en_US:ja"
// gives english.
INSTANTIATE_TEST_SUITE_P (
    Locales, LanguageFromEnvironment,
    ::testing::Values (
        LocaleCase { "NothingSet", {}, en },
        LocaleCase { "AllSetButEmpty", { { "LANGUAGE", "" }, { "LC_ALL", "" }, { "LC_MESSAGES", "" }, { "LANG", "" } }, en },
        LocaleCase { "JapaneseLocale", { { "LANG", "ja_JP.UTF-8" } }, ja },
        LocaleCase { "BareLanguageCode", { { "LANG", "ja" } }, ja },
        LocaleCase { "CLocale", { { "LANG", "C" } }, en },
        LocaleCase { "CUtf8Locale", { { "LANG", "C.UTF-8" } }, en },
        LocaleCase { "EnglishLocale", { { "LANG", "en_US" } }, en },
        LocaleCase { "LcAllBeforeLang", { { "LC_ALL", "C" }, { "LANG", "ja_JP.UTF-8" } }, en },
        LocaleCase { "EmptyLcAllSkipped", { { "LC_ALL", "" }, { "LANG", "ja_JP.UTF-8" } }, ja },
        LocaleCase { "LcMessagesBeforeLang", { { "LC_MESSAGES", "ja_JP.UTF-8" }, { "LANG", "en_US.UTF-8" } }, ja },
        LocaleCase { "LcAllBeforeLcMessages", { { "LC_ALL", "en_GB.UTF-8" }, { "LC_MESSAGES", "ja_JP.UTF-8" } }, en },
        LocaleCase { "LanguageFirst", { { "LANGUAGE", "ja:en" }, { "LC_ALL", "en_US.UTF-8" }, { "LANG", "en_US.UTF-8" } }, ja },
        LocaleCase { "LanguageListLedByEnglish", { { "LANGUAGE", "en_US:ja" }, { "LANG", "ja_JP.UTF-8" } }, en },
        LocaleCase { "EmptyLanguageAndLcAll", { { "LANGUAGE", "" }, { "LC_ALL", "" }, { "LC_MESSAGES", "ja_JP.eucJP" }, { "LANG", "en_US" } }, ja }),
    [] (const auto& info) { return std::string (info.param.name); });

// The variant without arguments reads the real environment of the process.
class ProcessEnvironment : public ::testing::Test
{
protected:
    // Saves each of the four variables, present or not, then unsets it, so every test starts with
    // no locale set.
    void SetUp() override
    {
        for (const char* name : names)
        {
            const char* value = std::getenv (name);
            // nullopt marks a variable that was absent, so TearDown unsets it rather than setting
            // it to an empty value.
            saved[name] = value != nullptr ? std::optional<std::string> (value) : std::nullopt;
            unsetenv (name);
        }
    }

    void TearDown() override
    {
        for (const auto& [name, value] : saved)
        {
            if (value.has_value())
                setenv (name.c_str(), value->c_str(), 1);
            else
                unsetenv (name.c_str());
        }
    }

    static constexpr const char* names[] = { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" };
    std::map<std::string, std::optional<std::string>> saved;
};

TEST_F (ProcessEnvironment, ReadsTheVariablesOfTheProcess)
{
    // With all four variables unset the answer is english. LANG then selects japanese, and LC_ALL
    // set to C overrides LANG back to english.
    EXPECT_EQ (application::languageFromEnvironment(), en);

    setenv ("LANG", "ja_JP.UTF-8", 1);
    EXPECT_EQ (application::languageFromEnvironment(), ja);

    setenv ("LC_ALL", "C", 1);
    EXPECT_EQ (application::languageFromEnvironment(), en);
}

TEST_F (ProcessEnvironment, WithoutTheTestOverrideTheTableFollowsTheLocale)
{
    setenv ("LANG", "ja_JP.UTF-8", 1);
    {
        // Each block builds its own ScopedUiLanguage after LANG changes, and expects the
        // resource's language and table to match that LANG.
        testsupport::ScopedUiLanguage locale (std::nullopt);
        EXPECT_EQ (CQLXResource::getInstance()->getLanguage(), ja);
        EXPECT_EQ (CQLXResource::GetLocalizableString ("Common_Language"), "ja");
    }

    setenv ("LANG", "en_US.UTF-8", 1);
    {
        testsupport::ScopedUiLanguage locale (std::nullopt);
        EXPECT_EQ (CQLXResource::GetLocalizableString ("Common_Language"), "en");
    }
}
} // namespace
