// The application's start-up and shut-down, step by step as the application object runs them, on
// a virtual MIDI bus with no instrument and with the X display of the tests.
#include "app/ApplicationStartup.h"
#include "app/FileAccessProcessor.h"
#include "app/MainWindow.h"
#include "app/QuitRule.h"
#include "application/ApplicationUndoManager.h"
#include "application/PreferencesData.h"
#include "data/DataCenter.h"
#include "file/FactoryPresetArchive.h"
#include "file/PresetFileManager.h"
#include "midi/InstrumentIdentity.h"
#include "midi/MidiCommunicationManager.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/FontLibrary.h"
#include "ui/ModalDialogState.h"
#include "ui/lists/logic/DesktopDragFiles.h"
#include "ui/presets/PresetWindow.h"

#include "support/ScratchFolder.h"
#include "support/ShellOnScreen.h"
#include "support/ThreadSanitizerSuites.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
namespace keys = x58064_preferences::keys;
using testsupport::pumpMessages;

// Counts the transfers that reach the progress dialog, and shows none.
struct CountingProgressDialog final : x58064_midi::ProcessDialog
{
    int runModal (const juce::String& title, midi::MidiCommunicationProcess&) override
    {
        titles.add (title);
        return 1;
    }
    juce::StringArray titles;
};

// A whole start chooses the typeface for the framework's default look-and-feel and its fallback
// face, which outlive the test, and the framework caches the faces it found by the default's
// name: here they go to a look-and-feel of the test's own, and all of it comes back.
struct ScopedFrameworkTypeface
{
    ScopedFrameworkTypeface() { juce::LookAndFeel::setDefaultLookAndFeel (&scratch); }

    ~ScopedFrameworkTypeface()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Font::setFallbackFontName (fallback);
        juce::Typeface::clearTypefaceCache();
    }

    juce::LookAndFeel_V4 scratch;
    const juce::String fallback = juce::Font::getFallbackFontName();
};

