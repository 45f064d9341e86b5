/*
 * Carries out the MIDI menu's send and receive commands. A table maps each command id to a
 * direction and a kind of item. performMidiCommand looks the id up, asks for the write
 * confirmation on sends, checks the USB MIDI driver, collects the item numbers and hands them to
 * MidiCommunicationManager. A receive fills a fresh scratch library, and only when the transfer
 * returns 0 does apply copy what arrived into the current library through the undo manager and
 * notify the matching change broadcasters.
 */
#include "app/MidiCommands.h"

#include "app/ApplicationMenuCommandId.h"
#include "app/UsbMidiDriverCheck.h"
#include "application/ApplicationUndoManager.h"
#include "application/PreferencesData.h"
#include "application/SelectionStatus.h"
#include "data/DataCenter.h"
#include "data/DataChangeBroadcasters.h"
#include "data/actions/LibraryActions.h"
#include "midi/MidiCommunicationManager.h"
#include "ui/WarningDialogs.h"

#include <numeric>

namespace x58064_menu
{
namespace
{
enum class Items
{
    library,
    allPrograms,
    selectedPrograms,
    allSamples,
    selectedSamples,
};

struct MidiCommand
{
    int commandId;
    bool isSend;
    Items items;
    const char* transactionName; // of a receive; the undo history's name of its changes
};

// Each id appears once; sends carry no transaction name because they change nothing locally.
constexpr MidiCommand midiCommands[] = {
    { midiReceiveLibrary, false, Items::library, "Receive Library" },
    { midiSendLibrary, true, Items::library, nullptr },
    { midiReceiveAllPrograms, false, Items::allPrograms, "Receive All Programs" },
    { midiSendAllPrograms, true, Items::allPrograms, nullptr },
    { midiReceiveProgram, false, Items::selectedPrograms, "Receive Selected Programs" },
    { midiSendProgram, true, Items::selectedPrograms, nullptr },
    { midiReceiveAllSamples, false, Items::allSamples, "Receive All Samples" },
    { midiSendAllSamples, true, Items::allSamples, nullptr },
    { midiReceiveSample, false, Items::selectedSamples, "Receive Selected Samples" },
    { midiSendSample, true, Items::selectedSamples, nullptr },
};

const MidiCommand* findMidiCommand (int commandId)
{
    // A linear search over the ten entries; the first match wins.
    for (const auto& command : midiCommands)
        if (command.commandId == commandId)
            return &command;
    return nullptr;
}

bool isProgramCommand (Items items) { return items == Items::allPrograms || items == Items::selectedPrograms; }

std::vector<int> allNumbers (int count)
{
    // count 0 gives an empty list, and count 3 gives {0, 1, 2}.
    std::vector<int> numbers (static_cast<size_t> (count));
    std::iota (numbers.begin(), numbers.end(), 0);
    return numbers;
}

// The item numbers a command works on; a copy of the list's selection, in the list's order.
std::vector<int> itemNumbers (Items items)
{
    switch (items)
    {
        case Items::allPrograms: return allNumbers (x58064_data::numLibraryPrograms);
        case Items::selectedPrograms: return ui::SelectedProgramStatus::getInstance()->getSelectedProgramNumbers();
        case Items::allSamples: return allNumbers (x58064_data::numLibrarySamples);
        case Items::selectedSamples: return ui::SelectedSampleStatus::getInstance()->getSelectedSampleNumbers();
        // The library commands take no numbers; send and receive ignore the empty list for them.
        case Items::library: break;
    }
    return {};
}

int send (Items items, const std::vector<int>& numbers, const x58064_data::LibraryData& library)
{
    auto& transfers = *x58064_midi::MidiCommunicationManager::getInstance();
    // The result is returned, but performMidiCommand does not use it for sends.
    if (items == Items::library)
        return transfers.writeLibrary (library);
    if (isProgramCommand (items))
        return transfers.writeSelectedPrograms (numbers, library);
    // Anything that is neither the library nor programs is taken as samples.
    return transfers.transmitSelectedSamples (numbers, library);
}

int receive (Items items, const std::vector<int>& numbers, x58064_data::LibraryData& scratch)
{
    auto& transfers = *x58064_midi::MidiCommunicationManager::getInstance();
    if (items == Items::library)
        return transfers.receiveLibrary (scratch);
    if (isProgramCommand (items))
        return transfers.receiveSelectedPrograms (numbers, scratch);
    return transfers.receiveSelectedSamples (numbers, scratch);
}

// Puts what the receive asked for into the current library as one undo transaction.
void apply (const MidiCommand& command, const std::vector<int>& numbers, const x58064_data::LibraryData& scratch)
{
    auto& undoManager = *application::ApplicationUndoManager::getInstance();

    if (command.items == Items::library)
    {
        // The whole scratch library replaces the current one, so both broadcasters fire: programs
        // and samples may both have changed.
        undoManager.performTransaction (command.transactionName, std::make_unique<x58064_action::SetLibraryDataAction> (scratch));
        data::ProgramDataChangeBroadcaster::getInstance()->notifyChange();
        data::SampleDataChangeBroadcaster::getInstance()->notifyChange();
        return;
    }

    // One action per requested number, each carrying the scratch's data at that number, so items
    // that were not requested stay as they were. Putting all of them in one transaction lets a
    // single Undo restore every item.
    std::vector<std::unique_ptr<juce::UndoableAction>> actions;
    actions.reserve (numbers.size());
    const bool programs = isProgramCommand (command.items);
    for (const auto number : numbers)
    {
        if (programs)
            actions.push_back (std::make_unique<x58064_action::SetProgramDataAction> (number, scratch.getProgramData (number)));
        else
            actions.push_back (std::make_unique<x58064_action::SetSampleDataAction> (number, scratch.getSampleData (number)));
    }
    undoManager.performTransaction (command.transactionName, std::move (actions));

    if (programs)
        data::ProgramDataChangeBroadcaster::getInstance()->notifyChange();
    else
        data::SampleDataChangeBroadcaster::getInstance()->notifyChange();
}
} // namespace

bool confirmWriteToDevice()
{
    const auto& preferences = *x58064_preferences::PreferencesData::getInstance();
    // A missing preference counts as true, so the warning is shown; only a stored false skips it.
    if (! preferences.getBoolValue (x58064_preferences::keys::WarnBeforeWriting, true))
        return true;
    return ui::showWriteWarning();
}

bool performMidiCommand (int commandId)
{
    const auto* command = findMidiCommand (commandId);
    // false tells the caller the id is not one of these ten.
    if (command == nullptr)
        return false;

    // A refusal still returns true: the command was handled, though nothing was sent.
    if (command->isSend && ! confirmWriteToDevice())
        return true;
    if (! checkUsbMidiDriver())
        return true;

    // Taken after the dialogs, so the selection is the one at that moment.
    const auto numbers = itemNumbers (command->items);

    if (command->isSend)
    {
        send (command->items, numbers, x58064_data::DataCenter::getInstance()->library);
        return true;
    }

    // The scratch is separate from DataCenter's library, so a failed or cancelled receive leaves
    // the current library untouched.
    auto scratch = std::make_unique<x58064_data::LibraryData>();
    if (receive (command->items, numbers, *scratch) == 0)
        apply (*command, numbers, *scratch);
    return true;
}
} // namespace x58064_menu
