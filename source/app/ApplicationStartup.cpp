/*
 * Brings the application up and takes it down. startApplication picks the UI language and font,
 * then setUpApplication sets preference defaults, creates singletons in a fixed order, applies the
 * MIDI and list settings, installs factory presets and loads the preset library. After that, the
 * main window is created, the command line is processed, the default look and feel is set, and
 * ApplicationStartupProcess starts. That object opens the preset window and starts a MIDI scan
 * unless scanning is off, in which case it triggers an async update. afterSearch opens the ports
 * and, only once, may receive the library unless a file was opened. shutDownApplication stops
 * transfers and removes the windows, ports and installed hooks.
 */
#include "app/ApplicationStartup.h"

#include "app/ApplicationMenuCommandId.h"
#include "app/ApplicationMenuManager.h"
#include "app/CommandLineProcessor.h"
#include "app/FileAccessProcessor.h"
#include "app/MainWindow.h"
#include "app/OptionCommands.h"
#include "app/QuitRule.h"
#include "app/UiSetup.h"
#include "application/ApplicationUndoManager.h"
#include "application/CQLXResource.h"
#include "application/CommandLine.h"
#include "application/CurrentData.h"
#include "application/CurrentLanguageModel.h"
#include "application/DataEditStatus.h"
#include "application/LastSavedFileStatus.h"
#include "application/PreferencesData.h"
#include "application/PreferencesDataChangeBroadcaster.h"
#include "application/PreferencesDataUpdater.h"
#include "application/SelectionStatus.h"
#include "data/DataCenter.h"
#include "data/DataChangeBroadcasters.h"
#include "file/PresetFileManager.h"
#include "midi/InstrumentIdentity.h"
#include "midi/MidiCommunicationManager.h"
#include "ui/MidiCommunicationDialog.h"
#include "ui/ModalDialogState.h"
#include "ui/lists/logic/DesktopDragFiles.h"
#include "ui/presets/PresetWindow.h"

namespace x58064_application
{
namespace
{
namespace keys = x58064_preferences::keys;

x58064_preferences::PreferencesData& preferences()
{
    return *x58064_preferences::PreferencesData::getInstance();
}

// The preset window as the Option menu reaches it.
class PresetWindowManagerControl final : public x58064_menu::PresetWindowControl
{
public:
    bool isWindowOpen() override { return x58064_ui::PresetWindowManager::getInstance()->isWindowOpen(); }

    void bringWindowToFront() override
    {
        if (auto* window = x58064_ui::PresetWindowManager::getInstance()->getWindow())
            window->toFront (true);
    }

