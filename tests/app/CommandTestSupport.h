#pragma once

#include "app/ApplicationMenuManager.h"
#include "app/InstrumentTransfers.h"
#include "app/QuitRule.h"
#include "application/DebugModeModel.h"
#include "application/PreferencesData.h"
#include "data/LibraryStateFixture.h"
#include "ui/ModalDialogState.h"
#include "ui/SelectionStatus.h"

#include <functional>

namespace testsupport
{
// Counts quit requests instead of ending the test run's message loop.
struct RecordingQuitter final : x58064_application::ApplicationQuitter
{
    RecordingQuitter() : previous (setForTesting (this)) {}
    ~RecordingQuitter() override { setForTesting (previous); }
    void quit() override { ++quits; }

    int quits = 0;
    ApplicationQuitter* previous;
};

// Transfers that play the instrument: a receive fills the destination with `fill` and each
// returns `result`. Records what was asked.
struct FakeTransfers final : x58064_menu::InstrumentTransfers
{
    FakeTransfers() : previous (setForTesting (this)) {}
    ~FakeTransfers() override { setForTesting (previous); }

    int receiveLibrary (x58064_data::LibraryData& destination) override { return run ("receiveLibrary", {}, destination); }
    int writeLibrary (x58064_data::LibraryData& source) override { return run ("writeLibrary", {}, source); }
    int receiveSelectedPrograms (const std::vector<int>& numbers, x58064_data::LibraryData& destination) override
    {
        return run ("receiveSelectedPrograms", numbers, destination);
    }
    int writeSelectedPrograms (const std::vector<int>& numbers, x58064_data::LibraryData& source) override
    {
        return run ("writeSelectedPrograms", numbers, source);
    }
    int receiveSelectedSamples (const std::vector<int>& numbers, x58064_data::LibraryData& destination) override
    {
        return run ("receiveSelectedSamples", numbers, destination);
    }
    int transmitSelectedSamples (const std::vector<int>& numbers, x58064_data::LibraryData& source) override
    {
        return run ("transmitSelectedSamples", numbers, source);
    }
    bool isTransferRunning() const override { return running; }

    int run (const juce::String& operation, const std::vector<int>& numbers, x58064_data::LibraryData& library)
    {
        calls.push_back ({ operation, numbers, &library });
        if (fill)
            fill (library);
        return result;
    }

    struct Call
    {
        juce::String operation;
        std::vector<int> numbers;
        x58064_data::LibraryData* library;
    };

    std::vector<Call> calls;
    std::function<void (x58064_data::LibraryData&)> fill;
    int result = 0;
    bool running = false;
    InstrumentTransfers* previous;
};

// A fresh library, selections, page, undo history, preferences, modes and menu manager for each
// test, no modal dialog open, and no test ever quits the run.
struct CommandFixture : LibraryStateFixture
{
    void SetUp() override
    {
        LibraryStateFixture::SetUp();
        resetCommandState();
    }

    void TearDown() override
    {
        resetCommandState();
        LibraryStateFixture::TearDown();
    }

    static void resetCommandState()
    {
        x58064_menu::ApplicationMenuManager::resetInstanceForTesting();
        ui::SelectedTabStatus::resetInstanceForTesting();
        ui::ModalDialogState::resetInstanceForTesting();
        x58064_application::DebugModeModel::resetInstanceForTesting();
        clearPreferences();
        pumpMessages();
    }

    // Empty preferences again.
    static void clearPreferences()
    {
        x58064_preferences::PreferencesData::resetInstanceForTesting();
        x58064_preferences::PreferencesData::getPreferencesFile().deleteFile();
        x58064_preferences::PreferencesData::resetInstanceForTesting();
    }

    static x58064_preferences::PreferencesData& preferences() { return *x58064_preferences::PreferencesData::getInstance(); }

    static x58064_menu::ApplicationMenuManager& menuManager() { return *x58064_menu::ApplicationMenuManager::getInstance(); }
    static juce::ApplicationCommandManager& commandManager() { return menuManager().getCommandManager(); }

    static void showPage (int page) { ui::SelectedTabStatus::getInstance()->setSelectedTab (page, {}); }
    static void selectPrograms (std::vector<int> numbers) { ui::SelectedProgramStatus::getInstance()->setSelectedProgramNumbers (std::move (numbers)); }
    static void selectSamples (std::vector<int> numbers) { ui::SelectedSampleStatus::getInstance()->setSelectedSampleNumbers (std::move (numbers)); }

    // Performs a command as the target does when the command manager invokes it.
    static bool perform (int commandId)
    {
        return menuManager().getCommandTarget().perform (juce::ApplicationCommandTarget::InvocationInfo (commandId));
    }

    // Whether the command manager's target describes the command as enabled now.
    static bool isEnabled (int commandId)
    {
        juce::ApplicationCommandInfo info (commandId);
        return commandManager().getTargetForCommand (commandId, info) != nullptr
               && (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    RecordingQuitter quitter;
};
} // namespace testsupport
