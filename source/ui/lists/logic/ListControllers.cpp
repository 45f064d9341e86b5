/*
 * Connects a list's selection, drops and edits to the data. The selection decides the current
 * program or sample. Drops become actions that set whole records, gathered into one named undo
 * transaction per drop; an empty set records nothing. The templates share this logic between
 * programs and samples through two trait structs that name the record type, its set action, the
 * slot count and how to read record n from library or preset content. Preset codes are checked
 * against the preset library both before planning and again when the actions are built.
 */
#include "ui/lists/logic/ListControllers.h"

#include "application/ApplicationUndoManager.h"
#include "application/CurrentData.h"
#include "application/SelectionStatus.h"
#include "data/DataCenter.h"
#include "data/actions/LibraryActions.h"
#include "ui/lists/logic/DragItems.h"

#include <memory>

namespace ui
{
std::vector<int> codesOfFoundPresetItems (const std::vector<int>& codes, int numItems)
{
    const int numPresets = x58064_data::DataCenter::getInstance()->presetLibrary.getNumPresets();
    std::vector<int> found;
    for (const int code : codes)
    {
        // A negative code shifts to a negative index and is left out here; the item number is
        // masked to 0 to 1023, so only its upper bound needs checking.
        const int presetIndex = PresetDataDragItem::presetIndexOfCode (code);
        if (presetIndex >= 0 && presetIndex < numPresets && PresetDataDragItem::itemNumberOfCode (code) < numItems)
            found.push_back (code);
    }
    return found;
}
} // namespace ui

namespace x58064_ui
{
namespace
{
using Actions = std::vector<std::unique_ptr<juce::UndoableAction>>;

void perform (const char* transactionName, Actions actions)
{
    if (! actions.empty())
        application::ApplicationUndoManager::getInstance()->performTransaction (transactionName, std::move (actions));
}

// How the drops reach the records of one kind.
struct Programs
{
    using Record = x58064_data::ProgramData;
    using SetAction = x58064_action::SetProgramDataAction;
    static constexpr int count = x58064_data::numLibraryPrograms;
    static const Record& get (const x58064_data::LibraryContent& content, int n) { return content.getProgramData (n); }
};

struct Samples
{
    using Record = x58064_data::SampleData;
    using SetAction = x58064_action::SetSampleDataAction;
    static constexpr int count = x58064_data::numLibrarySamples;
    static const Record& get (const x58064_data::LibraryContent& content, int n) { return content.getSampleData (n); }
};

// Sources are read from a copy taken before the first action, so items that are both source
// and target give what they held before the drop.
template <typename Kind>
void insertItems (const x58064_data::LibraryData& library, const std::vector<int>& newOrder)
{
    const x58064_data::LibraryData before (library);
    Actions actions;
    // Stops at the slot count even when newOrder is longer. Example: newOrder {0,2,3,1} makes
    // three actions: slot 1 gets the old 2, slot 2 the old 3 and slot 3 the old 1.
    for (int i = 0; i < Kind::count && i < static_cast<int> (newOrder.size()); ++i)
        if (newOrder[static_cast<size_t> (i)] != i)
            actions.push_back (std::make_unique<typename Kind::SetAction> (i, Kind::get (before, newOrder[static_cast<size_t> (i)])));
    perform ("DragInsert", std::move (actions));
}

template <typename Kind>
void copyItems (const x58064_data::LibraryData& library, const std::map<int, int>& targetToSource)
{
    const x58064_data::LibraryData before (library);
    Actions actions;
    // The map is sorted by target, so the actions run in ascending target order.
    for (const auto& [target, source] : targetToSource)
        actions.push_back (std::make_unique<typename Kind::SetAction> (target, Kind::get (before, source)));
    perform ("DragCopy", std::move (actions));
}

template <typename Kind>
void copyPresetItems (const std::map<int, int>& targetToCode)
{
    const auto& presets = x58064_data::DataCenter::getInstance()->presetLibrary;
    Actions actions;
    for (const auto& [target, code] : targetToCode)
    {
        // Codes whose preset has since gone, or whose item number is past the slot count, are
        // skipped one by one; the remaining targets are still copied.
        if (ui::codesOfFoundPresetItems ({ code }, Kind::count).empty())
            continue;

        const auto& preset = presets.getPreset (ui::PresetDataDragItem::presetIndexOfCode (code));
        actions.push_back (std::make_unique<typename Kind::SetAction> (target, Kind::get (preset, ui::PresetDataDragItem::itemNumberOfCode (code))));
    }
    perform ("DragCopyPreset", std::move (actions));
}

// The single selected number, or -1 for none or several.
int singleSelection (const std::vector<int>& selection)
{
    return selection.size() == 1 ? selection.front() : -1;
}
} // namespace

//==============================================================================
void ProgramListController::updateCurrentProgram()
{
    auto* current = x58064_data::CurrentProgramData::getInstance();
    // Several selected numbers count as none, so multi-selection leaves no current program.
    const int selected = singleSelection (ui::SelectedProgramStatus::getInstance()->getSelectedProgramNumbers());
    if (selected >= 0)
        current->selectLibraryProgram (selected);
    else
        current->clearSelection();
}

void ProgramListController::refreshCurrentProgram()
{
    auto* current = x58064_data::CurrentProgramData::getInstance();
    // Clearing first means the select that follows starts from no current program, even when the
    // same program stays selected.
    current->clearSelection();
    updateCurrentProgram();
}

void ProgramListController::insert (const std::vector<int>& newOrder)
{
    insertItems<Programs> (library, newOrder);
}

void ProgramListController::copy (const std::map<int, int>& targetToSource)
{
    copyItems<Programs> (library, targetToSource);
}

void ProgramListController::copyFromPreset (const std::map<int, int>& targetToCode)
{
    copyPresetItems<Programs> (targetToCode);
}

//==============================================================================
void SampleListController::updateCurrentSample()
{
    auto* current = x58064_data::CurrentSampleData::getInstance();
    const int selected = singleSelection (ui::SelectedSampleStatus::getInstance()->getSelectedSampleNumbers());
    if (selected >= 0)
        current->selectLibrarySample (selected);
    else
        current->clearSelection();
}

void SampleListController::refreshCurrentSample()
{
    x58064_data::CurrentSampleData::getInstance()->clearSelection();
    updateCurrentSample();
}

void SampleListController::insert (const std::vector<int>& newOrder)
{
    insertItems<Samples> (library, newOrder);
}

void SampleListController::copy (const std::map<int, int>& targetToSource)
{
    copyItems<Samples> (library, targetToSource);
}

void SampleListController::copyFromPreset (const std::map<int, int>& targetToCode)
{
    copyPresetItems<Samples> (targetToCode);
}

} // namespace x58064_ui
