/*
 * Wires the command manager to its single target and to the menu bar, and keeps the command states
 * fresh. The constructor registers every command of the target and makes this menu bar model watch
 * the manager. It also subscribes to the selections, the page, the modal state and the undo
 * manager, and each of these calls commandStatusChanged. The destructor undoes this and copes with
 * observed singletons that are already gone. Menus are built on demand from the layout for the
 * current developer and debug modes.
 */
#include "app/ApplicationMenuManager.h"

#include "app/MenuLayout.h"
#include "application/ApplicationUndoManager.h"
#include "application/DebugModeModel.h"

namespace x58064_menu
{
ApplicationMenuManager::ApplicationMenuManager()
{
    // Registration uses getAllCommands and getCommandInfo of the target, and it must come before
    // any invocation.
    commandManager.registerAllCommandsForTarget (&commands);
    setApplicationCommandManagerToWatch (&commandManager);
    // As the first target, ApplicationMenuCommands is where every invocation starts.
    commandManager.setFirstCommandTarget (&commands);

    ui::SelectedProgramStatus::getInstance()->addListener (this);
    ui::SelectedSampleStatus::getInstance()->addListener (this);
    ui::SelectedTabStatus::getInstance()->addListener (this);
    ui::ModalDialogState::getInstance()->addListener (this);
    application::ApplicationUndoManager::getInstance()->addChangeListener (this);
}

ApplicationMenuManager::~ApplicationMenuManager()
{
    // At shut-down the observed objects may be gone already: they are not created again here.
    if (auto* undoManager = application::ApplicationUndoManager::getInstanceWithoutCreating())
        undoManager->removeChangeListener (this);
    if (auto* modalState = ui::ModalDialogState::getInstanceWithoutCreating())
        modalState->removeListener (this);
    if (auto* tab = ui::SelectedTabStatus::getInstanceWithoutCreating())
        tab->removeListener (this);
    if (auto* samples = ui::SelectedSampleStatus::getInstanceWithoutCreating())
        samples->removeListener (this);
    if (auto* programs = ui::SelectedProgramStatus::getInstanceWithoutCreating())
        programs->removeListener (this);

    // The menu bar model stops watching before the command manager it watches goes.
    setApplicationCommandManagerToWatch (nullptr);
    // commands is declared after commandManager, so it is destroyed first; clearing the first
    // target keeps the manager from pointing at it in the meantime.
    commandManager.setFirstCommandTarget (nullptr);
}

juce::StringArray ApplicationMenuManager::getMenuBarNames()
{
    return x58064_menu::getMenuBarNames();
}

juce::PopupMenu ApplicationMenuManager::getMenuForIndex (int menuIndex, const juce::String&)
{
    const auto& modes = *x58064_application::DebugModeModel::getInstance();

    juce::PopupMenu menu;
    // A new menu is built each time one opens, so items come and go as the developer and debug
    // modes change.
    menu.setLookAndFeel (&lookAndFeel);
    for (const auto item : getMenuItems (menuIndex, modes.isDeveloperMode(), modes.isDebugMode()))
    {
        if (item == menuSeparator)
            menu.addSeparator();
        else
            menu.addCommandItem (&commandManager, item);
    }
    return menu;
}

void ApplicationMenuManager::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const auto* undoManager = application::ApplicationUndoManager::getInstanceWithoutCreating();
    // Only the undo manager is registered as a broadcaster; this check also ignores any other
    // source and the case where the undo manager no longer exists.
    if (undoManager != nullptr && undoManager->isSource (source))
        commandManager.commandStatusChanged();
}
} // namespace x58064_menu
