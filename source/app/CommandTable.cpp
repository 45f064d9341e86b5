/*
 * Holds the menu commands' fixed table and their enabling rules. A constexpr array indexed by
 * command number gives each command's text key, category and shortcut. findCommandDescription
 * guards the index, getCommandText caches the localised texts on first use, and getDefaultKeyPress
 * turns key and shift flag into a KeyPress. readCommandState gathers the singletons' state into a
 * CommandState snapshot. isCommandEnabled decides from that snapshot alone, so a made-up state can
 * be tested without any singleton.
 */
#include "app/CommandTable.h"

#include "app/ApplicationMenuCommandId.h"
#include "application/ApplicationUndoManager.h"
#include "application/CQLXResource.h"
#include "application/SelectionStatus.h"
#include "data/DataCenter.h"
#include "ui/ModalDialogState.h"

#include <array>

namespace x58064_menu
{
namespace
{
// Category words shared by the table rows; the rows must stay in command-number order, since the
// array is indexed by the number.
constexpr const char* fileCategory = "File";
constexpr const char* editCategory = "Edit";
constexpr const char* midiCategory = "MIDI";
constexpr const char* optionCategory = "Option";

// Indexed by command number; entry 0 is empty.
constexpr std::array<CommandDescription, lastCommandId + 1> commandTable { {
    {},
    { localisedTextKey ("MenuFileNew"), nullptr, fileCategory, 'n', false },
    { localisedTextKey ("MenuFileOpen"), nullptr, fileCategory, 'o', false },
    { localisedTextKey ("MenuFileSave"), nullptr, fileCategory, 's', false },
    { localisedTextKey ("MenuFileSaveAs"), nullptr, fileCategory, 's', true },
    { localisedTextKey ("MenuFileLoadProgram"), nullptr, fileCategory, 0, false },
    { localisedTextKey ("MenuFileSaveProgram"), nullptr, fileCategory, 0, false },
    { localisedTextKey ("MenuFileLoadSample"), nullptr, fileCategory, 0, false },
    { localisedTextKey ("MenuFileSaveSample"), nullptr, fileCategory, 0, false },
    { localisedTextKey ("MenuFileImportSample"), nullptr, fileCategory, 0, false },
    { localisedTextKey ("MenuFileExportSample"), nullptr, fileCategory, 0, false },
    { localisedTextKey ("MenuFileLoadPreset"), nullptr, fileCategory, 0, false },
    { localisedTextKey ("MenuFileImportToneDrafterFile"), nullptr, fileCategory, 0, false },
    { localisedTextKey ("MenuFileSavePreset"), nullptr, fileCategory, 0, false },
    { localisedTextKey ("MenuFileExit"), nullptr, fileCategory, 'q', false },
    { localisedTextKey ("MenuEditUndo"), nullptr, editCategory, 'z', false },
    { localisedTextKey ("MenuEditRedo"), nullptr, editCategory, 'z', true },
    { localisedTextKey ("MenuEditCut"), nullptr, editCategory, 'x', false },
    { localisedTextKey ("MenuEditCopy"), nullptr, editCategory, 'c', false },
    { localisedTextKey ("MenuEditPaste"), nullptr, editCategory, 'v', false },
    { localisedTextKey ("MenuEditClear"), nullptr, editCategory, 'k', false },
    { localisedTextKey ("MenuMidiReceiveLibrary"), nullptr, midiCategory, 'l', false },
    { localisedTextKey ("MenuMidiSendLibrary"), nullptr, midiCategory, 't', false },
    { localisedTextKey ("MenuMidiReceiveAllPrograms"), nullptr, midiCategory, 0, false },
    { localisedTextKey ("MenuMidiSendAllPrograms"), nullptr, midiCategory, 0, false },
    { localisedTextKey ("MenuMidiReceiveProgram"), nullptr, midiCategory, 0, false },
    { localisedTextKey ("MenuMidiSendProgram"), nullptr, midiCategory, 0, false },
    { localisedTextKey ("MenuMidiReceiveAllSamples"), nullptr, midiCategory, 0, false },
    { localisedTextKey ("MenuMidiSendAllSamples"), nullptr, midiCategory, 0, false },
    { localisedTextKey ("MenuMidiReceiveSample"), nullptr, midiCategory, 0, false },
    { localisedTextKey ("MenuMidiSendSample"), nullptr, midiCategory, 0, false },
    { localisedTextKey ("MenuOptionPreferences"), nullptr, optionCategory, ',', false },
    { localisedTextKey ("MenuOptionOpenPresetWindow"), nullptr, optionCategory, 'p', false },
    { localisedTextKey ("MenuOptionAbout"), nullptr, optionCategory, 0, false },
    { localisedTextKey ("MenuOptionInit"), nullptr, optionCategory, 0, false },
    { nullptr, "Open Debug Window", optionCategory, 0, false },
} };

bool isOnPage (const CommandState& state, int page) { return state.page == page; }

// The number of items selected in the list of the current page; 0 on any other page.
int numSelectedOnPage (const CommandState& state)
{
    // Used by the edit rules so the same selection count is read from whichever list the shown
    // page owns.
    if (state.page == ui::SelectedTabStatus::patternsPage)
        return state.numSelectedPrograms;
    if (state.page == ui::SelectedTabStatus::samplesPage)
        return state.numSelectedSamples;
    return 0;
}
} // namespace

const CommandDescription* findCommandDescription (int commandId)
{
    // Rejects 0 as well as numbers past the end, so the empty entry 0 is never handed out.
    if (commandId < firstCommandId || commandId > lastCommandId)
        return nullptr;
    return &commandTable[static_cast<size_t> (commandId)];
}

juce::String getCommandText (int commandId)
{
    // A lambda as the initialiser of a function-local static, so the language runs the lookups
    // once, on the first call; entry 0 stays an empty string.
    static const auto texts = [] {
        std::array<juce::String, lastCommandId + 1> looked;
        for (int id = firstCommandId; id <= lastCommandId; ++id)
        {
            const auto& entry = commandTable[static_cast<size_t> (id)];
            // Only the debug row has a null key, so it is the one row shown from fixedText.
            looked[static_cast<size_t> (id)] = entry.textKey != nullptr ? CQLXResource::GetLocalizableString (entry.textKey)
                                                                        : juce::String (entry.fixedText);
        }
        return looked;
    }();

    // The range check comes after the cache is built, so even an out-of-range first call builds
    // it.
    if (findCommandDescription (commandId) == nullptr)
        return {};
    return texts[static_cast<size_t> (commandId)];
}

std::optional<juce::KeyPress> getDefaultKeyPress (int commandId)
{
    const auto* entry = findCommandDescription (commandId);
    if (entry == nullptr || entry->key == 0)
        return std::nullopt;

    // Every shortcut carries the command modifier; for example, 's' with withShift gives
    // command+shift+s for Save As, and Undo and Redo share 'z', told apart by shift.
    int modifiers = juce::ModifierKeys::commandModifier;
    if (entry->withShift)
        modifiers |= juce::ModifierKeys::shiftModifier;
    return juce::KeyPress (static_cast<int> (entry->key), juce::ModifierKeys (modifiers), 0);
}

CommandState readCommandState()
{
    CommandState state;
    // A snapshot taken at one moment, so one menu update sees one consistent state.
    state.modalDialogOpen = ui::ModalDialogState::getInstance()->isModal();
    state.page = ui::SelectedTabStatus::getInstance()->getSelectedTabIndex();
    state.numSelectedPrograms = ui::SelectedProgramStatus::getInstance()->getNumSelectedPrograms();
    state.numSelectedSamples = ui::SelectedSampleStatus::getInstance()->getNumSelectedSamples();
    const auto& undo = *application::ApplicationUndoManager::getInstance();
    state.canUndo = undo.canUndo();
    state.canRedo = undo.canRedo();
    state.samplesFitInstrumentMemory = x58064_data::DataCenter::getInstance()->library.fitsInInstrumentMemory();
    return state;
}

bool isCommandEnabled (int commandId, const CommandState& state)
{
    // Checked before the switch, so it overrides every per-command rule below.
    if (state.modalDialogOpen)
        return false;

    constexpr int patterns = ui::SelectedTabStatus::patternsPage;
    constexpr int samples = ui::SelectedTabStatus::samplesPage;

    switch (commandId)
    {
        // Loading and saving a program only needs the patterns page; the selection count is not
        // looked at.
        case fileLoadProgram:
        case fileSaveProgram:
            return isOnPage (state, patterns);
        case fileSaveSample:
            // Saving a sample needs exactly one selected sample, whereas import and export only
            // need the samples page.
            return isOnPage (state, samples) && state.numSelectedSamples == 1;
        case fileImportSample:
        case fileExportSample:
            return isOnPage (state, samples);
        case editUndo:
            return state.canUndo;
        case editRedo:
            return state.canRedo;
        case editCut:
        case editCopy:
        case editPaste:
            // Exactly one item on the shown page; for example, page 1 with two samples selected
            // disables cut, copy and paste but leaves clear enabled.
            return numSelectedOnPage (state) == 1;
        case editClear:
            return numSelectedOnPage (state) >= 1;
        case midiSendLibrary:
        case midiSendAllSamples:
            // These sends are disabled while the library's samples do not fit the instrument's
            // memory.
            return state.samplesFitInstrumentMemory;
        case midiReceiveProgram:
        case midiSendProgram:
            return isOnPage (state, patterns) && state.numSelectedPrograms >= 1;
        case midiReceiveSample:
        case midiSendSample:
            return isOnPage (state, samples) && state.numSelectedSamples >= 1;
        default:
            // Every command without a rule above, including the receives of the library, all
            // programs and all samples, is enabled.
            return true;
    }
}
} // namespace x58064_menu
