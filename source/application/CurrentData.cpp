/*
 * Tracks which library or preset item is the current program and the current sample, and turns
 * that choice into a record from the data centre on each request. CurrentItem holds the kind,
 * preset index and item number. select changes them and reports whether anything differed; only
 * then do callers notify observers. From construction to destruction both items listen to the undo
 * manager and re-announce a library item after each history change. The program variant also hands
 * a copy of its record to the sender before its observers hear of it.
 */
#include "application/CurrentData.h"

#include "application/ApplicationUndoManager.h"
#include "application/SelectionStatus.h"
#include "data/DataCenter.h"

namespace x58064_data
{
namespace
{
// What a current item that names nothing valid stands for.
const ProgramData& initialProgram()
{
    // Built on first use and kept for the rest of the process, so the reference that
    // getProgramData hands out stays valid.
    static const ProgramData program;
    return program;
}

const SampleData& emptySample()
{
    static const SampleData sample;
    return sample;
}

// Resolves kind, preset and item against the data centre. Numbers below zero reach the
// accessors, which trace them and give their spare records; numbers past the end give the
// stand-in record.
template <typename Record, int count, typename FromLibrary, typename FromPreset>
const Record& resolve (CurrentDataKind kind, int presetIndex, int item, const Record& standIn,
                       FromLibrary fromLibrary, FromPreset fromPreset)
{
    const auto& dataCenter = *DataCenter::getInstance();
    switch (kind)
    {
        case CurrentDataKind::library:
            return item < count ? fromLibrary (dataCenter.library, item) : standIn;

        case CurrentDataKind::preset:
            if (presetIndex < dataCenter.presetLibrary.getNumPresets() && item < count)
                return fromPreset (dataCenter.presetLibrary.getPreset (presetIndex), item);
            return standIn;

        case CurrentDataKind::nothing:
            break;
    }
    return standIn;
}
} // namespace

template <typename Derived, typename Observer, void (Observer::*callback)()>
CurrentItem<Derived, Observer, callback>::CurrentItem (const std::vector<int>& listSelection)
{
    // Zero or several selected rows leave the item naming nothing.
    if (listSelection.size() == 1)
    {
        kind = CurrentDataKind::library;
        itemNumber = listSelection.front();
    }

    // Always listen, whatever the start: a library item named later must follow undo and redo
    // as well. This also creates the undo manager before this object, so it is deleted after it.
    application::ApplicationUndoManager::getInstance()->addChangeListener (this);
}

template <typename Derived, typename Observer, void (Observer::*callback)()>
CurrentItem<Derived, Observer, callback>::~CurrentItem()
{
    // Asks for the undo manager without creating it, so this only unhooks itself from a manager
    // that still exists.
    if (auto* undoManager = application::ApplicationUndoManager::getInstanceWithoutCreating())
        undoManager->removeChangeListener (this);
}

template <typename Derived, typename Observer, void (Observer::*callback)()>
void CurrentItem<Derived, Observer, callback>::clearSelection()
{
    if (select (CurrentDataKind::nothing, -1, -1))
        this->notifyChange();
}

template <typename Derived, typename Observer, void (Observer::*callback)()>
void CurrentItem<Derived, Observer, callback>::notifyIfLibraryItem()
{
    if (kind == CurrentDataKind::library)
        this->notifyChange();
}

template <typename Derived, typename Observer, void (Observer::*callback)()>
bool CurrentItem<Derived, Observer, callback>::select (CurrentDataKind newKind, int newPresetIndex, int newItemNumber)
{
    // Naming the same item twice returns false, which keeps callers from notifying observers or
    // resending the program when nothing changed.
    if (kind == newKind && presetIndex == newPresetIndex && itemNumber == newItemNumber)
        return false;

    kind = newKind;
    presetIndex = newPresetIndex;
    itemNumber = newItemNumber;
    return true;
}

CurrentProgramData::CurrentProgramData()
    : CurrentItem (ui::SelectedProgramStatus::getInstance()->getSelectedProgramNumbers())
{
}

void CurrentProgramData::selectLibraryProgram (int number)
{
    if (select (CurrentDataKind::library, -1, number))
        notifyChanged();
}

void CurrentProgramData::selectPresetProgram (int presetIndex, int number)
{
    if (! select (CurrentDataKind::preset, presetIndex, number))
        return;

    // Observers hear of the new program before the program list's selection is cleared.
    notifyChanged();
    ui::SelectedProgramStatus::getInstance()->setSelectedProgramNumbers ({});
}

void CurrentProgramData::notifyChanged()
{
    // The observers are told in every case. The sender gets a copy only when a program is named, a
    // sender is set and no dialog transfer runs.
    if (hasSelection() && sender != nullptr && ! sender->isBusy())
        sender->requestCurrentProgramTransmission (getProgramData());

    notifyChange();
}

const ProgramData& CurrentProgramData::getProgramData() const
{
    return resolve<ProgramData, numLibraryPrograms> (
        getKind(), getPresetIndex(), getItemNumber(), initialProgram(),
        [] (const LibraryData& library, int n) -> const ProgramData& { return library.getProgramData (n); },
        [] (const PresetData& preset, int n) -> const ProgramData& { return preset.getProgramData (n); });
}

CurrentSampleData::CurrentSampleData()
    : CurrentItem (ui::SelectedSampleStatus::getInstance()->getSelectedSampleNumbers())
{
}

void CurrentSampleData::selectLibrarySample (int number)
{
    if (select (CurrentDataKind::library, -1, number))
        notifyChange();
}

const SampleData& CurrentSampleData::getSampleData() const
{
    return resolve<SampleData, numLibrarySamples> (
        getKind(), getPresetIndex(), getItemNumber(), emptySample(),
        [] (const LibraryData& library, int n) -> const SampleData& { return library.getSampleData (n); },
        [] (const PresetData& preset, int n) -> const SampleData& { return preset.getSampleData (n); });
}

// The member templates are defined only in this file, so other files link against these two
// instantiations; a new current-item type needs its own line here.
template class CurrentItem<CurrentProgramData, CurrentProgramDataObserver, &CurrentProgramDataObserver::currentProgramDataChanged>;
template class CurrentItem<CurrentSampleData, CurrentSampleDataObserver, &CurrentSampleDataObserver::currentSampleDataChanged>;
} // namespace x58064_data
