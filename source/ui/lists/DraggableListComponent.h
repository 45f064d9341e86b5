#pragma once

#include "application/ListRowMapping.h"
#include "ui/lists/DraggableTableListBox.h"
#include "ui/lists/ListView.h"
#include "ui/lists/logic/DragItems.h"
#include "ui/lists/logic/ListControllers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ui
{
// A list of the library's items on a draggable table: the design the pattern list and the
// sample list share. It connects the table to a view (what the cells show), a controller (what
// selections, drops and edits do) and a row mapping, keeps the row selection and the selection
// status in step, starts drags of the selected rows, paints where a drag would drop and decides
// what a drop means:
//
//   - preset items (the accepted preset drag type) are copied onto the rows from the hovered row;
//   - own rows dropped with Ctrl held are copied onto the rows from the hovered row (the block
//     moved up so that it ends at the last row at most);
//   - own rows dropped without Ctrl move to the insert position, the rows between making room.
//
// Afterwards the rows written are selected. Dragged out of the application's windows, the
// selected items are offered to the desktop as files. Message thread only.
class DraggableListComponent : public juce::Component,
                               public juce::TableListBoxModel,
                               public DraggableTableListBoxListener,
                               public juce::DragAndDropContainer,
                               public ListViewListener
{
public:
    // What tells the two lists apart.
    struct Kind
    {
        const char* componentName;
        const char* rowDragType;    // what drags of this list's rows carry
        const char* presetDragType; // what preset items of this kind carry
    };

    ~DraggableListComponent() override;

    // The type names of the drags the list accepts: its own rows and preset items. They start as
    // the list's own row type and the preset type of its kind.
    void setDragTypes (const juce::String& ownRows, const juce::String& presetItems);

    // Rows at least 1 pixel high; scrolling by one row vertically and 20 pixels horizontally.
    void setRowHeight (int height);
    void setHeaderHeight (int height);
    void setListBackgroundColour (juce::Colour colour);
    void setInsertLineColour (juce::Colour colour) { insertLineColour = colour; }
    void setHoverColour (juce::Colour colour) { hoverColour = colour; }

    DraggableTableListBox& getListBox() noexcept { return listBox; }

    // TableListBoxModel
    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing) override;
    void selectedRowsChanged (int lastRowSelected) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& selectedRows) override;

    // DraggableTableListBoxListener
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details) override;
    void itemDropped (const juce::DragAndDropTarget::SourceDetails& details) override;

    // ListViewListener: presses, releases and drags on the cells' components.
    void itemMouseDown (int itemNumber, const juce::MouseEvent& event) override;
    void itemMouseUp (int itemNumber, const juce::MouseEvent& event) override;
    void itemMouseDrag (int itemNumber, const juce::MouseEvent& event) override;

    void resized() override { listBox.setBounds (getLocalBounds()); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff111111)); }

protected:
    DraggableListComponent (ListView& view, ListControllerInterface& controller, ListRowMapping& rowMapping, const Kind& kind);

    // The derived list's selection status.
    virtual std::vector<int> getStatusSelection() const = 0;
    virtual void setStatusSelection (std::vector<int> itemNumbers) = 0;

    // Writes the items' files for a drag out to the desktop; the paths written.
    virtual juce::StringArray writeDesktopDragFiles (const std::vector<int>& itemNumbers) = 0;

    // The library changed: the cells are read anew and the current item refreshed.
    void dataChanged();

    // The selection status changed: the rows follow it, without telling anyone again.
    void selectionStatusChanged();

public:
    // A drag of this list's rows left the application's windows: the selected items (as the
    // selection status holds them) are written as files, which the receiver may move.
    bool shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details,
                                               juce::StringArray& files, bool& canMoveFiles) override;

private:

    void dropPresetItems (const juce::var& description);
    void dropCopy (const juce::var& description);
    void dropInsert (const juce::var& description);
    void selectRowsAfterDrop (const std::vector<int>& rows);
    std::vector<int> selectedRows() const;
    ListDragItem dragItemOfSelection (const juce::String& typeName) const;
    static bool isCopyModifierDown();

    ListView& view;
    ListControllerInterface& controller;
    ListRowMapping& rowMapping;
    const juce::String rowDragType;
    juce::Colour insertLineColour { 0xff555555 };
    juce::Colour hoverColour { 0xff555555 };
    juce::String ownDragType;
    juce::String presetDragType;
    int dropKind = 0; // of the drag last found interesting: 1 own rows, 2 preset items
    bool selectOnMouseUp = false;
    DraggableTableListBox listBox;

    JUCE_DECLARE_NON_COPYABLE (DraggableListComponent)
};
} // namespace ui
