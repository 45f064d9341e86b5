#pragma once

#include "app/ApplicationMenuManager.h"
#include "app/QuitRule.h"
#include "application/PreferencesData.h"
#include "application/SelectionStatus.h"
#include "data/LibraryStateFixture.h"
#include "ui/ModalDialogState.h"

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

// A fresh library, selections, page, undo history, preferences, modes and menu manager for each
// test (every shared object is made afresh), no modal dialog open, and no test ever quits the run.
struct CommandFixture : LibraryStateFixture
{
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
