#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
class ListCellLabel;

// Hears what happens on the editable cells of a list: presses, releases and drags (which the
// list turns into selections and drags of rows) and texts committed with Return.
class ListCellListener
{
public:
    virtual ~ListCellListener() = default;
    virtual void cellMouseDown (int itemNumber, const juce::MouseEvent& event) = 0;
    virtual void cellMouseUp (int itemNumber, const juce::MouseEvent& event) = 0;
    virtual void cellMouseDrag (int itemNumber, const juce::MouseEvent& event) = 0;
    virtual void cellTextEdited (ListCellLabel& cell) = 0;
};

// The text of one editable cell. A double-click turns it into a text editor; Return commits a
// changed text (the listener hears of it), Escape or a click elsewhere discards it. Single
// presses, drags and releases go to the listener instead of the label.
class ListCellLabel final : public juce::Label
{
public:
    // What the cell shows; the view decides what a commit means from it.
    enum class Kind
    {
        name,
        author,
        level,
        pitch
    };

    explicit ListCellLabel (ListCellListener& listener);

    // Fills the cell for an item: its text (set without a notice), whether it may be edited,
    // and the text colour, white in a selected row and light grey otherwise, unless `greyed`.
    void show (int itemNumber, Kind kind, bool selected, const juce::String& text, bool editable, bool greyed);

    int getItemNumber() const noexcept { return itemNumber; }
    Kind getKind() const noexcept { return kind; }
    bool isRowSelected() const noexcept { return selected; }

    void mouseDown (const juce::MouseEvent& event) override { listener.cellMouseDown (itemNumber, event); }
    void mouseUp (const juce::MouseEvent& event) override { listener.cellMouseUp (itemNumber, event); }
    void mouseDrag (const juce::MouseEvent& event) override { listener.cellMouseDrag (itemNumber, event); }

private:
    void editorShown (juce::TextEditor* editor) override;
    void editorAboutToBeHidden (juce::TextEditor* editor) override;
    void textWasEdited() override { listener.cellTextEdited (*this); }
    juce::Colour textColourForRow() const;

    ListCellListener& listener;
    int itemNumber = 0;
    Kind kind = Kind::name;
    bool selected = false;

    JUCE_DECLARE_NON_COPYABLE (ListCellLabel)
};
} // namespace ui
