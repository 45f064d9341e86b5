#include "support/SharedState.h"

#include "app/ApplicationMenuManager.h"
#include "app/DebugWindow.h"
#include "app/MainWindow.h"
#include "application/ApplicationUndoManager.h"
#include "application/CQLXResource.h"
#include "application/CurrentData.h"
#include "application/CurrentLanguageModel.h"
#include "application/DataEditStatus.h"
#include "application/DebugModeModel.h"
#include "application/LastSavedFileStatus.h"
#include "application/PreferencesData.h"
#include "application/PreferencesDataChangeBroadcaster.h"
#include "application/SelectionStatus.h"
#include "data/DataCenter.h"
#include "data/DataChangeBroadcasters.h"
#include "file/PresetFileManager.h"
#include "midi/MidiCommunicationManager.h"
#include "midi/MidiDeviceManager.h"
#include "platform/clipboard/Clipboard.h"
#include "ui/FontLibrary.h"
#include "ui/ModalDialogState.h"
#include "ui/lists/logic/DesktopDragFiles.h"
#include "ui/presets/PresetWindow.h"

#include <juce_core/juce_core.h>

namespace testsupport
{
namespace
{
// The shell observes the services: it goes first. The main window stores its bounds in the
// preferences and closes the ports when it goes, and it uses the menu manager's commands.
void resetShell()
{
    x58064_ui::MainWindowManager::resetInstanceForTesting();
    x58064_ui::TooltipWindowManager::resetInstanceForTesting();
    x58064_menu::ApplicationMenuManager::resetInstanceForTesting();
    x58064_debug::DebugWindowManager::resetInstanceForTesting();
}

void resetUi()
{
    // The preset window stores its bounds in the preferences when it goes.
    x58064_ui::PresetWindowManager::resetInstanceForTesting();
    ui::ModalDialogState::resetInstanceForTesting();
    ui::FontLibrary::resetInstanceForTesting();
    ui::desktopdrag::removeFoldersForTesting();
}

void resetMidiAndFiles()
{
    // The communication manager runs its transfers over the device manager.
    x58064_midi::MidiCommunicationManager::resetInstanceForTesting();
    midi::MidiDeviceManager::resetInstanceForTesting();
    midi::MidiDeviceManager::setEnvironmentForNewInstances (nullptr);
    x58064_file::PresetFileManager::resetInstanceForTesting();
    platform::clipboard::resetSystemClipboardForTesting();
}

void resetServices()
{
    // The current items listen to the undo history and read the selections and the data centre.
    x58064_data::CurrentProgramData::resetInstanceForTesting();
    x58064_data::CurrentSampleData::resetInstanceForTesting();
    ui::SelectedProgramStatus::resetInstanceForTesting();
    ui::SelectedSampleStatus::resetInstanceForTesting();
    ui::SelectedTabStatus::resetInstanceForTesting();

    application::ApplicationUndoManager::resetInstanceForTesting();
    application::DataEditStatus::resetInstanceForTesting();
    application::LastSavedFileStatus::resetInstanceForTesting();

    // Deleting the preferences writes them; the file goes after.
    x58064_preferences::PreferencesData::resetInstanceForTesting();
    x58064_preferences::PreferencesData::getPreferencesFile().deleteFile();
    x58064_preferences::PreferencesData::resetInstanceForTesting();
    application::PreferencesDataChangeBroadcaster::resetInstanceForTesting();

    x58064_application::DebugModeModel::resetInstanceForTesting();
    x58064_application::CurrentLanguageModel::resetInstanceForTesting();
    CQLXResource::resetInstanceForTesting();
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

void resetData()
{
    data::ProgramDataChangeBroadcaster::resetInstanceForTesting();
    data::SampleDataChangeBroadcaster::resetInstanceForTesting();
    data::PresetDataChangeBroadcaster::resetInstanceForTesting();
    x58064_data::DataCenter::resetInstanceForTesting();
}
} // namespace

void resetSharedStateForTesting()
{
    resetShell();
    resetUi();
    resetMidiAndFiles();
    resetServices();
    resetData();
}
} // namespace testsupport
