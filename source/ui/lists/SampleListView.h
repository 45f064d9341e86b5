#pragma once

#include "data/LibraryData.h"
#include "ui/lists/ListView.h"
#include "ui/lists/logic/ListCellEdits.h"

namespace x58064_ui
{
// What the sample list shows: per slot its number (000 to 199), name, size, length, level,
// pitch and author. Name, level, pitch and author are edited with a double-click. An empty slot
// shows "< empty >" in grey and nothing else, and cannot be edited.
class SampleListView final : public ui::ListView
{
public:
    enum Column
    {
        numberColumn = 1,
        nameColumn,
        sizeColumn,
        lengthColumn,
        levelColumn,
        pitchColumn,
        authorColumn
    };

    // The library is the data centre's; not owned.
    explicit SampleListView (x58064_data::LibraryData& library) : library (library), edits (library) {}

    x58064_data::LibraryData& getLibrary() const noexcept { return library; }

    int getNumRows() override { return x58064_data::numLibrarySamples; }
    int getNumColumns() override { return authorColumn; }
    juce::String getColumnName (int columnId) override;
    int getColumnWidth (int columnId) override;
    void paintCell (juce::Graphics& g, int sampleNumber, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int sampleNumber, int columnId, bool selected, juce::Component* existing) override;

private:
    // The text an editable cell shows for a sample.
    static juce::String cellText (const x58064_data::SampleData& sample, ui::ListCellLabel::Kind kind);

    void cellTextEdited (ui::ListCellLabel& cell) override;
    void show (ui::ListCellLabel& label, int sampleNumber, ui::ListCellLabel::Kind kind, bool selected);

    x58064_data::LibraryData& library;
    SampleCellEdits edits;
};
} // namespace x58064_ui
