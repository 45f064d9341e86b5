#pragma once

#include "data/Singleton.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace x58064_preferences
{
// The keys of the preferences file. Comments give the value a reader assumes when a key is absent.
namespace keys
{
inline constexpr const char* MidiPortAutoScan = "MidiPortAutoScan";             // bool, true
inline constexpr const char* AutoReceive = "AutoReceive";                       // bool, true
inline constexpr const char* WarnBeforeWriting = "WarnBeforeWriting";           // bool, true
inline constexpr const char* WarnBeforeDownsampling = "WarnBeforeDownsampling"; // bool, true
inline constexpr const char* RememberDownmix = "RememberDownmix";               // int 0 to 3 (DownmixChoice), 0
inline constexpr const char* MidiInPort = "MidiInPort";                         // text, ""
inline constexpr const char* MidiOutPort = "MidiOutPort";                       // text, ""
inline constexpr const char* LastSavedFolder = "LastSavedFolder";               // text, not read
inline constexpr const char* ShowPresetWindow = "ShowPresetWindow";             // bool, true
inline constexpr const char* ProgramListHeight = "ProgramListHeight";           // int, row height in pixels, 0
inline constexpr const char* MainWindowPositionX = "MainWindowPositionX";       // int, -1 (centre)
inline constexpr const char* MainWindowPositionY = "MainWindowPositionY";       // int, -1 (centre)
inline constexpr const char* MainWindowWidth = "MainWindowWidth";               // int, not read
inline constexpr const char* MainWindowHeight = "MainWindowHeight";             // int, the window's height
inline constexpr const char* PresetWindowPositionX = "PresetWindowPositionX";   // int, -1 (centre)
inline constexpr const char* PresetWindowPositionY = "PresetWindowPositionY";   // int, -1 (centre)
inline constexpr const char* PresetWindowWidth = "PresetWindowWidth";           // int, the window's width
inline constexpr const char* PresetWindowHeight = "PresetWindowHeight";         // int, the window's height
} // namespace keys

// The user's preferences: one small XML file, loaded on first use, written back when the
// Preferences dialog is confirmed and when the program ends (when this object is deleted).
//
// Each preference is a child element of the root whose tag is the key and whose "Value" attribute
// holds the value: booleans "1" or "0", integers in decimal, texts as they are. Keys match tags
// ignoring letter case; elements the program does not know are kept and written back.
class PreferencesData final : public Singleton<PreferencesData>, public juce::DeletedAtShutdown
{
public:
    PreferencesData();
    ~PreferencesData() override;

    // ${XDG_CONFIG_HOME:-$HOME/.config}/ZANT/ZANT pindo sample Sound Librarian/PreferencesData.xml;
    // creates the folder when it is missing (a failure to create it is ignored).
    static juce::File getPreferencesFile();
    static juce::File getPreferencesFolder();

    // Reads the file; a missing, unreadable or damaged file gives empty preferences. False only
    // when there is no place for the file at all.
    bool load();

    // Writes the whole file to a temporary file beside it and renames that over the old one, so a
    // failed write leaves the old file as it was. True when the file was written.
    bool save() const;

    // Writes the start-up defaults of the keys that are absent; nothing is saved.
    void setPreferenceDefaults();

    bool hasEntry (juce::StringRef key) const;
    juce::XmlElement& findOrAddEntry (juce::StringRef key);

    // The "Value" of the key, or the default when the key or its "Value" is absent.
    bool getBoolValue (juce::StringRef key, bool defaultValue) const;
    int getIntValue (juce::StringRef key, int defaultValue) const;
    juce::String getStringValue (juce::StringRef key, const juce::String& defaultValue) const;

    // Set in memory only; save() writes them.
    void setBoolValue (juce::StringRef key, bool value);
    void setIntValue (juce::StringRef key, int value);
    void setStringValue (juce::StringRef key, const juce::String& value);

    // Add the key with the value only when it is absent.
    void setDefaultBool (juce::StringRef key, bool value);
    void setDefaultInt (juce::StringRef key, int value);
    void setDefaultString (juce::StringRef key, const juce::String& value);

    // Reading rules. A bool is true when its first character after leading white space is 1, t,
    // T, y or Y. An int is the optionally signed decimal number at the start (after white space),
    // limited to the range of int; 0 when there is none.
    static bool parseBool (const juce::String& text);
    static int parseInt (const juce::String& text);

    const juce::XmlElement& getRoot() const noexcept { return *root; }

private:
    const juce::XmlElement* findEntry (juce::StringRef key) const;
    const juce::String* findValue (juce::StringRef key) const;

    std::unique_ptr<juce::XmlElement> root;
};
} // namespace x58064_preferences