    void openWindow() override { x58064_ui::PresetWindowManager::getInstance()->openWindow(); }
};

// Both objects live for the whole run; startApplication hands out their addresses and
// shutDownApplication takes them back.
PresetWindowManagerControl presetWindowControl;
midi::ManagerProgressDialog progressDialog;

void bringMainWindowToFront()
{
    // Nothing happens when the manager or its main window does not exist, for example before
    // creation or after deletion.
    if (auto* manager = x58064_ui::MainWindowManager::getInstanceWithoutCreating())
        if (auto* window = manager->getMainWindow())
            window->toFront (true);
}

// Every singleton that start-up depends on, made in this order.
void createSingletons()
{
    // ApplicationMenuManager is created after the selection statuses and the modal state that its
    // constructor subscribes to; its constructor creates the tab status and the undo manager
    // itself through getInstance.
    CQLXResource::getInstance();
    midi::MidiDeviceManager::getInstance();
    x58064_preferences::PreferencesData::getInstance();
    application::PreferencesDataChangeBroadcaster::getInstance();
    x58064_data::DataCenter::getInstance();
    setDebugModeFromMarkerFiles (x58064_preferences::PreferencesData::getPreferencesFolder());
    ui::SelectedProgramStatus::getInstance();
    ui::SelectedSampleStatus::getInstance();
    x58064_data::CurrentProgramData::getInstance();
    ui::ModalDialogState::getInstance();
    x58064_menu::ApplicationMenuManager::getInstance();
    data::ProgramDataChangeBroadcaster::getInstance();
    data::SampleDataChangeBroadcaster::getInstance();
    data::PresetDataChangeBroadcaster::getInstance();
    application::DataEditStatus::getInstance();
    application::LastSavedFileStatus::getInstance();
}

void installFactoryPresetsIfNone (const x58064_file::FactoryPresetArchive& factoryPresets)
{
    // Never a second time: a file that holds them, whatever its name, is as good as listed.
    auto* presetFiles = x58064_file::PresetFileManager::getInstance();
    // Nothing is imported from a null archive, and once any preset is listed the file contents are
    // not checked at all.
    if (presetFiles->getNumPresets() == 0 && factoryPresets.data != nullptr
        && ! presetFiles->holdsPresetFile (factoryPresets.data, factoryPresets.size))
        presetFiles->importPresetFromMemory (factoryPresets.data, factoryPresets.size);
}
} // namespace

// ---- ApplicationStartupProcess

ApplicationStartupProcess::ApplicationStartupProcess (platform::midi::MidiEnvironment* midiEnvironment)
{
    // The environment is set before getInstance on the line below creates the device manager that
    // this object listens to; a null environment is not passed on.
    CQLXResource::getInstance();
    if (midiEnvironment != nullptr)
        midi::MidiDeviceManager::setEnvironmentForNewInstances (midiEnvironment);
    midi::MidiDeviceManager::getInstance()->addListener (this);
}

ApplicationStartupProcess::~ApplicationStartupProcess()
{
    // Any pending update is cancelled, so no callback reaches this object after it is destroyed.
    cancelPendingUpdate();
    if (auto* devices = midi::MidiDeviceManager::getInstanceWithoutCreating())
        devices->removeListener (this);
}

void ApplicationStartupProcess::startAfterLaunch()
{
    // Once startupDone is set, a later call neither reopens the preset window nor starts another
    // scan.
    if (startupDone)
        return;

    if (preferences().getBoolValue (keys::ShowPresetWindow, true))
    {
        x58064_ui::PresetWindowManager::getInstance()->openWindow();
        // The preset window opens on top, so the main window is raised again after it.
        bringMainWindowToFront();
    }

    if (! preferences().getBoolValue (keys::MidiPortAutoScan, true))
    {
        // With auto scan off no scan is started, and the rest of start-up is left to the async
        // update.
        triggerAsyncUpdate();
        return;
    }
    midi::MidiDeviceManager::getInstance()->startScan();
}

void ApplicationStartupProcess::afterSearch()
{
    // The ports are opened after every search, also after start-up; only the automatic receive
    // happens once.
    midi::MidiDeviceManager::getInstance()->openPorts();
    if (startupDone)
        return;

    // Marked done before the receive: its progress dialog runs a message loop, in which the end
    // of another search could otherwise start a second receive.
    startupDone = true;
    // invokeDirectly with async false runs Receive Library now, through the same perform as the
    // menu, so it too is swallowed while a modal dialog is open.
    if (! fileOpened && preferences().getBoolValue (keys::AutoReceive, true))
        x58064_menu::ApplicationMenuManager::getInstance()->getCommandManager().invokeDirectly (midiReceiveLibrary, false);
}

// ---- Start-up

void setUpApplication (const x58064_file::FactoryPresetArchive& factoryPresets)
{
    // Defaults are set before any singleton or setting reads the preferences.
    preferences().setPreferenceDefaults();
    createSingletons();

    auto* devices = midi::MidiDeviceManager::getInstance();
    devices->setTargetFamilyCode (instrument::familyCode);
    devices->setTargetMemberCode (instrument::memberCode);

    setUpFontTable();

    x58064_menu::DeviceManagerMidiSettings midiSettings;
    x58064_menu::FontLibraryListAppearance listAppearance;
    // The updater pushes the stored MIDI and list settings through these two adapters, which exist
    // only for these calls.
    x58064_preferences::PreferencesDataUpdater updater (midiSettings, listAppearance);
    updater.applyMidiSettings();
    updater.applyListAppearance();

    installFactoryPresetsIfNone (factoryPresets);
    installJapaneseJuceStrings();

    auto* undoManager = application::ApplicationUndoManager::getInstance();
    // The undo manager keeps up to 2,000,000 units, but never fewer than 20 transactions.
    undoManager->setMaxNumberOfStoredUnits (2'000'000, 20);

    // The library starts empty, as after New, before FileAccessProcessor loads the preset library.
    x58064_data::DataCenter::getInstance()->library.initialize();
    FileAccessProcessor().loadPresetLibrary();
}

void startApplication (const juce::StringArray& arguments, const StartupEnvironment& environment, ApplicationStartupProcess& process,
                       juce::LookAndFeel& applicationLookAndFeel)
{
    chooseUiLanguage();
    chooseUiFont();
    setUpApplication (environment.factoryPresets);
    // Folders left in the temp directory by earlier desktop drags are removed, judged against the
    // current time.
    ui::desktopdrag::removeLeftoverFolders (juce::File::getSpecialLocation (juce::File::tempDirectory), juce::Time::getCurrentTime());

    x58064_midi::MidiCommunicationManager::getInstance()->setProcessDialog (&progressDialog);
    x58064_menu::PresetWindowControl::install (&presetWindowControl);

    x58064_ui::MainWindowManager::getInstance()->createMainWindow();

    // A file opened from the arguments calls setFileOpened, which later stops the automatic
    // receive in afterSearch.
    processCommandLine (arguments, process);

    juce::LookAndFeel::setDefaultLookAndFeel (&applicationLookAndFeel);
    // The sans-serif typeface follows the chosen UI language.
    applicationLookAndFeel.setDefaultSansSerifTypefaceName (CurrentLanguageModel::getInstance()->getTypefaceName());

    // This runs last, so the preset window and the scan start with the main window already up.
    process.startAfterLaunch();
}

void processCommandLine (const juce::StringArray& arguments, ApplicationStartupProcess& process)
{
    CommandLineProcessor ([&process] { process.setFileOpened(); }).process (arguments);
}

void processCommandLine (const juce::String& commandLine, ApplicationStartupProcess& process)
{
    // A single command-line string is split into arguments first.
    processCommandLine (commandline::tokenise (commandLine), process);
}

void requestQuit()
{
    // Unlike ApplicationMenuCommands::quit, a refused quit here is silent, because nothing is
    // returned.
    bringMainWindowToFront();
    if (mayQuit())
        ApplicationQuitter::getCurrent().quit();
}

// ---- Shut-down

void shutDownApplication()
{
    if (auto* transfers = x58064_midi::MidiCommunicationManager::getInstanceWithoutCreating())
    {
        // The transmitter is stopped and waited for before the dialog pointer is cleared, so a
        // transfer never reports to a dialog that is gone.
        transfers->getTransmitter().stop();
        transfers->getTransmitter().waitForEnd();
        transfers->setProcessDialog (nullptr);
    }

    // A fading image of a drop that just ended is a window of its own; it must go while the display
    // is still open, not when the framework deletes the desktop after it.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (false);

    if (auto* windows = x58064_ui::MainWindowManager::getInstanceWithoutCreating())
        windows->deleteMainWindow();
    if (auto* devices = midi::MidiDeviceManager::getInstanceWithoutCreating())
        devices->closePorts();

    // The control is uninstalled only if it is still this one, so a control installed later stays
    // in place.
    if (x58064_menu::PresetWindowControl::getCurrent() == &presetWindowControl)
        x58064_menu::PresetWindowControl::install (nullptr);
    // The framework's default is restored, so the application's look and feel is no longer in use
    // when it is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
} // namespace x58064_application
