#include "application/UiLanguage.h"

#include <cstdlib>
#include <cstring>

namespace application
{
UiLanguage languageFromEnvironment (const EnvironmentReader& readVariable)
{
    // The order in which the C library itself looks for the language of messages.
    for (const char* name : { "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        const char* value = readVariable (name);

        if (value == nullptr || *value == '\0')
            continue;

        return std::strncmp (value, "ja", 2) == 0 ? UiLanguage::japanese : UiLanguage::english;
    }

    return UiLanguage::english;
}

UiLanguage languageFromEnvironment()
{
    return languageFromEnvironment ([] (const char* name) -> const char* { return std::getenv (name); });
}
} // namespace application