// Points the system's temporary folder at another while it lives.
class ScopedTemporaryFolder
{
public:
    explicit ScopedTemporaryFolder (const juce::File& folder)
    {
        if (const char* current = std::getenv ("TMPDIR"))
            previous = current;
        ::setenv ("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedTemporaryFolder()
    {
        if (previous.has_value())
            ::setenv ("TMPDIR", previous->c_str(), 1);
        else
            ::unsetenv ("TMPDIR");
    }

private:
    std::optional<std::string> previous;
};

class ApplicationStartup : public testsupport::ShellOnScreenTest
{
protected:
    void SetUp() override
    {
        ShellOnScreenTest::SetUp();
        presetFolder().deleteRecursively();
    }

    void TearDown() override
    {
        ShellOnScreenTest::TearDown();
        presetFolder().deleteRecursively();
    }

    static juce::File presetFolder()
    {
        return x58064_preferences::PreferencesData::getPreferencesFolder().getChildFile (x58064_file::presetDataFolderName);
    }

    // The receives the start-up process starts, counted instead of shown.
    CountingProgressDialog& countTransfers()
    {
        x58064_midi::MidiCommunicationManager::getInstance()->setProcessDialog (&transfers);
        return transfers;
    }

    CountingProgressDialog transfers;
};

TEST_F (ApplicationStartup, TheSetUpInstallsTheFactoryPresetsIntoAnEmptyPresetFolderOnlyAndReadsThePresetLibrary)
{
    x58064_application::setUpApplication (x58064_file::getFactoryPresetArchive());

    auto& presets = *x58064_file::PresetFileManager::getInstance();
    ASSERT_EQ (presets.getNumPresets(), 1);
    const auto& presetLibrary = x58064_data::DataCenter::getInstance()->presetLibrary;
    ASSERT_EQ (presetLibrary.getNumPresets(), 1);
    EXPECT_EQ (presetLibrary.getPreset (0).information.dataID, "Factory Presets");

    // The instrument the search looks for, an empty library and the undo limits.
    const auto& devices = *midi::MidiDeviceManager::getInstance();
    EXPECT_EQ (devices.getTargetFamilyCode(), instrument::familyCode);
    EXPECT_EQ (devices.getTargetMemberCode(), instrument::memberCode);
    EXPECT_TRUE (x58064_data::DataCenter::getInstance()->library.getProgramData (0).isInitialProgram());
    EXPECT_TRUE (preferences().getBoolValue (keys::AutoReceive, false)); // the defaults are written

    // A folder that lists a preset is left alone: the installed file is not written again.
    const auto installed = presets.getPresetFile (0);
    ASSERT_TRUE (installed.replaceWithText ("changed by the user"));
    x58064_application::setUpApplication (x58064_file::getFactoryPresetArchive());
    EXPECT_EQ (presets.getNumPresets(), 1);
    EXPECT_EQ (installed.loadFileAsString(), "changed by the user");
}

// An index that lists none of the files (emptied, or another program's) never makes the factory
// presets install a second time beside their file: it is listed again.
TEST_F (ApplicationStartup, TheFactoryPresetsAreNeverInstalledASecondTime)
{
    x58064_application::setUpApplication (x58064_file::getFactoryPresetArchive());
    const auto index = x58064_file::PresetFileManager::getInstance()->getIndexFile();

    for (const auto* text : { "<qarnet2_PresetInformation/>", "<html><body/></html>" })
    {
        ASSERT_TRUE (index.replaceWithText (text));
        x58064_file::PresetFileManager::resetInstanceForTesting();
        x58064_application::setUpApplication (x58064_file::getFactoryPresetArchive());

        EXPECT_EQ (x58064_file::PresetFileManager::getInstance()->getNumPresets(), 1) << text;
        EXPECT_EQ (presetFolder().findChildFiles (juce::File::findFiles, false, "*.iqarnetpreset").size(), 1) << text;
    }
}

TEST_F (ApplicationStartup, InManualPortModeTheLibraryIsReceivedOnceRightAfterStartUp)
{
    preferences().setBoolValue (keys::MidiPortAutoScan, false);
    x58064_application::setUpApplication ({});
    auto& transfers = countTransfers();

    x58064_application::ApplicationStartupProcess process (&environment);
    process.startAfterLaunch();
    pumpMessages (50);
    ASSERT_EQ (transfers.titles.size(), 1);
    EXPECT_TRUE (process.isStartupDone());

    // Later searches only open the ports.
    process.deviceScanFinished();
    pumpMessages (50);
    process.startAfterLaunch();
    pumpMessages (50);
    EXPECT_EQ (transfers.titles.size(), 1);
}

TEST_F (ApplicationStartup, NothingIsReceivedWhenAFileCameFromTheCommandLineOrAutoReceiveIsOff)
{
    for (const bool fileOpened : { true, false })
    {
        SCOPED_TRACE (fileOpened ? "file opened" : "AutoReceive off");
        preferences().setBoolValue (keys::AutoReceive, fileOpened);
        x58064_application::setUpApplication ({});
        auto& transfers = countTransfers();
        transfers.titles.clear();

        x58064_application::ApplicationStartupProcess process (&environment);
        if (fileOpened)
            process.setFileOpened();
        process.deviceScanFinished(); // the first search ended
        pumpMessages (50);
        EXPECT_TRUE (process.isStartupDone());
        process.deviceScanFinished();
        pumpMessages (50);
        EXPECT_EQ (transfers.titles.size(), 0);
    }
}

TEST_F (ApplicationStartup, TheFirstSearchEndedStartsTheReceiveAlsoWhenNoInstrumentAnswered)
{
    x58064_application::setUpApplication ({});
    auto& transfers = countTransfers();
    x58064_application::ApplicationStartupProcess process (&environment);

    process.deviceScanFinished();
    process.deviceScanFinished(); // two notices before the message thread gets to them: one step
    pumpMessages (50);
    EXPECT_EQ (transfers.titles.size(), 1);
    EXPECT_FALSE (midi::MidiDeviceManager::getInstance()->isDeviceFound());
}

TEST_F (ApplicationStartup, ThePresetWindowOpensOnlyWhileThePreferencesSaySo)
{
    struct Case
    {
        bool stored, value, opens;
    };
    for (const auto& c : { Case { false, false, true }, Case { true, true, true }, Case { true, false, false } })
    {
        x58064_ui::PresetWindowManager::resetInstanceForTesting();
        clearPreferences();
        if (c.stored)
            preferences().setBoolValue (keys::ShowPresetWindow, c.value);
        preferences().setBoolValue (keys::MidiPortAutoScan, false);
        preferences().setBoolValue (keys::AutoReceive, false);

        x58064_application::ApplicationStartupProcess process (&environment);
        process.startAfterLaunch();
        EXPECT_EQ (x58064_ui::PresetWindowManager::getInstance()->isWindowOpen(), c.opens) << c.stored << c.value;
        pumpMessages();
    }
}

TEST_F (ApplicationStartup, AWholeStartShowsTheMainWindowAndTheShutDownLeavesNothingRunning)
{
    ScopedFrameworkTypeface typeface;

    // A drag folder an earlier run left two days ago, in a temporary folder of this test's own.
    testsupport::ScratchFolder temporary;
    const ScopedTemporaryFolder temporaryFolder (temporary.get());
    const auto leftover = temporary / "pindo-sample-drag-Ab12Cd";
    ASSERT_TRUE (leftover.getChildFile ("Groove.qarnetpatt").create());
    ASSERT_TRUE (leftover.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::days (2)));

    x58064_application::ApplicationStartupProcess process (&environment);
    x58064_ui::DefaultLookAndFeel applicationLookAndFeel;
    x58064_application::StartupEnvironment startup { x58064_file::getFactoryPresetArchive(), &environment, {} };
    preferences().setBoolValue (keys::MidiPortAutoScan, false);
    preferences().setBoolValue (keys::AutoReceive, false);

    x58064_application::startApplication ({}, startup, process, applicationLookAndFeel);
    pumpMessages (100);

    auto* window = x58064_ui::MainWindowManager::getInstance()->getMainWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isShowing());
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &applicationLookAndFeel);
    EXPECT_EQ (x58064_data::DataCenter::getInstance()->presetLibrary.getNumPresets(), 1);
    EXPECT_FALSE (leftover.exists());
    EXPECT_FALSE (x58064_ui::PresetWindowManager::getInstance()->isWindowOpen()); // first start: stored false

    // The user edits a pattern: the background sender gets it.
    auto& transfers = *x58064_midi::MidiCommunicationManager::getInstance();
    transfers.requestCurrentProgramTransmission (x58064_data::DataCenter::getInstance()->library.getProgramData (0));

    // A drop ended a moment ago: its image still fades out in a window of its own.
    {
        juce::Component dropImage;
        dropImage.setBounds (10, 10, 120, 20);
        dropImage.addToDesktop (0);
        dropImage.setVisible (true);
        juce::Desktop::getInstance().getAnimator().fadeOut (&dropImage, 120);
    }
    ASSERT_TRUE (juce::Desktop::getInstance().getAnimator().isAnimating());

    // Patterns were dragged out to the desktop: the program that took them may still read them where
    // they lie, after the librarian has quit.
    const auto offered = ui::desktopdrag::writeProgramFiles (x58064_data::DataCenter::getInstance()->library, { 0, 1 });
    ASSERT_EQ (offered.size(), 2);

    x58064_application::shutDownApplication();
    EXPECT_TRUE (juce::File (offered[0]).existsAsFile());
    EXPECT_TRUE (juce::File (offered[1]).existsAsFile());
    EXPECT_FALSE (juce::Desktop::getInstance().getAnimator().isAnimating()); // gone before the display closes
    EXPECT_FALSE (transfers.getTransmitter().isRunning());
    EXPECT_EQ (x58064_ui::MainWindowManager::getInstance()->getMainWindow(), nullptr);
    EXPECT_FALSE (midi::MidiDeviceManager::getInstance()->arePortsOpen());
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), &applicationLookAndFeel);
    EXPECT_GE (preferences().getIntValue (keys::MainWindowPositionX, -1), 0); // the window stored its place
}

