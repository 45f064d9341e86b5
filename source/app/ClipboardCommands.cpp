/*
 * Implements the clipboard handlers once, as templates over a kind struct (Programs or Samples).
 * The kind supplies the record type, the two undo actions, the clipboard format, the transaction
 * names, the size limit, and how to read the selection and a record. The per-kind public methods
 * only instantiate those templates, and cut, copy, paste and clear by page choose between the pair
 * through onPage. Every clipboard access wraps the injected clipboard in a fresh CQLXClipboard.
 * Every library change is handed to the undo manager's performTransaction.
 */
#include "app/ClipboardCommands.h"

#include "application/ApplicationUndoManager.h"
#include "application/SelectionStatus.h"
#include "data/DataCenter.h"
#include "data/SerializedData.h"
#include "data/actions/LibraryActions.h"
#include "platform/clipboard/CQLXClipboard.h"

namespace x58064_menu
{
namespace
{
x58064_data::LibraryData& library()
{
    return x58064_data::DataCenter::getInstance()->library;
}

// What the commands need to know about the items of one page.
struct Programs
{
    using Record = x58064_data::ProgramData;
    using Initialize = x58064_action::InitializeProgramDataAction;
    using Set = x58064_action::SetProgramDataAction;

    // The same format string is written by putOnClipboard and read by pasteIntoFirst and canPaste,
    // so a copy only ever pastes into the same kind of slot.
    static constexpr const char* format = "x58064_ProgramData";
    static constexpr const char* cutName = "CutProgramData";
    static constexpr const char* pasteName = "PasteProgramData";
    static constexpr const char* clearName = "ClearProgramData";
    // Passed to GetData as the read limit, so content above it fails the paste before the bytes
    // are read.
    static constexpr size_t maxBytes = ClipboardCommands::maxProgramBytes;

    // The first selected number, selection.front(), is the slot that cut, copy and paste act on.
    static std::vector<int> selection() { return ui::SelectedProgramStatus::getInstance()->getSelectedProgramNumbers(); }
    static const Record& record (int number) { return library().getProgramData (number); }
};

struct Samples
{
    using Record = x58064_data::SampleData;
    using Initialize = x58064_action::InitializeSampleDataAction;
    using Set = x58064_action::SetSampleDataAction;

    static constexpr const char* format = "x58064_SampleData";
    static constexpr const char* cutName = "CutSampleData";
    static constexpr const char* pasteName = "PasteSampleData";
    static constexpr const char* clearName = "ClearSampleData";
    static constexpr size_t maxBytes = ClipboardCommands::maxSampleBytes;

