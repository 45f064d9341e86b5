/*
 * Tests the Options menu commands: the preferences dialog and where its choices go, About, the
 * preset window, the uninstall command that deletes the preset folder, and the debug window.
 * Recording fakes take the place of the MIDI settings, list appearance and preset window targets,
 * so a test can see exactly what a command applied, or that it applied nothing.
 * ScriptedDialogRunner drives each modal dialog by clicking its buttons and counts how often it
 * ran. Scratch folders hold files outside the preset folder, so the tests can show that
 * uninstalling deletes only inside it and removes links without following them.
 */
#include "app/ApplicationMenuCommandId.h"
#include "app/CommandTestSupport.h"
#include "app/DebugWindow.h"
#include "app/OptionCommands.h"
#include "file/PresetFileManager.h"
#include "midi/MidiCommunicationManager.h"
#include "midi/MidiDeviceManager.h"
#include "platform/midi/VirtualMidiBus.h"
#include "support/MidiTestSupport.h"
#include "ui/FontLibrary.h"
#include "support/DialogTestHost.h"
#include "support/ScratchFolder.h"
#include "support/XErrorHandling.h"
#include "ui/AboutComponent.h"

#include <gtest/gtest.h>

namespace
{
namespace keys = x58064_preferences::keys;
using testsupport::click;
using testsupport::ScriptedDialogRunner;

// Selecting id 1 in each list is expected to give the first name here, so the combo boxes number
// these names from 1.
struct FakePorts final : ui::MidiPortNameSource
{
    juce::StringArray getInputPortNames() override { return { "Pindo In", "Other In" }; }
    juce::StringArray getOutputPortNames() override { return { "Pindo Out", "Other Out" }; }
};

// Stores values instead of applying them; autoScan stays empty until something sets it, which is
// how the Cancel case shows that nothing was applied.
struct RecordingMidiSettings final : x58064_preferences::MidiSettingsTarget
{
    void setAutoScan (bool on) override { autoScan = on; }
    void setInputPortName (const juce::String& name) override { input = name; }
    void setOutputPortName (const juce::String& name) override { output = name; }
    void startScan() override { ++scans; }

    std::optional<bool> autoScan;
    juce::String input, output;
    int scans = 0;
};

// Every applied height is kept in order, so a test can check both the value and how many times it
// was applied.
struct RecordingLists final : x58064_preferences::ListAppearanceTarget
{
    void setListFontHeight (int height) override { heights.push_back (height); }
    std::vector<int> heights;
};

struct FakePresetWindow final : x58064_menu::PresetWindowControl
{
    // install returns the control it replaces, which the destructor puts back, so a test's fake
    // does not outlive the test.
    FakePresetWindow() : previous (install (this)) {}
    ~FakePresetWindow() override { install (previous); }

    bool isWindowOpen() override { return open; }
    void bringWindowToFront() override { ++broughtToFront; }
    // Sets open, so the next isWindowOpen call sees the window and the command brings it to the
    // front instead of opening it again.
    void openWindow() override
    {
        open = true;
        ++opened;
    }

