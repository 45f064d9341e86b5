// The main window on the X display: its title, where it opens and what it stores, the header's
// memory bar, the pages' buttons and file drops, as the user meets them.
#include "app/ApplicationMenuCommandId.h"
#include "app/ApplicationMenuManager.h"
#include "app/FileAccessProcessor.h"
#include "app/MainWindow.h"
#include "app/QuitRule.h"
#include "application/CQLXResource.h"
#include "application/DataEditStatus.h"
#include "application/LastSavedFileStatus.h"
#include "application/PreferencesData.h"
#include "application/SelectionStatus.h"
#include "data/DataCenter.h"
#include "data/DataChangeBroadcasters.h"
#include "ui/ModalDialogState.h"
#include "ui/WindowPlacement.h"
#include "file/PresetFileManager.h"
#include "ui/main/MainComponent.h"

#include "app/CommandTestSupport.h"
#include "support/ScratchFolder.h"
#include "support/ShellOnScreen.h"

#include <gtest/gtest.h>

namespace
{
namespace keys = x58064_preferences::keys;
using testsupport::pumpMessages;
using ui::mainwindow::FileDropAction;

// Opens windows through the MainWindowManager singleton and reads the library held by the
// DataCenter singleton.
class MainWindow : public testsupport::ShellOnScreenTest
{
protected:
    static x58064_ui::MainWindowManager& windows() { return *x58064_ui::MainWindowManager::getInstance(); }

    // Pumps messages after creation so the window is laid out before the test reads it; the
    // dereference requires creation to have produced a window.
    static MainAppWindow& openWindow()
    {
        windows().createMainWindow();
        pumpMessages (50);
        return *windows().getMainWindow();
    }

    static x58064_data::LibraryData& library() { return x58064_data::DataCenter::getInstance()->library; }
};

TEST_F (MainWindow, TheTitleFollowsTheSavedFileAndTheEditedFlag)
{
    auto& window = openWindow();
    const auto application = CQLXResource::GetLocalizableString ("CommonApplicationName");
    // With no saved file, the title is the application name, " - " and the localised untitled
    // name.
    EXPECT_EQ (window.getName(), application + " - " + CQLXResource::GetLocalizableString ("CommonUntitledFileName"));

    application::LastSavedFileStatus::getInstance()->setFile ("/home/user/Kits/Kit.qarnetlib");
    // The title follows the status only after message delivery, so each change is pumped before
    // the check.
    pumpMessages();
    EXPECT_EQ (window.getName(), application + " - Kit.qarnetlib");

    application::DataEditStatus::getInstance()->setEdited();
    pumpMessages();
    // A "*" is appended while the edited flag is set and removed when it is cleared.
    EXPECT_EQ (window.getName(), application + " - Kit.qarnetlib*");

    application::DataEditStatus::getInstance()->clearEdited();
    pumpMessages();
    EXPECT_EQ (window.getName(), application + " - Kit.qarnetlib");
}

TEST_F (MainWindow, FirstStartCentresTheWindowAndStoresWhereItIsWhenItGoes)
{
    auto& window = openWindow();
    EXPECT_TRUE (window.isOnDesktop());
    // With nothing stored, the content opens at 870 by 590.
    EXPECT_EQ (window.getMainComponent().getWidth(), 870);
    EXPECT_EQ (window.getMainComponent().getHeight(), 590);
    const auto bounds = window.getBounds();
    // A tolerance of 1 pixel absorbs rounding when an odd width is centred.
    EXPECT_NEAR (bounds.getCentreX(), ui::mainScreenArea().getCentreX(), 1);

    windows().deleteMainWindow();
    EXPECT_EQ (windows().getMainWindow(), nullptr);
    // Deleting the window stores its bounds; the default of -2 makes a missing key fail the
    // comparison.
    EXPECT_EQ (preferences().getIntValue (keys::MainWindowPositionX, -2), bounds.getX());
    EXPECT_EQ (preferences().getIntValue (keys::MainWindowPositionY, -2), bounds.getY());
    EXPECT_EQ (preferences().getIntValue (keys::MainWindowWidth, -2), bounds.getWidth());
    EXPECT_EQ (preferences().getIntValue (keys::MainWindowHeight, -2), bounds.getHeight());
}

TEST_F (MainWindow, AStoredPlaceOpensAtTheFixedWidthAndAHeightInRange)
{
    preferences().setIntValue (keys::MainWindowPositionX, 100);
    preferences().setIntValue (keys::MainWindowPositionY, 80);
    preferences().setIntValue (keys::MainWindowWidth, 1200);
    preferences().setIntValue (keys::MainWindowHeight, 700);

    auto& window = openWindow();
    // The stored width of 1200 is replaced by the fixed 940, and the stored height of 700 comes
    // back as 650, while 630 is kept in the next test.
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (100, 80, 940, 650));
    // The header keeps its 85 pixels and the pages take the rest under the menu bar.
    auto& content = window.getMainComponent();
    EXPECT_EQ (content.getHeader().getBounds(), juce::Rectangle<int> (0, 0, 940, 85));
    // The pages fill the content below the header, so their height is the content's height minus
    // 85.
    EXPECT_EQ (content.getTabs().getBounds(), juce::Rectangle<int> (0, 85, 940, content.getHeight() - 85));

