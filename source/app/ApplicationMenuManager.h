#pragma once

#include "app/ApplicationMenuCommands.h"
#include "application/SelectionStatus.h"
#include "data/Singleton.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/ModalDialogState.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace x58064_menu
{
// Owns the application's command manager, its one command target and the main window's menu bar
// (File, Edit, Send/Recv., Option). The command states are told to refresh (which greys menu items
// and the pages' buttons) whenever a selection, the page, the modal-dialog state or the undo
// history changes. Message thread only.
class ApplicationMenuManager final : public Singleton<ApplicationMenuManager>,
                                     private ui::SelectedProgramStatusObserver,
                                     private ui::SelectedSampleStatusObserver,
                                     private ui::SelectedTabStatusObserver,
                                     private ui::ModalDialogStateObserver,
                                     private juce::ChangeListener,
                                     public juce::MenuBarModel,
                                     public juce::DeletedAtShutdown
{
public:
    ~ApplicationMenuManager() override;

    // The main window takes its key mappings; the pages and the start-up invoke commands here.
    juce::ApplicationCommandManager& getCommandManager() noexcept { return commandManager; }

    // The pages name it as their next command target.
    ApplicationMenuCommands& getCommandTarget() noexcept { return commands; }

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int menuIndex, const juce::String& menuName) override;

    // Every item is a command item: the command manager performs it.
    void menuItemSelected (int, int) override {}

private:
    friend class Singleton<ApplicationMenuManager>;
    ApplicationMenuManager();

    void selectedProgramStatusChanged() override { commandManager.commandStatusChanged(); }
    void selectedSampleStatusChanged() override { commandManager.commandStatusChanged(); }
    void selectedTabStatusChanged() override { commandManager.commandStatusChanged(); }
    void modalDialogStateChanged() override { commandManager.commandStatusChanged(); }
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    juce::ApplicationCommandManager commandManager;
    ApplicationMenuCommands commands;
    x58064_ui::DefaultLookAndFeel lookAndFeel; // of every menu of the menu bar

    JUCE_DECLARE_NON_COPYABLE (ApplicationMenuManager)
};
} // namespace x58064_menu
