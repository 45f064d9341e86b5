#pragma once

#include "data/AsyncBroadcaster.h"

namespace x58064_data
{
class ProgramData;
class SampleData;

// What a current item names.
enum class CurrentDataKind : int
{
    nothing = 0, // nothing selected
    library = 1, // an item of the library
    preset = 2,  // an item of a preset
};

// Sends the current program to the instrument in the background while the user edits it. The
// communication manager implements it; requestCurrentProgramTransmission copies the program.
class CurrentProgramSender
{
public:
    virtual ~CurrentProgramSender() = default;

    // True while a transfer with a progress dialog runs: nothing is handed over then.
    virtual bool isBusy() const = 0;
    virtual void requestCurrentProgramTransmission (const ProgramData& program) = 0;
};

class CurrentProgramDataObserver
{
public:
    virtual ~CurrentProgramDataObserver() = default;
    virtual void currentProgramDataChanged() = 0;
};

class CurrentSampleDataObserver
{
public:
    virtual ~CurrentSampleDataObserver() = default;
    virtual void currentSampleDataChanged() = 0;
};

// What the current program and the current sample share: which item they name, and the
// re-announcement after every change of the undo history while they name a library item (the
// item may have changed under them).
template <typename Derived, typename Observer, void (Observer::*callback)()>
class CurrentItem : public data::NoticeBroadcaster<Derived, Observer, callback>, public juce::ChangeListener
{
public:
    ~CurrentItem() override;

    CurrentDataKind getKind() const noexcept { return kind; }
    int getPresetIndex() const noexcept { return presetIndex; }
    int getItemNumber() const noexcept { return itemNumber; }
    bool hasSelection() const noexcept { return kind != CurrentDataKind::nothing; }

    // Names nothing; the observers are told when something was named.
    void clearSelection();

    // Tells the observers again when a library item is named.
    void notifyIfLibraryItem();

    // The undo history changed.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { notifyIfLibraryItem(); }

protected:
    // Starts with the single selection of the list, or with nothing.
    explicit CurrentItem (const std::vector<int>& listSelection);

    // Names the item; false when it was named already.
    bool select (CurrentDataKind newKind, int newPresetIndex, int newItemNumber);

private:
    CurrentDataKind kind = CurrentDataKind::nothing;
    int presetIndex = -1;
    int itemNumber = -1;
};

// The program the user works on: a program of the library, of a preset, or none. Whenever it
// changes while it names something, a copy goes to the background sender (unless a dialog
// transfer runs).
class CurrentProgramData final
    : public CurrentItem<CurrentProgramData, CurrentProgramDataObserver, &CurrentProgramDataObserver::currentProgramDataChanged>
{
public:
    CurrentProgramData();

    void selectLibraryProgram (int number);

    // Names a program of a preset; the program list then has nothing selected.
    void selectPresetProgram (int presetIndex, int number);

    // Hands the named program to the sender, then tells the observers.
    void notifyChanged();

    // The named program; the initial program when it names nothing valid.
    const ProgramData& getProgramData() const;

    // The communication manager sets itself here and clears it before it goes away.
    void setSender (CurrentProgramSender* newSender) noexcept { sender = newSender; }

private:
    CurrentProgramSender* sender = nullptr;
};

// The sample the user works on: a sample of the library, or none.
class CurrentSampleData final
    : public CurrentItem<CurrentSampleData, CurrentSampleDataObserver, &CurrentSampleDataObserver::currentSampleDataChanged>
{
public:
    CurrentSampleData();

    void selectLibrarySample (int number);

    // The named sample; an empty sample when it names nothing valid.
    const SampleData& getSampleData() const;
};
} // namespace x58064_data
