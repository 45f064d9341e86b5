#pragma once

#include "application/UiLanguage.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The start-up choices of the user interface: its language and typeface, the font table, the
// framework's own words in Japanese, and the developer and debug modes. Message thread only.
namespace x58064_application
{
// English, or Japanese when the loaded string table's "Common_Language" text is exactly "ja".
void chooseUiLanguage();

// The typeface for the language: for Japanese the Japanese face (ui::findJapaneseTypeface); for
// English ui::chooseLatinTypeface among the installed families, a family with narrow letters.
// Without a Japanese face, the framework's default sans-serif face, which always exists.
juce::String chooseTypeface (const juce::StringArray& installedFamilies, const juce::String& japaneseFace,
                             application::UiLanguage language);

// Stores the typeface for the language in the font library and the language model and makes it
// the default sans-serif face of the look-and-feel given (at start-up the framework's current
// default). The Japanese face also draws the characters another typeface lacks (Japanese names in
// an English interface).
void chooseUiFont (const juce::StringArray& installedFamilies, const juce::String& japaneseFace,
                   juce::LookAndFeel& defaultLookAndFeel);

// The same with this system's fonts and the framework's current default look-and-feel.
void chooseUiFont();

// Enters every key of the font table in the user-interface typeface.
void setUpFontTable();

// The framework's button and menu words in Japanese, in the framework's translation format, and the
// words of its own file chooser.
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