    bool open = false;
    int opened = 0, broughtToFront = 0;
    PresetWindowControl* previous;
};

class OptionCommands : public testsupport::CommandFixture
{
protected:
    // The preset folder is a child of the preferences folder, so the preferences file sits beside
    // it; the uninstall tests check that only this folder goes.
    static juce::File presetFolder()
    {
        return x58064_preferences::PreferencesData::getPreferencesFolder().getChildFile (x58064_file::presetDataFolderName);
    }
};

TEST_F (OptionCommands, PreferencesConfirmedSaveTheFileAndStartASearchOnlyInAutomaticMode)
{
    // A Cancel row with manual ports is not needed: Cancel is expected to apply nothing and start
    // no search whatever was chosen.
    const struct
    {
        const char* name;
        bool manualPorts;
        bool pressOk;
        int scans;
    } cases[] = {
        { "automatic ports, OK", false, true, 1 },
        { "manual ports, OK", true, true, 0 },
        { "automatic ports, Cancel", false, false, 0 },
    };

    for (const auto& c : cases)
    {
        // Cleared so that the preferences file exists afterwards only if the dialog's OK saved it.
        clearPreferences();
        FakePorts ports;
        RecordingMidiSettings midi;
        RecordingLists lists;
        ScriptedDialogRunner runner ([&] (juce::Component& content) {
            // The reference cast throws std::bad_cast if some other dialog is shown, which fails
            // the test.
            auto& dialog = dynamic_cast<PreferencesEditComponent&> (content);
            if (c.manualPorts)
            {
                // The toggle is clicked before choosing ports, so the lists are filled while
                // manual mode is on.
                click (dialog.getManualPortsToggle());
                dialog.getMidiInList().setSelectedId (1);
                dialog.getMidiOutList().setSelectedId (1);
            }
            click (c.pressOk ? dialog.getOkButton() : dialog.getCancelButton());
        });

        EXPECT_TRUE (x58064_menu::showPreferences (ports, midi, lists)) << c.name;
        EXPECT_EQ (runner.lastTitle, "Preferences");
        EXPECT_EQ (midi.scans, c.scans) << c.name;
        EXPECT_EQ (x58064_preferences::PreferencesData::getPreferencesFile().existsAsFile(), c.pressOk) << c.name;

        if (c.pressOk)
        {
            EXPECT_EQ (midi.autoScan, ! c.manualPorts) << c.name;
            // One confirm applies the list font height exactly once.
            EXPECT_EQ (lists.heights.size(), 1u) << c.name;
        }
        if (c.manualPorts)
        {
            EXPECT_EQ (midi.input, "Pindo In");
            EXPECT_EQ (midi.output, "Pindo Out");
        }
        if (! c.pressOk)
        {
            EXPECT_FALSE (midi.autoScan.has_value()) << "Cancel applies nothing";
        }
    }
}

TEST_F (OptionCommands, ThePreferencesGoToTheDeviceManagerAndTheListFonts)
{
    platform::midi::VirtualMidiBus bus;
    miditest::TestClock clock;
    // One virtual bus serves both directions, and the environment is set before getInstance so the
    // device manager it returns uses this bus.
    platform::midi::MidiEnvironment environment { bus, bus, clock };
    midi::MidiDeviceManager::setEnvironmentForNewInstances (&environment);
    auto& devices = *midi::MidiDeviceManager::getInstance();

    x58064_menu::DeviceManagerMidiSettings midi;
    // The port names are given before any port exists; adding ports afterwards must resolve them,
    // with "Port Out" at index 1 because "Other Out" was added first.
    midi.setAutoScan (false);
    midi.setInputPortName ("Port In");
    midi.setOutputPortName ("Port Out");
    EXPECT_FALSE (devices.isAutoScan());
    bus.addInputDevice ("Port In");
    bus.addOutputDevice ("Other Out");
    bus.addOutputDevice ("Port Out");
    EXPECT_EQ (devices.getInputPortIndex(), 0);
    EXPECT_EQ (devices.getOutputPortIndex(), 1);

    auto& fonts = *ui::FontLibrary::getInstance();
    const char* const listKeys[] = { "ProgramListNumber", "ProgramListName", "PresetListItemPresetData", "PresetListItemProgram" };
    for (const char* key : listKeys)
        fonts.addFont (key, juce::Font (16.0f));
    // A font outside the lists, kept to show that setListFontHeight changes only the four list
    // keys.
    fonts.addFont ("Label", juce::Font (16.0f));

    x58064_menu::FontLibraryListAppearance lists;
    lists.setListFontHeight (21);
    for (const char* key : listKeys)
        EXPECT_FLOAT_EQ (fonts.getFont (key).getHeight(), 21.0f) << key;
    EXPECT_FLOAT_EQ (fonts.getFont ("Label").getHeight(), 16.0f) << "only the lists' fonts";
}

TEST_F (OptionCommands, PreferencesAndAboutShowNothingOverAnotherDialog)
{
    FakePorts ports;
    RecordingMidiSettings midi;
    RecordingLists lists;
    ScriptedDialogRunner runner;

    // While this scope lives, both commands return false without running a dialog or touching the
    // settings.
    ui::ModalDialogScope otherDialog;
    EXPECT_FALSE (x58064_menu::showPreferences (ports, midi, lists));
    EXPECT_FALSE (x58064_menu::showAbout());
    EXPECT_EQ (runner.runs, 0);
    EXPECT_FALSE (midi.autoScan.has_value());
}

TEST_F (OptionCommands, AboutShowsItsDialog)
{
    ScriptedDialogRunner runner ([] (juce::Component& content) { EXPECT_NE (dynamic_cast<AboutComponent*> (&content), nullptr); });
    EXPECT_TRUE (perform (optionAbout));
    EXPECT_EQ (runner.runs, 1);
    EXPECT_EQ (runner.lastTitle, "About");
    // After the About dialog closes, no modal state is left behind.
    EXPECT_FALSE (ui::ModalDialogState::getInstance()->isModal());
}

TEST_F (OptionCommands, OpenPresetWindowOpensItOnceAndThenBringsItToTheFront)
{
    FakePresetWindow presetWindow;

    EXPECT_TRUE (perform (optionOpenPresetWindow));
    EXPECT_EQ (presetWindow.opened, 1);
    EXPECT_TRUE (preferences().getBoolValue (keys::ShowPresetWindow, false));

    // The preference is cleared by hand so the second call can show that bringing an open window
    // to the front does not write it again.
    preferences().setBoolValue (keys::ShowPresetWindow, false);
    EXPECT_TRUE (perform (optionOpenPresetWindow));
    EXPECT_EQ (presetWindow.opened, 1);
    EXPECT_EQ (presetWindow.broughtToFront, 1);
    EXPECT_FALSE (preferences().getBoolValue (keys::ShowPresetWindow, true)) << "an open window does not write the preference";
}

TEST_F (OptionCommands, UninstallDeletesThePresetFolderWithoutFollowingLinksAndQuits)
{
    testsupport::ScratchFolder outside;
    const auto outsideFile = outside / "keep.qarnetpreset";
    ASSERT_TRUE (outsideFile.replaceWithText ("not ours"));

    const auto folder = presetFolder();
    ASSERT_TRUE (folder.getChildFile ("Sub").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Factory.qarnetpreset").replaceWithText ("preset"));
    ASSERT_TRUE (folder.getChildFile ("Sub/.hidden").replaceWithText ("x"));
    // A link to an outside folder and a link to an outside file go inside the preset folder;
    // deleting must remove the links, not what they point to.
    ASSERT_TRUE (outside.get().createSymbolicLink (folder.getChildFile ("LinkToFolder"), true));
    ASSERT_TRUE (outsideFile.createSymbolicLink (folder.getChildFile ("LinkToFile"), true));
    const auto preferencesFile = x58064_preferences::PreferencesData::getPreferencesFile();
    // Written only so the test can show that the file beside the preset folder survives.
    ASSERT_TRUE (preferencesFile.replaceWithText ("<PreferencesData/>"));

    EXPECT_TRUE (perform (optionInit));

    EXPECT_FALSE (folder.exists());
    EXPECT_FALSE (folder.isSymbolicLink());
    EXPECT_TRUE (outsideFile.existsAsFile());
    EXPECT_EQ (outsideFile.loadFileAsString(), "not ours");
    EXPECT_TRUE (preferencesFile.existsAsFile()) << "only the preset folder goes";
    EXPECT_EQ (quitter.quits, 1);
}

TEST_F (OptionCommands, UninstallRemovesALinkInPlaceOfThePresetFolderButNotWhatItPointsTo)
{
    testsupport::ScratchFolder outside;
    ASSERT_TRUE ((outside / "elsewhere.qarnetpreset").replaceWithText ("not ours"));
    const auto folder = presetFolder();
    folder.deleteRecursively();
    // The preset folder itself is now a link to the scratch folder, so the command must remove the
    // link and leave the outside file in place.
    ASSERT_TRUE (outside.get().createSymbolicLink (folder, true));

    EXPECT_TRUE (perform (optionInit));
    EXPECT_FALSE (folder.isSymbolicLink());
    EXPECT_TRUE ((outside / "elsewhere.qarnetpreset").existsAsFile());
    EXPECT_EQ (quitter.quits, 1);
}

TEST_F (OptionCommands, UninstallIsRefusedWhileATransferRunsAndKeepsThePresets)
{
    // Marks a transfer as running; the command must then return false, delete nothing and not
    // quit.
    x58064_midi::MidiCommunicationManager::getInstance()->setBusy (true);
    const auto preset = presetFolder().getChildFile ("Factory.qarnetpreset");
    ASSERT_TRUE (presetFolder().createDirectory());
    ASSERT_TRUE (preset.replaceWithText ("preset"));

    EXPECT_FALSE (perform (optionInit));
    EXPECT_TRUE (preset.existsAsFile());
    EXPECT_EQ (quitter.quits, 0);
    // The refused command leaves the folder, so the test removes it.
    presetFolder().deleteRecursively();
}

TEST_F (OptionCommands, TheDebugWindowOpensClosesAndOpensAgain)
{
    // Installed before the window is created, since this test opens a real window.
    testsupport::ignoreXErrorsAsTheApplicationDoes();
    auto& manager = *x58064_debug::DebugWindowManager::getInstance();
    EXPECT_TRUE (perform (optionOpenDebugWindow));
    auto* window = manager.getWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Debug Window");
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_FALSE (window->isUsingNativeTitleBar());
    EXPECT_TRUE (window->isResizable());
    EXPECT_EQ (window->getContentComponent()->getBounds().getWidth(), 600);
    EXPECT_EQ (window->getContentComponent()->getBounds().getHeight(), 400);
    const auto picture = window->createComponentSnapshot (window->getLocalBounds());
    // One pixel near the bottom middle stands for the whole content area.
    EXPECT_EQ (picture.getPixelAt (300, picture.getHeight() - 10), juce::Colours::white) << "an empty white page";
    EXPECT_NE (window->getCloseButton(), nullptr);
    EXPECT_EQ (window->getMinimiseButton(), nullptr);
    EXPECT_EQ (window->getMaximiseButton(), nullptr);

    EXPECT_TRUE (perform (optionOpenDebugWindow));
    EXPECT_EQ (manager.getWindow(), window) << "an open window stays";

    // The close button, as the user presses it; the window goes only after its handler returned.
    window->getCloseButton()->triggerClick();
    // The manager forgets the window only after the close handler returns, so messages are pumped
    // before checking.
    testsupport::pumpMessages (50);
    EXPECT_EQ (manager.getWindow(), nullptr);

    EXPECT_TRUE (perform (optionOpenDebugWindow));
    ASSERT_NE (manager.getWindow(), nullptr);
    EXPECT_TRUE (manager.getWindow()->isVisible());
}
} // namespace
