/*
 * Implements the Option menu's commands and the two adapters that pass applied preferences on. The
 * preset window is reached through a PresetWindowControl installed from outside into a file-level
 * pointer. showPreferences saves and applies only when the dialog was confirmed. Uninstall deletes
 * the preset folder beside the preferences file and quits through ApplicationQuitter.
 */
#include "app/OptionCommands.h"

#include "app/DebugWindow.h"
#include "app/QuitRule.h"
#include "application/PreferencesData.h"
#include "file/PresetFileManager.h"
#include "midi/MidiDeviceManager.h"
#include "ui/AboutComponent.h"
#include "ui/FontLibrary.h"

#include <utility>

namespace x58064_menu
{
namespace
{
// Not owned; install swaps it, and getCurrent reads it.
PresetWindowControl* installedPresetWindow = nullptr;

juce::File presetFolder()
{
    // The preset folder sits in the same directory as the preferences file.
    return x58064_preferences::PreferencesData::getPreferencesFile().getParentDirectory().getChildFile (x58064_file::presetDataFolderName);
}
} // namespace

PresetWindowControl* PresetWindowControl::getCurrent() noexcept
{
    return installedPresetWindow;
}

PresetWindowControl* PresetWindowControl::install (PresetWindowControl* control) noexcept
{
    return std::exchange (installedPresetWindow, control);
}

bool showPreferences()
{
    // The port names, MIDI target and list target live only for this call.
    ui::PortLayerPortNames ports (midi::MidiDeviceManager::getInstance()->getMidi());
    DeviceManagerMidiSettings midi;
    FontLibraryListAppearance lists;
    return showPreferences (ports, midi, lists);
}

bool showPreferences (ui::MidiPortNameSource& ports, x58064_preferences::MidiSettingsTarget& midi,
                      x58064_preferences::ListAppearanceTarget& lists)
{
    const auto confirmed = ui::showPreferencesDialog (ports);
    // No value means no dialog was shown; a cancelled dialog still returns true.
    if (! confirmed.has_value())
        return false;

    if (*confirmed)
    {
        // Saved before the settings are applied, so the file holds them even if applying them has
        // side effects.
        x58064_preferences::PreferencesData::getInstance()->save();
        x58064_preferences::PreferencesDataUpdater (midi, lists).applyAll();
    }
    return true;
}

bool openPresetWindow()
{
    auto* presetWindow = PresetWindowControl::getCurrent();
    // With no control installed the command does nothing, yet counts as handled.
    if (presetWindow == nullptr)
        return true;

    if (presetWindow->isWindowOpen())
    {
        presetWindow->bringWindowToFront();
        return true;
    }

    presetWindow->openWindow();
    // The preference is set only when the window is opened, not when an open one is brought to
    // front.
    x58064_preferences::PreferencesData::getInstance()->setBoolValue (x58064_preferences::keys::ShowPresetWindow, true);
    return true;
}

bool showAbout()
{
    return ui::showAboutDialog();
}

bool uninstallPresetsAndQuit()
{
    // When quitting is refused, nothing is deleted.
    if (! x58064_application::mayQuit())
        return false;

    // A link named like the folder is removed itself; nothing outside the folder is touched.
    const auto folder = presetFolder();
    // exists is false for a link whose target is gone, so isSymbolicLink still lets such a link be
    // removed.
    if (folder.exists() || folder.isSymbolicLink())
        folder.deleteRecursively (false);

    // Quits whatever the deletion returned.
    x58064_application::ApplicationQuitter::getCurrent().quit();
    return true;
}

bool openDebugWindow()
{
    x58064_debug::DebugWindowManager::getInstance()->openWindow();
    return true;
}

void DeviceManagerMidiSettings::setAutoScan (bool autoScan)
{
    midi::MidiDeviceManager::getInstance()->setAutoScan (autoScan);
}

void DeviceManagerMidiSettings::setInputPortName (const juce::String& name)
{
    midi::MidiDeviceManager::getInstance()->setInputPortName (name);
}

void DeviceManagerMidiSettings::setOutputPortName (const juce::String& name)
{
    midi::MidiDeviceManager::getInstance()->setOutputPortName (name);
}

void DeviceManagerMidiSettings::startScan()
{
    midi::MidiDeviceManager::getInstance()->startScan();
}

void FontLibraryListAppearance::setListFontHeight (int height)
{
    auto& fonts = *ui::FontLibrary::getInstance();
    // All four list fonts get the same height, converted to float.
    for (const char* key : { "ProgramListNumber", "ProgramListName", "PresetListItemPresetData", "PresetListItemProgram" })
        fonts.setFontHeight (key, static_cast<float> (height));
}
} // namespace x58064_menu
