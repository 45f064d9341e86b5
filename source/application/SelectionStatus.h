#pragma once

#include "data/AsyncBroadcaster.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace ui
{
// The numbers selected in one list, in the order the list reports them. An empty list means
// nothing is selected; one number is a single selection, which becomes the current item.
template <typename Derived, typename Observer>
class SelectedNumbersStatus : public data::AsyncBroadcaster<Derived, Observer>
{
protected:
    // Before any list reports a selection, item 0 counts as selected.
    SelectedNumbersStatus() = default;

    // Stores the numbers and notifies, also when they equal the stored ones.
    void setNumbers (std::vector<int> newNumbers)
    {
        numbers = std::move (newNumbers);
        this->triggerNotice();
    }

    const std::vector<int>& getNumbers() const noexcept { return numbers; }

    // The number at a position; -1 for a position outside the selection.
    int getNumber (int index) const noexcept
    {
        return index >= 0 && index < getCount() ? numbers[static_cast<size_t> (index)] : -1;
    }

    int getCount() const noexcept { return static_cast<int> (numbers.size()); }

private:
    std::vector<int> numbers { 0 };
};

class SelectedProgramStatusObserver
{
public:
    virtual ~SelectedProgramStatusObserver() = default;
    virtual void selectedProgramStatusChanged() = 0;
};

// The programs selected in the program list.
class SelectedProgramStatus final : public SelectedNumbersStatus<SelectedProgramStatus, SelectedProgramStatusObserver>
{
public:
    void setSelectedProgramNumbers (std::vector<int> numbers) { setNumbers (std::move (numbers)); }
    std::vector<int> getSelectedProgramNumbers() const { return getNumbers(); }
    int getSelectedProgramNumber (int index) const noexcept { return getNumber (index); }
    int getNumSelectedPrograms() const noexcept { return getCount(); }

private:
    void deliverNotice (SelectedProgramStatusObserver& observer) override { observer.selectedProgramStatusChanged(); }
};

class SelectedSampleStatusObserver
{
public:
    virtual ~SelectedSampleStatusObserver() = default;
    virtual void selectedSampleStatusChanged() = 0;
};

// The samples selected in the sample list.
class SelectedSampleStatus final : public SelectedNumbersStatus<SelectedSampleStatus, SelectedSampleStatusObserver>
{
public:
    void setSelectedSampleNumbers (std::vector<int> numbers) { setNumbers (std::move (numbers)); }
    std::vector<int> getSelectedSampleNumbers() const { return getNumbers(); }
    int getSelectedSampleNumber (int index) const noexcept { return getNumber (index); }
    int getNumSelectedSamples() const noexcept { return getCount(); }

private:
    void deliverNotice (SelectedSampleStatusObserver& observer) override { observer.selectedSampleStatusChanged(); }
};

class SelectedTabStatusObserver
{
public:
    virtual ~SelectedTabStatusObserver() = default;
    virtual void selectedTabStatusChanged() = 0;
};

// The page the main window shows.
class SelectedTabStatus final : public data::AsyncBroadcaster<SelectedTabStatus, SelectedTabStatusObserver>
{
public:
    static constexpr int patternsPage = 0;
    static constexpr int samplesPage = 1;

    // Stores both and notifies, also when nothing changed.
    void setSelectedTab (int index, const juce::String& name);

    int getSelectedTabIndex() const noexcept { return tabIndex; }
    const juce::String& getSelectedTabName() const noexcept { return tabName; }

private:
    void deliverNotice (SelectedTabStatusObserver& observer) override { observer.selectedTabStatusChanged(); }

    int tabIndex = patternsPage;
    juce::String tabName;
};
} // namespace ui
