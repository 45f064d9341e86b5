#pragma once

#include "application/PreferencesDataUpdater.h"
#include "ui/PreferencesEditComponent.h"

namespace x58064_menu
{
// The preset window as the Option menu reaches it.
class PresetWindowControl
{
public:
    virtual ~PresetWindowControl() = default;

    virtual bool isWindowOpen() = 0;
    virtual void bringWindowToFront() = 0;
    virtual void openWindow() = 0;

    // The preset window's control in use; none until one is installed (the command then does
    // nothing).
    static PresetWindowControl* getCurrent() noexcept;

    // Installs the control (not owned); nullptr removes it. Returns the previous one.
    static PresetWindowControl* install (PresetWindowControl* control) noexcept;
};

// The commands of the Option menu. Message thread only.

// Preferences...: the dialog under the modal-dialog launch rule. OK saves the preferences file,
// hands the MIDI settings to the device manager (a new instrument search in automatic mode) and
// applies the list size. False when another modal dialog was open and nothing was shown.
bool showPreferences();
bool showPreferences (ui::MidiPortNameSource& ports, x58064_preferences::MidiSettingsTarget& midi,
                      x58064_preferences::ListAppearanceTarget& lists);

// Open Preset Window...: brings an open preset window to the front; otherwise opens it and
// remembers in the preferences that it is shown. Always true.
bool openPresetWindow();

// About...: false when another modal dialog was open and nothing was shown.
bool showAbout();

// Uninstall all presets and quit: under the same checks as Quit, deletes the preset folder with
// everything in it (links are removed, never followed) and quits. True when the application
// quits. The next start installs the factory presets again.
bool uninstallPresetsAndQuit();

// Open Debug Window: opens the debug window unless it is open already. Always true.
bool openDebugWindow();

// The MIDI settings of the preferences go to the application's device manager.
class DeviceManagerMidiSettings final : public x58064_preferences::MidiSettingsTarget
{
public:
    void setAutoScan (bool autoScan) override;
    void setInputPortName (const juce::String& name) override;
    void setOutputPortName (const juce::String& name) override;
    void startScan() override;
};

// The list size of the preferences goes to the list fonts of the font table.
class FontLibraryListAppearance final : public x58064_preferences::ListAppearanceTarget
{
public:
    void setListFontHeight (int height) override;
};
} // namespace x58064_menu