TEST_F (ApplicationStartup, ALibraryFileOnTheCommandLineOpensInTheShownWindowAndNothingIsReceived)
{
    ScopedFrameworkTypeface typeface;
    testsupport::ScratchFolder scratch;
    const auto file = scratch / "My Kit.qarnetlib";
    auto& library = x58064_data::DataCenter::getInstance()->library;
    library.getProgramData (5).setName ("Saved pattern");
    ASSERT_EQ (x58064_application::FileAccessProcessor().saveLibraryFile (file), 0);
    library.initialize();

    preferences().setBoolValue (keys::MidiPortAutoScan, false);
    x58064_application::ApplicationStartupProcess process (&environment);
    x58064_ui::DefaultLookAndFeel applicationLookAndFeel;
    const x58064_application::StartupEnvironment startup { {}, &environment, {} };
    x58064_application::startApplication (juce::StringArray { file.getFullPathName() }, startup, process, applicationLookAndFeel);
    auto& transfers = countTransfers(); // before the after-search step runs
    pumpMessages (100);

    EXPECT_TRUE (process.isFileOpened());
    EXPECT_TRUE (process.isStartupDone());
    EXPECT_EQ (transfers.titles.size(), 0);
    EXPECT_EQ (library.getProgramData (5).information.name, "Saved pattern");
    EXPECT_TRUE (x58064_ui::MainWindowManager::getInstance()->getMainWindow()->getName().endsWith (" - My Kit.qarnetlib"));
    x58064_application::shutDownApplication();
}

TEST_F (ApplicationStartup, AQuitRequestIsRefusedWhileADialogIsOpenOrATransferRuns)
{
    struct RecordingQuitter final : x58064_application::ApplicationQuitter
    {
        RecordingQuitter() : previous (setForTesting (this)) {}
        ~RecordingQuitter() override { setForTesting (previous); }
        void quit() override { ++quits; }
        int quits = 0;
        ApplicationQuitter* previous;
    } quitter;

    ui::ModalDialogState::getInstance()->setModal (true);
    x58064_application::requestQuit();
    ui::ModalDialogState::getInstance()->setModal (false);

    x58064_midi::MidiCommunicationManager::getInstance()->setBusy (true);
    x58064_application::requestQuit();
    x58064_midi::MidiCommunicationManager::getInstance()->setBusy (false);
    EXPECT_EQ (quitter.quits, 0);

    x58064_application::requestQuit();
    EXPECT_EQ (quitter.quits, 1);
}
} // namespace

// The shut-down joins the background sender's thread.
ALSO_UNDER_THREAD_SANITIZER (ApplicationStartup);
