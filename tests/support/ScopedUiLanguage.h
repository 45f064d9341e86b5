#pragma once

#include "application/CQLXResource.h"

namespace testsupport
{
// Loads the string table of the given language for the life of this object, then the table the
// test had before (English, unless the test chose otherwise).
class ScopedUiLanguage
{
public:
    explicit ScopedUiLanguage (std::optional<application::UiLanguage> language)
        : previous (CQLXResource::setLanguageForTesting (language))
    {
        CQLXResource::resetInstanceForTesting();
        CQLXResource::getInstance();
    }

    ~ScopedUiLanguage()
    {
        CQLXResource::setLanguageForTesting (previous);
        CQLXResource::resetInstanceForTesting();
    }

    ScopedUiLanguage (const ScopedUiLanguage&) = delete;
    ScopedUiLanguage& operator= (const ScopedUiLanguage&) = delete;

private:
    std::optional<application::UiLanguage> previous;
};
} // namespace testsupport
