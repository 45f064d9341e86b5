#pragma once

#include "data/ListenerHolder.h"
#include "ui/lists/ListCellLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// Hears the presses, releases and drags on a list's cell components, with the cell's item number.
class ListViewListener
{
public:
    virtual ~ListViewListener() = default;
    virtual void itemMouseDown (int itemNumber, const juce::MouseEvent& event) = 0;
    virtual void itemMouseUp (int itemNumber, const juce::MouseEvent& event) = 0;
    virtual void itemMouseDrag (int itemNumber, const juce::MouseEvent& event) = 0;
};

// What a list shows: its columns, how its rows and cells are painted, and the components of the
// editable cells. Column ids run from 1. Cells are addressed by item number (the row mapped
// through the list's row mapping).
class ListViewInterface
{
public:
    virtual ~ListViewInterface() = default;
    virtual int getNumRows() = 0;
    virtual int getNumColumns() = 0;
    virtual juce::String getColumnName (int columnId) = 0;
    virtual int getColumnWidth (int columnId) = 0;
    virtual int getColumnMinimumWidth (int columnId) = 0;
    virtual int getColumnFlags (int columnId) = 0;
    virtual void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) = 0;
    virtual void paintCell (juce::Graphics& g, int itemNumber, int columnId, int width, int height, bool selected) = 0;

    // The component for a cell, reusing `existing` when it fits; null for a painted cell (the
    // table then deletes `existing`).
    virtual juce::Component* refreshComponentForCell (int itemNumber, int columnId, bool selected, juce::Component* existing) = 0;
};

// What the two lists' views share: the row background, the cells' mouse relay to the view's
// listeners, and the cell labels.
class ListView : public ListViewInterface,
                 public ListenerHolder<ListViewListener>,
                 protected ListCellListener
{
public:
    static constexpr int minimumColumnWidth = 20;
    static constexpr int columnFlags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable;

    int getColumnMinimumWidth (int) override { return minimumColumnWidth; }
    int getColumnFlags (int) override { return columnFlags; }

    // A selected row is filled; others get a thin line along their bottom.
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;

protected:
    // The label for an editable cell, reusing `existing` when it is one; set to the list font.
    ListCellLabel* labelFor (juce::Component* existing);

    // Painted cell text in the list font of that key, vertically centred, left-aligned.
    static void drawCellText (juce::Graphics& g, const juce::String& text, const char* fontKey, int left, int width,
                              int height, bool selected);

    void cellMouseDown (int itemNumber, const juce::MouseEvent& event) override;
    void cellMouseUp (int itemNumber, const juce::MouseEvent& event) override;
    void cellMouseDrag (int itemNumber, const juce::MouseEvent& event) override;
};
} // namespace ui
