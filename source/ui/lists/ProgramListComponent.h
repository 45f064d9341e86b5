#pragma once

#include "application/SelectionStatus.h"
#include "data/DataChangeBroadcasters.h"
#include "ui/lists/DraggableListComponent.h"
#include "ui/lists/ProgramListView.h"

// The pattern list: the 16 programs of the library. Its selection is the program selection
// status; a single selected program becomes the current program. Registered with the program
// broadcaster and the program selection for its whole life.
class ProgramListComponent final : public ui::DraggableListComponent,
                                   public data::ProgramDataChangeObserver,
                                   public ui::SelectedProgramStatusObserver
{
public:
    // None of the three is owned; all must outlive the list.
    ProgramListComponent (x58064_ui::ProgramListView& view, ui::ListControllerInterface& controller, ListRowMapping& rowMapping);
    ~ProgramListComponent() override;

    void programDataChanged() override { dataChanged(); }
    void selectedProgramStatusChanged() override { selectionStatusChanged(); }

private:
    std::vector<int> getStatusSelection() const override;
    void setStatusSelection (std::vector<int> itemNumbers) override;
    juce::StringArray writeDesktopDragFiles (const std::vector<int>& itemNumbers) override;

    x58064_data::LibraryData& library;
};
