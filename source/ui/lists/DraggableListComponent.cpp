/*
 * A table list whose rows are drawn by a ListView and whose edits go to a ListControllerInterface.
 * A ListRowMapping converts between shown rows and item numbers, so drags, drops and the shared
 * selection status all speak in item numbers. The list accepts drops of its own type (a move, or a
 * copy with Ctrl held) and of the preset type (a copy from a preset). Each drop is turned into a
 * plan, the controller applies it, and the rows the plan names are then selected.
 */
#include "ui/lists/DraggableListComponent.h"

#include "ui/lists/logic/DragItems.h"
#include "ui/lists/logic/DropOperations.h"

namespace ui
{
// rowDragType and ownDragType both start as the kind's row type; setDragTypes changes only
// ownDragType and presetDragType, so drags started by itemMouseDrag keep carrying rowDragType.
DraggableListComponent::DraggableListComponent (ListView& listView, ListControllerInterface& listController,
                                                ListRowMapping& mapping, const Kind& kind)
    : view (listView),
      controller (listController),
      rowMapping (mapping),
      rowDragType (kind.rowDragType),
      ownDragType (kind.rowDragType),
      presetDragType (kind.presetDragType),
      listBox (*this, *this)
{
    addAndMakeVisible (listBox);
    listBox.setName (kind.componentName);

    auto& header = listBox.getHeader();
    header.setColour (juce::TableHeaderComponent::textColourId, juce::Colours::white);
    header.setColour (juce::TableHeaderComponent::highlightColourId, juce::Colour (0xff111111));
    header.setColour (juce::TableHeaderComponent::backgroundColourId, juce::Colour (0xff111111));
    // Column ids run from 1 to the view's column count because the table header does not allow id
    // 0; a maximum width of -1 sets no limit.
    for (int column = 1; column <= view.getNumColumns(); ++column)
        header.addColumn (view.getColumnName (column), column, view.getColumnWidth (column),
                          view.getColumnMinimumWidth (column), -1, view.getColumnFlags (column));
    header.setPopupMenuActive (false);
    listBox.setMultipleSelectionEnabled (true);

    view.addListener (this);
    setSize (600, 400);
}

DraggableListComponent::~DraggableListComponent()
{
    view.removeListener (this);
}

void DraggableListComponent::setDragTypes (const juce::String& ownRows, const juce::String& presetItems)
{
    ownDragType = ownRows;
    presetDragType = presetItems;
}

void DraggableListComponent::setRowHeight (int height)
{
    // Heights below 1 become 1, and the vertical scroll step follows the row height so that one
    // step moves one row.
    listBox.setRowHeight (juce::jmax (1, height));
    listBox.getViewport()->setSingleStepSizes (20, listBox.getRowHeight());
    listBox.updateContent();
    sendLookAndFeelChange();
}

void DraggableListComponent::setHeaderHeight (int height)
{
    listBox.setHeaderHeight (height);
}

void DraggableListComponent::setListBackgroundColour (juce::Colour colour)
{
    listBox.setColour (juce::ListBox::backgroundColourId, colour);
}

//==============================================================================
int DraggableListComponent::getNumRows()
{
    return view.getNumRows();
}

void DraggableListComponent::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    view.paintRowBackground (g, row, width, height, selected);
    if (! listBox.isDragOver())
        return;

    // Copies, whether from a preset (dropKind 2) or made with Ctrl held, land on the row under the
    // pointer, so that row is highlighted; moves go between rows and show an insert line instead.
    if (dropKind == 2 || isCopyModifierDown())
    {
        if (row == listBox.getHoverRow())
        {
            g.setColour (hoverColour);
            g.fillRect (0, 0, width, height);
        }
        return;
    }

    // draghover::insertLineFor turns the list box's insert index into the row to mark and the edge
    // of it to draw on.
    const auto line = draghover::insertLineFor (listBox.getInsertIndex(), getNumRows());
    if (row == line.row)
    {
        g.setColour (insertLineColour);
        g.fillRect (0, line.atBottom ? height - 2 : 0, width, 2);
    }
}

void DraggableListComponent::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    if (row >= getNumRows())
        return;
    g.setColour (juce::Colours::white);
    // The view receives an item number, not a row; white is the default text colour, which the
    // view may change.
    view.paintCell (g, rowMapping.rowToItem (row), columnId, width, height, selected);
}

juce::Component* DraggableListComponent::refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing)
{
    return view.refreshComponentForCell (rowMapping.rowToItem (row), columnId, selected, existing);
}

void DraggableListComponent::selectedRowsChanged (int)
{
    std::vector<int> items;
    for (const int row : selectedRows())
        items.push_back (rowMapping.rowToItem (row));
    setStatusSelection (std::move (items));
    controller.selectionChanged();
}

juce::var DraggableListComponent::getDragSourceDescription (const juce::SparseSet<int>&)
{
    return dragItemOfSelection (ownDragType).toVar();
}

ListDragItem DraggableListComponent::dragItemOfSelection (const juce::String& typeName) const
{
    // A drag carries item numbers, whatever rows show them.
    ListDragItem item (typeName);
    for (const int row : selectedRows())
        item.addItem (rowMapping.rowToItem (row));
    return item;
}

std::vector<int> DraggableListComponent::selectedRows() const
{
    std::vector<int> rows;
    const auto selection = listBox.getSelectedRows();
    for (int i = 0; i < selection.size(); ++i)
        rows.push_back (selection[i]);
    return rows;
}

//==============================================================================
void DraggableListComponent::dataChanged()
{
    listBox.updateContent();
    listBox.repaint();
    controller.refreshCurrentItem();
}