    windows().deleteMainWindow();
    // The stored values after closing are the corrected ones, not the ones that were stored
    // before.
    EXPECT_EQ (preferences().getIntValue (keys::MainWindowWidth, -2), 940);
    EXPECT_EQ (preferences().getIntValue (keys::MainWindowHeight, -2), 650);
}

TEST_F (MainWindow, APlaceOnAScreenThatHasGoneCentresTheWindow)
{
    // A position of 30000, 30000 lies off the screen area, so the window must be moved onto it;
    // the width stays fixed and the stored 630 is kept.
    preferences().setIntValue (keys::MainWindowPositionX, 30000);
    preferences().setIntValue (keys::MainWindowPositionY, 30000);
    preferences().setIntValue (keys::MainWindowHeight, 630);

    auto& window = openWindow();
    EXPECT_TRUE (ui::mainScreenArea().intersects (window.getBounds())) << window.getBounds().toString();
    EXPECT_EQ (window.getWidth(), 940);
    EXPECT_EQ (window.getHeight(), 630);
}

TEST_F (MainWindow, ASecondCreationDoesNothing)
{
    auto& first = openWindow();
    // A second call leaves the same window in place and adds no top-level window.
    windows().createMainWindow();
    EXPECT_EQ (windows().getMainWindow(), &first);
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 1);
}

TEST_F (MainWindow, ClickingTheSamplesTabTellsTheTabStatus)
{
    auto& tabs = openWindow().getMainComponent().getTabs();
    EXPECT_EQ (ui::SelectedTabStatus::getInstance()->getSelectedTabIndex(), 0);

    // Tab button 1 is the samples page; the click goes through the tab bar, and the status
    // singleton follows with index 1 and the name "SAMPLES".
    auto* samplesTab = tabs.getTabbedButtonBar().getTabButton (1);
    samplesTab->triggerClick();
    pumpMessages();
    EXPECT_EQ (tabs.getCurrentTabIndex(), 1);
    EXPECT_EQ (ui::SelectedTabStatus::getInstance()->getSelectedTabIndex(), 1);
    EXPECT_EQ (ui::SelectedTabStatus::getInstance()->getSelectedTabName(), "SAMPLES");
}

TEST_F (MainWindow, TheMemoryBarTurnsRedWhenTheSamplesDoNotFitAndGreyAgainWhenTheyDo)
{
    auto& header = openWindow().getMainComponent().getHeader();
    auto& bar = header.getMemoryBar();

    // Three samples of 2,000,000 frames each push the usage above 1.0; notifyChange tells the
    // header to recompute, and the pumping lets it repaint.
    for (int n = 0; n < 3; ++n)
        library().getSampleData (n).setLength (2'000'000);
    data::SampleDataChangeBroadcaster::getInstance()->notifyChange();
    pumpMessages (100);
    EXPECT_GT (header.getMemoryUsage(), 1.0);
    // The bar takes these two colours while the usage is above 1.0.
    EXPECT_EQ (bar.findColour (juce::ProgressBar::foregroundColourId), juce::Colour (0xffff4500));
    EXPECT_EQ (bar.findColour (juce::ProgressBar::backgroundColourId), juce::Colour (0xffcd5c5c));

    // Emptying two of the three samples brings the usage back under 1.0, which restores the
    // foreground colour and the localised label.
    library().getSampleData (1).setLength (0);
    library().getSampleData (2).setLength (0);
    data::SampleDataChangeBroadcaster::getInstance()->notifyChange();
    pumpMessages (100);
    EXPECT_LT (header.getMemoryUsage(), 1.0);
    EXPECT_EQ (bar.findColour (juce::ProgressBar::foregroundColourId), juce::Colour (0xff666666));
    EXPECT_EQ (header.getMemoryLabel().getText(), CQLXResource::GetLocalizableString ("MemoryUsageBarLabel"));
}

