/*
 * Connects the pattern list to the shared program selection and to program data changes, and
 * supplies the files for a drag to the desktop. The constructor first pulls the current selection
 * into the list, then registers with both singletons. The destructor unregisters from each one
 * that still exists. The selection hooks read and write the selection status on every call, so the
 * list keeps no selection of its own.
 */
#include "ui/lists/ProgramListComponent.h"

#include "ui/lists/logic/DesktopDragFiles.h"
#include "ui/lists/logic/DragItems.h"

namespace
{
// The name and the two drag types the draggable base uses for this list. All three differ from the
// sample list's.
const ui::DraggableListComponent::Kind programListKind { "ProgramList", ui::dragtypes::programRows, ui::dragtypes::presetPrograms };
} // namespace

ProgramListComponent::ProgramListComponent (x58064_ui::ProgramListView& view, ui::ListControllerInterface& controller,
                                            ListRowMapping& rowMapping)
    : DraggableListComponent (view, controller, rowMapping, programListKind), library (view.getLibrary())
{
    // Called before registering, so the list starts with the selection that already exists rather
    // than waiting for the first change.
    selectionStatusChanged();
    data::ProgramDataChangeBroadcaster::getInstance()->addListener (this);
    ui::SelectedProgramStatus::getInstance()->addListener (this);
}

ProgramListComponent::~ProgramListComponent()
{
    // A null instance is skipped, so the destructor never asks for a new broadcaster or status.
    if (auto* broadcaster = data::ProgramDataChangeBroadcaster::getInstanceWithoutCreating())
        broadcaster->removeListener (this);
    if (auto* status = ui::SelectedProgramStatus::getInstanceWithoutCreating())
        status->removeListener (this);
}

std::vector<int> ProgramListComponent::getStatusSelection() const
{
    return ui::SelectedProgramStatus::getInstance()->getSelectedProgramNumbers();
}

void ProgramListComponent::setStatusSelection (std::vector<int> itemNumbers)
{
    ui::SelectedProgramStatus::getInstance()->setSelectedProgramNumbers (std::move (itemNumbers));
}

juce::StringArray ProgramListComponent::writeDesktopDragFiles (const std::vector<int>& itemNumbers)
{
    // Uses the library taken from the view at construction, the same one the rows are drawn from.
    return ui::desktopdrag::writeProgramFiles (library, itemNumbers);
}
