/*
 * Applies the stored preferences to the MIDI and list-font targets it was given, reading the
 * PreferencesData singleton at each call instead of keeping copies. applyAll does the MIDI step,
 * starts a port search only in automatic mode, then sets the list font and schedules the lists'
 * notice.
 */
#include "application/PreferencesDataUpdater.h"

#include "application/PreferencesData.h"
#include "application/PreferencesDataChangeBroadcaster.h"

namespace x58064_preferences
{
namespace
{
// An absent key counts as on, so a new preferences file starts in automatic mode.
bool autoScanIsOn()
{
    return PreferencesData::getInstance()->getBoolValue (keys::MidiPortAutoScan, true);
}
} // namespace

PreferencesDataUpdater::PreferencesDataUpdater (MidiSettingsTarget& midi, ListAppearanceTarget& lists)
    : midiTarget (midi), listTarget (lists)
{
}

void PreferencesDataUpdater::applyMidiSettings()
{
    if (autoScanIsOn())
    {
        midiTarget.setAutoScan (true);
        // In automatic mode the stored port names are not handed over.
        return;
    }

    const auto& preferences = *PreferencesData::getInstance();
    midiTarget.setAutoScan (false);
    midiTarget.setInputPortName (preferences.getStringValue (keys::MidiInPort, {}));
    midiTarget.setOutputPortName (preferences.getStringValue (keys::MidiOutPort, {}));
}

void PreferencesDataUpdater::applyListAppearance()
{
    const auto rowHeight = PreferencesData::getInstance()->getIntValue (keys::ProgramListHeight, 0);
    listTarget.setListFontHeight (listFontHeightForRowHeight (rowHeight));
    // The font height is set first; the notice reaches the lists later on the message thread, so
    // the new font is already in place when they re-read the row height.
    application::PreferencesDataChangeBroadcaster::getInstance()->notifyChange();
}

void PreferencesDataUpdater::applyAll()
{
    applyMidiSettings();
    // Read again after applyMidiSettings; only applyAll starts a search.
    if (autoScanIsOn())
        midiTarget.startScan();
    applyListAppearance();
}

int PreferencesDataUpdater::listFontHeightForRowHeight (int rowHeight)
{
    // Truncates toward zero: a row height of 22 gives 13.2, then 13; an absent key gives 0.
    return static_cast<int> (static_cast<float> (rowHeight) * 0.6f);
}
} // namespace x58064_preferences