TEST_F (MainWindow, ThePagesButtonsGreyOutWithTheirCommands)
{
    auto& content = openWindow().getMainComponent();
    auto& send = content.getPatternsPage().getSendButton();
    auto& receive = content.getPatternsPage().getReceiveButton();
    // Each page button is bound to a command by its ID, so its enabled state follows that
    // command's state.
    EXPECT_EQ (send.getCommandID(), midiSendProgram);
    EXPECT_EQ (receive.getCommandID(), midiReceiveProgram);
    EXPECT_EQ (content.getSamplesPage().getSendButton().getCommandID(), midiSendSample);
    EXPECT_EQ (content.getSamplesPage().getReceiveButton().getCommandID(), midiReceiveSample);

    // No selected programs greys the send button; a selection of 2 and 3 enables both buttons; an
    // open modal dialog greys them again despite the selection.
    ui::SelectedProgramStatus::getInstance()->setSelectedProgramNumbers ({});
    pumpMessages();
    EXPECT_FALSE (send.isEnabled());

    ui::SelectedProgramStatus::getInstance()->setSelectedProgramNumbers ({ 2, 3 });
    pumpMessages();
    EXPECT_TRUE (send.isEnabled());
    EXPECT_TRUE (receive.isEnabled());

    ui::ModalDialogState::getInstance()->setModal (true);
    pumpMessages();
    EXPECT_FALSE (send.isEnabled());
    // The modal state lives in a singleton, so it is cleared before later tests run.
    ui::ModalDialogState::getInstance()->setModal (false);
}

TEST_F (MainWindow, TheCloseButtonAsksBeforeItQuitsAndNeverWhileADialogIsOpen)
{
    testsupport::RecordingQuitter quitter;
    auto& window = openWindow();

    ui::ModalDialogState::getInstance()->setModal (true);
    // While a dialog is open the close button does not quit.
    window.closeButtonPressed();
    EXPECT_EQ (quitter.quits, 0);
    ui::ModalDialogState::getInstance()->setModal (false);

    window.closeButtonPressed(); // nothing edited: nothing to ask
    EXPECT_EQ (quitter.quits, 1);
}

TEST_F (MainWindow, TheTooltipWindowIsThereOnlyWhileThePointerMovesOverTheWindow)
{
    auto& window = openWindow();
    auto* tooltips = x58064_ui::TooltipWindowManager::getInstance();
    // The display's own pointer may have entered the new window: from rest, then.
    tooltips->pointerRested();
    EXPECT_EQ (tooltips->getTooltipWindow(), nullptr);

    // Maps a point in the content to the peer's coordinates and feeds a mouse event through the
    // peer; each call adds 20 to the time, so every event is later than the last.
    auto movePointer = [&window, time = juce::Time::currentTimeMillis()] (juce::Point<int> inContent) mutable {
        auto& peer = *window.getPeer();
        const auto at = peer.globalToLocal (window.getMainComponent().localPointToGlobal (inContent).toFloat());
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {}, juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time += 20);
    };
    movePointer ({ 400, 300 });
    EXPECT_NE (tooltips->getTooltipWindow(), nullptr);

    // Resting removes the tooltip window, the next move brings it back, and deleting the main
    // window removes it as well.
    tooltips->pointerRested();
    EXPECT_EQ (tooltips->getTooltipWindow(), nullptr);

    movePointer ({ 410, 300 });
    EXPECT_NE (tooltips->getTooltipWindow(), nullptr);
    windows().deleteMainWindow();
    EXPECT_EQ (tooltips->getTooltipWindow(), nullptr);
}

