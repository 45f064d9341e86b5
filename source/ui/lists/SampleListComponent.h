#pragma once

#include "application/SelectionStatus.h"
#include "data/DataChangeBroadcasters.h"
#include "ui/lists/DraggableListComponent.h"
#include "ui/lists/SampleListView.h"

// The sample list: the 200 samples of the library. Its selection is the sample selection
// status; a single selected sample becomes the current sample. Registered with the sample
// broadcaster and the sample selection for its whole life.
class SampleListComponent final : public ui::DraggableListComponent,
                                  public data::SampleDataChangeObserver,
                                  public ui::SelectedSampleStatusObserver
{
public:
    // None of the three is owned; all must outlive the list.
    SampleListComponent (x58064_ui::SampleListView& view, ui::ListControllerInterface& controller, ListRowMapping& rowMapping);
    ~SampleListComponent() override;

    void sampleDataChanged() override { dataChanged(); }
    void selectedSampleStatusChanged() override { selectionStatusChanged(); }

private:
    std::vector<int> getStatusSelection() const override;
    void setStatusSelection (std::vector<int> itemNumbers) override;
    juce::StringArray writeDesktopDragFiles (const std::vector<int>& itemNumbers) override;

    x58064_data::LibraryData& library;
};
