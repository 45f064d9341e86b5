/*
 * Dispatches the application's numbered commands to their handlers and describes each one to the
 * command manager. perform routes by id ranges taken from ApplicationMenuCommandId: New and Exit
 * are handled here, the file, MIDI and option ranges go to their own handlers, undo and redo go to
 * the undo manager, and the edit commands go to ClipboardCommands. getCommandInfo takes text,
 * category and shortcut from the command table and sets the active flag from the enabling rule and
 * a fresh command state. The range checks only hold while each group's ids stay contiguous.
 */
#include "app/ApplicationMenuCommands.h"

#include "app/ApplicationMenuCommandId.h"
#include "app/ClipboardCommands.h"
#include "app/CommandTable.h"
#include "app/FileCommands.h"
#include "app/FileDiscardChecker.h"
#include "app/MidiCommands.h"
#include "app/OptionCommands.h"
#include "app/QuitRule.h"
#include "application/ApplicationUndoManager.h"
#include "application/CurrentData.h"
#include "application/DataEditStatus.h"
#include "application/LastSavedFileStatus.h"
#include "application/SelectionStatus.h"
#include "data/DataCenter.h"
#include "data/DataChangeBroadcasters.h"
#include "ui/ModalDialogState.h"

namespace x58064_menu
{
namespace
{
// canRedo and canUndo are checked first, so an empty history returns false without calling redo or
// undo; otherwise the result is what the undo manager reports.
bool performUndo (bool redo)
{
    auto& undoManager = *application::ApplicationUndoManager::getInstance();
    if (redo)
        return undoManager.canRedo() && undoManager.redo();
    return undoManager.canUndo() && undoManager.undo();
}

// Cut, Copy and Paste work on the program list on the PATTERNS page and on the sample list on the
// SAMPLES page, and do nothing on another page; Clear chooses by the page itself.
bool performEditCommand (int commandId)
{
    ClipboardCommands clipboard;
    const auto page = ui::SelectedTabStatus::getInstance()->getSelectedTabIndex();
    switch (commandId)
    {
        case editCut: return clipboard.cut (page);
        case editCopy: return clipboard.copy (page);
        case editPaste: return clipboard.paste (page);
        case editClear: return clipboard.clearSelection();
        default: return false;
    }
}

// Each option id maps to one helper, and that helper's result becomes perform's result.
bool performOptionCommand (int commandId)
{
    switch (commandId)
    {
        case optionPreferences: return showPreferences();
        case optionOpenPresetWindow: return openPresetWindow();
        case optionAbout: return showAbout();
        case optionInit: return uninstallPresetsAndQuit();
        case optionOpenDebugWindow: return openDebugWindow();
        default: return false;
    }
}
} // namespace

juce::ApplicationCommandTarget* ApplicationMenuCommands::getNextCommandTarget()
{
    return juce::JUCEApplication::getInstance();
}

void ApplicationMenuCommands::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // Every id from firstCommandId to lastCommandId is registered, so an id added outside that
    // span would never reach the command manager.
    for (int id = firstCommandId; id <= lastCommandId; ++id)
        commands.add (id);
}

void ApplicationMenuCommands::getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info)
{
    if (const auto* description = findCommandDescription (commandId))
    {
        // The description is left empty and no flags are set.
        info.setInfo (getCommandText (commandId), {}, description->category, 0);
        if (const auto keyPress = getDefaultKeyPress (commandId))
            info.addDefaultKeypress (keyPress->getKeyCode(), keyPress->getModifiers());
    }
    // This runs even for an id with no description, and it reads the command state anew each time
    // the manager asks.
    info.setActive (isCommandEnabled (commandId, readCommandState()));
}

bool ApplicationMenuCommands::perform (const InvocationInfo& invocation)
{
    // While a modal dialog is open, every command is swallowed: nothing runs, yet the invocation
    // counts as handled.
    if (ui::ModalDialogState::getInstance()->isModal())
        return true;

    const auto id = invocation.commandID;
    if (id == fileNew)
        return newLibrary();
    if (id == fileExit)
        return quit();
    // fileNew and fileExit are tested first, so this range covers ids 2 to 13, including the
    // import that no menu item reaches.
    if (id >= fileOpen && id <= fileSavePreset)
        return performFileCommand (id);
    if (id == editUndo || id == editRedo)
        return performUndo (id == editRedo);
    if (id >= editCut && id <= editClear)
        return performEditCommand (id);
    if (id >= midiReceiveLibrary && id <= midiSendSample)
        return performMidiCommand (id);
    if (id >= optionPreferences && id <= optionOpenDebugWindow)
        return performOptionCommand (id);
    return false;
}

bool ApplicationMenuCommands::newLibrary()
{
    // Any other outcome of the discard check leaves everything as it is and still reports success.
    if (application::FileDiscardChecker::check() != application::fileDiscardGoOn)
        return true;

    // After the library is emptied, the program and sample listeners are told. The edited flag is
    // cleared so the new library counts as saved. The current program is told if it is a library
    // item, the saved file is reset, and the undo history is dropped last.
    x58064_data::DataCenter::getInstance()->library.initialize();
    data::ProgramDataChangeBroadcaster::getInstance()->notifyChange();
    data::SampleDataChangeBroadcaster::getInstance()->notifyChange();
    application::DataEditStatus::getInstance()->clearEdited();
    x58064_data::CurrentProgramData::getInstance()->notifyIfLibraryItem();
    application::LastSavedFileStatus::getInstance()->setFile ({});
    application::ApplicationUndoManager::getInstance()->clearUndoHistory();
    return true;
}

bool ApplicationMenuCommands::quit()
{
    // A refused quit returns false and nothing is closed.
    if (! x58064_application::mayQuit())
        return false;

    x58064_application::ApplicationQuitter::getCurrent().quit();
    return true;
}
} // namespace x58064_menu