void DraggableListComponent::selectionStatusChanged()
{
    juce::SparseSet<int> rows;
    for (const int item : getStatusSelection())
        if (const int row = rowMapping.itemToRow (item); row >= 0 && row < getNumRows())
            rows.addRange ({ row, row + 1 });
    // No notification is sent here, so applying the status does not call selectedRowsChanged and
    // write the same status back.
    listBox.setSelectedRows (rows, juce::dontSendNotification);
    listBox.repaint();
}

//==============================================================================
bool DraggableListComponent::isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details)
{
    // dropKind records which type is hovering, so that paintRowBackground can choose between the
    // hover highlight and the insert line.
    if (ListDragItem::isOfType (ownDragType, details.description))
    {
        dropKind = 1;
        return true;
    }
    if (ListDragItem::isOfType (presetDragType, details.description))
    {
        dropKind = 2;
        return true;
    }
    return false;
}

void DraggableListComponent::itemDropped (const juce::DragAndDropTarget::SourceDetails& details)
{
    // The description is checked again here rather than relying on dropKind. Preset items come
    // first; the list's own rows are copied when Ctrl is down at the moment of the drop and moved
    // otherwise.
    if (ListDragItem::isOfType (presetDragType, details.description))
        dropPresetItems (details.description);
    else if (ListDragItem::isOfType (ownDragType, details.description) && isCopyModifierDown())
        dropCopy (details.description);
    else if (ListDragItem::isOfType (ownDragType, details.description))
        dropInsert (details.description);
}

void DraggableListComponent::dropPresetItems (const juce::var& description)
{
    // A copy needs a target row, so a drop where no row is hovered does nothing.
    if (listBox.getHoverRow() < 0)
        return;

    const auto codes = codesOfFoundPresetItems (PresetDataDragItem (description).getItems(), getNumRows());
    const auto drop = planPresetDrop (getNumRows(), listBox.getHoverRow(), codes, rowMapping);
    controller.copyFromPreset (drop.targetToSource);
    selectRowsAfterDrop (drop.rowsToSelect);
}

void DraggableListComponent::dropCopy (const juce::var& description)
{
    if (listBox.getHoverRow() < 0)
        return;

    const auto drop = planCopyDrop (getNumRows(), listBox.getHoverRow(), ListDragItem (description).getItems(), rowMapping);
    controller.copy (drop.targetToSource);
    selectRowsAfterDrop (drop.rowsToSelect);
}

void DraggableListComponent::dropInsert (const juce::var& description)
{
    // A move needs a gap between rows; without an insert index the drop does nothing.
    if (listBox.getInsertIndex() < 0)
        return;

    const auto drop = planInsertDrop (getNumRows(), listBox.getInsertIndex(), ListDragItem (description).getItems(), rowMapping);
    controller.insert (drop.newOrder);
    selectRowsAfterDrop (drop.rowsToSelect);
}

void DraggableListComponent::selectRowsAfterDrop (const std::vector<int>& rows)
{
    juce::SparseSet<int> selection;
    for (const int row : rows)
        selection.addRange ({ row, row + 1 });
    // Sending the notification runs selectedRowsChanged, so the status selection and the
    // controller follow the dropped rows.
    listBox.setSelectedRows (selection, juce::sendNotification);
}

bool DraggableListComponent::isCopyModifierDown()
{
    // Kept up to date by every key and mouse event the windows receive.
    return juce::ModifierKeys::currentModifiers.isCtrlDown();
}

//==============================================================================
void DraggableListComponent::itemMouseDown (int itemNumber, const juce::MouseEvent& event)
{
    // A press on an unselected row selects at once; a press on a selected row waits for the
    // release, so that a drag can keep the whole selection.
    selectOnMouseUp = false;
    const int row = rowMapping.itemToRow (itemNumber);
    if (listBox.isRowSelected (row))
        selectOnMouseUp = true; // a drag of the whole selection may follow
    else
        listBox.selectRowsBasedOnModifierKeys (row, event.mods, false);
}

void DraggableListComponent::itemMouseUp (int itemNumber, const juce::MouseEvent& event)
{
    if (selectOnMouseUp)
        listBox.selectRowsBasedOnModifierKeys (rowMapping.itemToRow (itemNumber), event.mods, true);
    selectOnMouseUp = false;
}

void DraggableListComponent::itemMouseDrag (int itemNumber, const juce::MouseEvent& event)
{
    const int row = rowMapping.itemToRow (itemNumber);
    auto* rowComponent = listBox.getComponentForRowNumber (row);
    const auto moved = event.getOffsetFromDragStart();
    // A drag starts only once the pointer has moved 5 pixels counted as x plus y (3 right and 2
    // down is enough), only once per drag, and only from a row that has a component on screen.
    if (isDragAndDropActive() || rowComponent == nullptr || std::abs (moved.x) + std::abs (moved.y) < 5)
        return;

    const auto item = dragItemOfSelection (rowDragType);
    if (item.getItems().empty())
        return;

    // The drag replaces the click: the release must not narrow the selection to one row.
    selectOnMouseUp = false;

    const auto image = rowComponent->createComponentSnapshot (rowComponent->getLocalBounds(), true, 1.0f);
    // Shifting the image left by the pointer's x in this component lines the row snapshot up with
    // the list's left edge rather than starting it under the pointer.
    const juce::Point<int> offset (-event.getEventRelativeTo (this).x, 0);
    startDragging (item.toVar(), this, juce::ScaledImage (image), false, &offset, &event.source);
}

bool DraggableListComponent::shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails&,
                                                                   juce::StringArray& files, bool& canMoveFiles)
{
    // Outside the application, the selection's items become the files handed to the desktop, which
    // may move them because canMoveFiles is set.
    files = writeDesktopDragFiles (getStatusSelection());
    canMoveFiles = true;
    return true;
}
} // namespace ui