// Drops reach the shell as the page in front takes them.
struct RecordingShell final : ui::MainWindowShell
{
    juce::ApplicationCommandManager& getCommandManager() override { return commands; }
    juce::ApplicationCommandTarget* getCommandTarget() override { return nullptr; }
    // Patterns get the command pair 26, 25 and every other page gets 30, 29.
    ButtonCommands getButtonCommands (ui::mainwindow::MainPage page) override
    {
        return page == ui::mainwindow::MainPage::patterns ? ButtonCommands { 26, 25 } : ButtonCommands { 30, 29 };
    }
    // Each drop is recorded instead of acted on, so the test can check the action and paths.
    void performFileDrop (FileDropAction action, const juce::StringArray& paths) override { drops.push_back ({ action, paths }); }

    juce::ApplicationCommandManager commands;
    std::vector<std::pair<FileDropAction, juce::StringArray>> drops;
};

TEST_F (MainWindow, DropsOnThePagesTheHeaderAndTheTabBarGoAsThePageInFrontTakesThem)
{
    RecordingShell shell;
    // The content is built directly on the recording shell without a window; setting its bounds
    // lets the drop coordinates fall on the header and the pages.
    MainComponent content (shell);
    content.setBounds (0, 0, 940, 600);

    const juce::StringArray patterns { "/k/1.qarnetpatt", "/k/2.qarnetpatt", "/k/3.qarnetpatt" };
    const juce::StringArray wavs { "/k/a.wav", "/k/b.wav" };

    auto& patternsPage = content.getPatternsPage();
    // The patterns page takes pattern files, and the samples page refuses them.
    EXPECT_TRUE (patternsPage.isInterestedInFileDrag (patterns));
    EXPECT_FALSE (content.getSamplesPage().isInterestedInFileDrag (patterns));
    patternsPage.filesDropped (patterns, 10, 10);

    // Over the header with PATTERNS in front, then with SAMPLES in front.
    EXPECT_TRUE (content.isInterestedInFileDrag (patterns));
    EXPECT_FALSE (content.isInterestedInFileDrag (wavs));
    // With the samples page in front, the header at y 40 (inside its 85 pixels) takes the WAV
    // files it refused before.
    content.getTabs().setCurrentTabIndex (1);
    EXPECT_TRUE (content.isInterestedInFileDrag (wavs));
    content.filesDropped (wavs, 500, 40);

    // While a dialog is open every part refuses the files, and the drops made then are not
    // recorded, which leaves exactly two.
    ui::ModalDialogState::getInstance()->setModal (true);
    EXPECT_FALSE (content.isInterestedInFileDrag (wavs));
    EXPECT_FALSE (patternsPage.isInterestedInFileDrag (patterns));
    content.filesDropped (wavs, 500, 40);
    patternsPage.filesDropped (patterns, 10, 10);
    ui::ModalDialogState::getInstance()->setModal (false);

    ASSERT_EQ (shell.drops.size(), 2u);
    EXPECT_EQ (shell.drops[0].first, FileDropAction::loadPrograms);
    EXPECT_EQ (shell.drops[0].second, patterns);
    EXPECT_EQ (shell.drops[1].first, FileDropAction::importWavs);
    EXPECT_EQ (shell.drops[1].second, wavs);
}

TEST_F (MainWindow, TheListsTakeTheRowHeightOfThePreferencesWhenTheyChange)
{
    auto& content = openWindow().getMainComponent();
    auto& patternList = content.getPatternsPage().getListPane().getList();
    auto& sampleList = content.getSamplesPage().getListPane().getList();

    // After the preferences broadcast, both lists take a row height of 33.
    preferences().setIntValue (keys::ProgramListHeight, 33);
    application::PreferencesDataChangeBroadcaster::getInstance()->notifyChange();
    pumpMessages();
    EXPECT_EQ (patternList.getListBox().getRowHeight(), 33);
    EXPECT_EQ (sampleList.getListBox().getRowHeight(), 33);
    EXPECT_EQ (patternList.getName(), "Program List");
    EXPECT_EQ (sampleList.getName(), "Sample List");
}
} // namespace

