#pragma once

#include <functional>

namespace application
{
// The languages of the user interface; each has its own string table.
enum class UiLanguage
{
    english,
    japanese
};

// Reads one environment variable: its value, or nullptr when it is not set.
using EnvironmentReader = std::function<const char* (const char* name)>;

// The language the user's locale asks for. The first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG
// that is set and not empty decides: a value that begins with "ja" (such as "ja_JP.UTF-8" or
// "ja:en") gives Japanese, any other value English. With none of them set, English.
UiLanguage languageFromEnvironment (const EnvironmentReader& readVariable);

// The same, read from this process's environment.
UiLanguage languageFromEnvironment();
} // namespace application
