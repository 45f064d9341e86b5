#pragma once

#include "application/UiLanguage.h"
#include "data/Singleton.h"

#include <juce_events/juce_events.h>

namespace x58064_application
{
// The language and typeface of the user interface, chosen once at start-up (chooseUiLanguage,
// chooseUiFont) and fixed for the run.
class CurrentLanguageModel final : public Singleton<CurrentLanguageModel>,
                                   public juce::DeletedAtShutdown
{
public:
    application::UiLanguage getLanguage() const noexcept { return language; }
    bool isJapanese() const noexcept { return language == application::UiLanguage::japanese; }
    void setLanguage (application::UiLanguage newLanguage) noexcept { language = newLanguage; }

    const juce::String& getTypefaceName() const noexcept { return typefaceName; }
    void setTypefaceName (const juce::String& name) { typefaceName = name; }

private:
    friend class Singleton<CurrentLanguageModel>;
    CurrentLanguageModel() = default;

    application::UiLanguage language = application::UiLanguage::english;
    juce::String typefaceName;
};
} // namespace x58064_application