namespace
{
TEST_F (MainWindow, ASelectedSampleShowsItsWaveformInThePreview)
{
    auto& sample = x58064_data::DataCenter::getInstance()->library.getSampleData (4);
    // 20000 frames of a sine at 0.01 radians per frame span 200 radians, about 31.8 periods, with
    // peaks of 30000.
    sample.setLength (20000);
    for (std::uint32_t frame = 0; frame < 20000; ++frame)
        sample.pcm.setValue16 (frame, static_cast<std::int16_t> (std::sin (frame * 0.01) * 30000.0));
    sample.information.setName ("Snare");

    auto& content = openWindow().getMainComponent();
    content.getTabs().setCurrentTabIndex (1);
    ui::SelectedSampleStatus::getInstance()->setSelectedSampleNumbers ({ 4 });
    // The preview is built from message deliveries, so it gets a longer pumping.
    pumpMessages (300);

    auto& preview = content.getSamplesPage().getListPane().getPreview();
    EXPECT_TRUE (preview.hasWaveform());
    EXPECT_TRUE (preview.getCaption().startsWith ("Snare ("));
    const auto image = preview.createComponentSnapshot (preview.getLocalBounds());
    int white = 0;
    // Counts white pixels, leaving out the rightmost 100 columns; more than 200 show that a
    // waveform was drawn.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth() - 100; ++x)
            white += image.getPixelAt (x, y) == juce::Colours::white ? 1 : 0;
    EXPECT_GT (white, 200) << "the waveform";
}
} // namespace

namespace
{
TEST_F (MainWindow, TheShellTakesDropsWithTheFileCommands)
{
    testsupport::ScratchFolder scratch;
    // The preset folder is deleted before and after, so the preset library holds only the dropped
    // preset.
    const auto presetFolder = x58064_preferences::PreferencesData::getPreferencesFolder().getChildFile (x58064_file::presetDataFolderName);
    presetFolder.deleteRecursively();
    x58064_application::FileAccessProcessor files;

    // A library, a second one, a pattern and a preset, saved from the library as it changes.
    library().getProgramData (0).setName ("First library");
    ASSERT_EQ (files.saveLibraryFile (scratch / "First.qarnetlib"), 0);
    library().getProgramData (0).setName ("Second library");
    ASSERT_EQ (files.saveLibraryFile (scratch / "Second.qarnetlib"), 0);
    library().getProgramData (0).setName ("A pattern");
    ASSERT_EQ (files.saveProgramFile (scratch / "A.qarnetpatt", 0), 0);
    x58064_data::PresetInformation information;
    information.initialize();
    information.dataID = "Dropped";
    information.name = "Dropped preset";
    ASSERT_EQ (files.savePresetFile (scratch / "Dropped.qarnetpreset", information), 0);
    // The library is reset and the edited flag cleared, so the names seen later come only from the
    // dropped files.
    library().initialize();
    application::DataEditStatus::getInstance()->clearEdited();

    x58064_ui::ApplicationShell shell;
    const auto path = [&scratch] (const char* name) { return (scratch / name).getFullPathName(); };

    // Of two dropped libraries only the first is opened, and it becomes the last saved file.
    shell.performFileDrop (FileDropAction::openLibrary, { path ("First.qarnetlib"), path ("Second.qarnetlib") });
    EXPECT_EQ (library().getProgramData (0).information.name, "First library"); // the first file only
    EXPECT_EQ (application::LastSavedFileStatus::getInstance()->getFile(), path ("First.qarnetlib"));

    // The dropped pattern lands in the selected program 7.
    ui::SelectedProgramStatus::getInstance()->setSelectedProgramNumbers ({ 7 });
    shell.performFileDrop (FileDropAction::loadPrograms, { path ("A.qarnetpatt") });
    EXPECT_EQ (library().getProgramData (7).information.name, "A pattern");

    // The dropped preset file is installed into the preset library.
    shell.performFileDrop (FileDropAction::installPreset, { path ("Dropped.qarnetpreset") });
    const auto& presets = x58064_data::DataCenter::getInstance()->presetLibrary;
    ASSERT_EQ (presets.getNumPresets(), 1);
    EXPECT_EQ (presets.getPreset (0).information.name, "Dropped preset");
    presetFolder.deleteRecursively();
}
} // namespace