    static std::vector<int> selection() { return ui::SelectedSampleStatus::getInstance()->getSelectedSampleNumbers(); }
    static const Record& record (int number) { return library().getSampleData (number); }
};

application::ApplicationUndoManager& undoManager()
{
    return *application::ApplicationUndoManager::getInstance();
}

} // namespace

//==============================================================================
template <typename Kind>
bool ClipboardCommands::putOnClipboard (int number)
{
    // The record is serialised afresh on each copy; SetData's result is the return value, false
    // when the clipboard refuses the bytes.
    const auto serialized = Kind::record (number).serialize();
    return CQLXClipboard (clipboard).SetData (Kind::format, std::move (serialized->getBytes()));
}

template <typename Kind>
bool ClipboardCommands::copyFirst()
{
    const auto selection = Kind::selection();
    if (selection.empty())
        return false;

    putOnClipboard<Kind> (selection.front());
    return true;
}

template <typename Kind>
bool ClipboardCommands::cutFirst()
{
    // The bytes go to the clipboard before the Initialize action runs, so the slot's content is
    // serialised while it still holds it; the short-circuit keeps a refused copy from clearing
    // anything.
    const auto selection = Kind::selection();
    if (selection.empty() || ! putOnClipboard<Kind> (selection.front()))
        return false;

    return undoManager().performTransaction (Kind::cutName, std::make_unique<typename Kind::Initialize> (selection.front()));
}

template <typename Kind>
bool ClipboardCommands::pasteIntoFirst()
{
    const auto selection = Kind::selection();
    if (selection.empty())
        return false;

    data::SerializedData serialized;
    // GetData fills the serialised buffer directly, bounded by the kind's maxBytes.
    if (! CQLXClipboard (clipboard).GetData (Kind::format, serialized.getBytes(), Kind::maxBytes))
        return false;

    // The record's own deserialisation recomputes the MD5 (and fits a sample's length to its PCM).
    typename Kind::Record record;
    // The record is a default-made local; only a record that deserialised is handed on, to a Set
    // action together with the target slot number.
    if (! record.deserialize (serialized))
        return false;

    return undoManager().performTransaction (Kind::pasteName, std::make_unique<typename Kind::Set> (selection.front(), record));
}

template <typename Kind>
bool ClipboardCommands::clearAll()
{
    const auto selection = Kind::selection();
    if (selection.empty())
        return false;

    // One Initialize action per selected number, all in a single transaction, so one Undo restores
    // every slot; for example, programs {3, 5, 9} give three actions under "ClearProgramData".
    std::vector<std::unique_ptr<juce::UndoableAction>> actions;
    for (const auto number : selection)
        actions.push_back (std::make_unique<typename Kind::Initialize> (number));

    return undoManager().performTransaction (Kind::clearName, std::move (actions));
}

//==============================================================================
bool ClipboardCommands::cutProgram() { return cutFirst<Programs>(); }
bool ClipboardCommands::cutSample() { return cutFirst<Samples>(); }
bool ClipboardCommands::copyProgram() { return copyFirst<Programs>(); }
bool ClipboardCommands::copySample() { return copyFirst<Samples>(); }
bool ClipboardCommands::pasteProgram() { return pasteIntoFirst<Programs>(); }
bool ClipboardCommands::pasteSample() { return pasteIntoFirst<Samples>(); }
bool ClipboardCommands::clearSelectedPrograms() { return clearAll<Programs>(); }
bool ClipboardCommands::clearSelectedSamples() { return clearAll<Samples>(); }

bool ClipboardCommands::onPage (int page, Handler onPatterns, Handler onSamples)
{
    // Dispatch by member-function pointer: patternsPage runs the first handler, samplesPage the
    // second, and any other page runs neither.
    if (page == ui::SelectedTabStatus::patternsPage)
        return (this->*onPatterns)();
    if (page == ui::SelectedTabStatus::samplesPage)
        return (this->*onSamples)();
    return false;
}

bool ClipboardCommands::cut (int page) { return onPage (page, &ClipboardCommands::cutProgram, &ClipboardCommands::cutSample); }
bool ClipboardCommands::copy (int page) { return onPage (page, &ClipboardCommands::copyProgram, &ClipboardCommands::copySample); }
bool ClipboardCommands::paste (int page) { return onPage (page, &ClipboardCommands::pasteProgram, &ClipboardCommands::pasteSample); }
bool ClipboardCommands::clear (int page) { return onPage (page, &ClipboardCommands::clearSelectedPrograms, &ClipboardCommands::clearSelectedSamples); }

bool ClipboardCommands::clearSelection()
{
    // Reads the tab the main window currently shows and clears that page's selection.
    return clear (ui::SelectedTabStatus::getInstance()->getSelectedTabIndex());
}

bool ClipboardCommands::canPaste (int page)
{
    // Only checks that content of the format is there, not its size or whether it deserialises, so
    // true does not promise that a paste succeeds.
    if (page == ui::SelectedTabStatus::patternsPage)
        return CQLXClipboard (clipboard).IsAvailable (Programs::format);
    if (page == ui::SelectedTabStatus::samplesPage)
        return CQLXClipboard (clipboard).IsAvailable (Samples::format);
    return false;
}
} // namespace x58064_menu
