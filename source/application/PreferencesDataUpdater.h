#pragma once

#include <juce_core/juce_core.h>

namespace x58064_preferences
{
// Where the MIDI settings of the preferences go: the device manager implements it.
class MidiSettingsTarget
{
public:
    virtual ~MidiSettingsTarget() = default;
    virtual void setAutoScan (bool autoScan) = 0;
    virtual void setInputPortName (const juce::String& name) = 0;
    virtual void setOutputPortName (const juce::String& name) = 0;
    virtual void startScan() = 0;
};

// Where the list appearance goes: the font table implements it for the fonts of the program list
// and the preset list.
class ListAppearanceTarget
{
public:
    virtual ~ListAppearanceTarget() = default;
    virtual void setListFontHeight (int height) = 0;
};

// Applies the stored preferences to the running system. Made on the stack for one use.
class PreferencesDataUpdater
{
public:
    PreferencesDataUpdater (MidiSettingsTarget& midi, ListAppearanceTarget& lists);
    virtual ~PreferencesDataUpdater() = default;

    // Automatic port search when "MidiPortAutoScan" is absent or true; otherwise manual mode with
    // the stored port names (empty when absent), handed over even when empty.
    void applyMidiSettings();

    // List fonts follow the row height; then the lists are told to re-read it.
    void applyListAppearance();

    // Both, with a new search for the instrument in automatic mode in between.
    void applyAll();

    // The list font height for a row height: 0.6 of it, truncated.
    static int listFontHeightForRowHeight (int rowHeight);

private:
    MidiSettingsTarget& midiTarget;
    ListAppearanceTarget& listTarget;
};
} // namespace x58064_preferences
