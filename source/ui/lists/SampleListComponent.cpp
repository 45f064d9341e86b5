/*
 * Connects the sample list to the shared sample selection and to sample data changes, and supplies
 * the WAV files for a drag to the desktop. The constructor pulls the current selection in before
 * registering with both singletons. The destructor unregisters from each one that still exists.
 * Selection is read from and written to the status on every call, not kept in the list.
 */
#include "ui/lists/SampleListComponent.h"

#include "ui/lists/logic/DesktopDragFiles.h"
#include "ui/lists/logic/DragItems.h"

namespace
{
// The name and the two drag types the draggable base uses for this list.
const ui::DraggableListComponent::Kind sampleListKind { "SampleList", ui::dragtypes::sampleRows, ui::dragtypes::presetSamples };
} // namespace

SampleListComponent::SampleListComponent (x58064_ui::SampleListView& view, ui::ListControllerInterface& controller,
                                            ListRowMapping& rowMapping)
    : DraggableListComponent (view, controller, rowMapping, sampleListKind), library (view.getLibrary())
{
    // Shows the existing sample selection at once, before any change arrives.
    selectionStatusChanged();
    data::SampleDataChangeBroadcaster::getInstance()->addListener (this);
    ui::SelectedSampleStatus::getInstance()->addListener (this);
}

SampleListComponent::~SampleListComponent()
{
    // A null instance is skipped, so no broadcaster or status is created while the list goes away.
    if (auto* broadcaster = data::SampleDataChangeBroadcaster::getInstanceWithoutCreating())
        broadcaster->removeListener (this);
    if (auto* status = ui::SelectedSampleStatus::getInstanceWithoutCreating())
        status->removeListener (this);
}

std::vector<int> SampleListComponent::getStatusSelection() const
{
    return ui::SelectedSampleStatus::getInstance()->getSelectedSampleNumbers();
}

void SampleListComponent::setStatusSelection (std::vector<int> itemNumbers)
{
    ui::SelectedSampleStatus::getInstance()->setSelectedSampleNumbers (std::move (itemNumbers));
}

juce::StringArray SampleListComponent::writeDesktopDragFiles (const std::vector<int>& itemNumbers)
{
    // Delegates to the sample writer with the library taken from the view.
    return ui::desktopdrag::writeSampleFiles (library, itemNumbers);
}
