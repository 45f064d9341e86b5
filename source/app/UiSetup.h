#pragma once

#include "application/UiLanguage.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The start-up choices of the user interface: its language and typeface, the font table, the
// framework's own words in Japanese, and the developer and debug modes. Message thread only.
namespace x58064_application
{
// English, or Japanese when the loaded string table's "Common_Language" text is exactly "ja".
void chooseUiLanguage();

// The typeface for the language among the installed families. Japanese needs a CJK family the
// framework can list (it lists only .ttf, .otf, .pfb and .pcf files, so .ttc collections are not
// among them); English takes ui::chooseLatinTypeface, a family with narrow letters. With none of
// the wanted families installed, the framework's default sans-serif face, which always exists.
juce::String chooseTypeface (const juce::StringArray& installedFamilies, application::UiLanguage language);

// A Japanese-capable family for characters the typeface lacks (Japanese names in an English
// interface); empty when none is installed.
juce::String chooseFallbackTypeface (const juce::StringArray& installedFamilies);

// Chooses the typeface and fallback among the installed families, stores the typeface in the font
// library and the language model, and makes it the default sans-serif face of the look-and-feel
// given (at start-up the framework's current default).
void chooseUiFont (const juce::StringArray& installedFamilies, juce::LookAndFeel& defaultLookAndFeel);
void chooseUiFont();

// Enters every key of the font table in the user-interface typeface.
void setUpFontTable();

// The framework's button and menu words in Japanese, in the framework's translation format.
juce::String japaneseJuceTranslation();

// Installs japaneseJuceTranslation() as the framework's translation when the language is
// Japanese; nothing otherwise.
void installJapaneseJuceStrings();

// The marker files in the preferences folder: "DeveloperMode_58064.txt" switches the developer
// mode on and "DebugMode.txt" the debug mode. Only regular files of exactly these names count.
inline constexpr const char* developerModeMarkerName = "DeveloperMode_58064.txt";
inline constexpr const char* debugModeMarkerName = "DebugMode.txt";
void setDebugModeFromMarkerFiles (const juce::File& preferencesFolder);
} // namespace x58064_application
