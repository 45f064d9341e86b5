#pragma once

#include "data/LibraryData.h"
#include "ui/lists/ListView.h"
#include "ui/lists/logic/ListCellEdits.h"

namespace x58064_ui
{
// What the pattern list shows: per program its number (1 to 16), its name, editable with a
// double-click, and the sample number each of its ten parts plays. The initial program shows
// its name in grey and no part numbers.
class ProgramListView final : public ui::ListView
{
public:
    static constexpr int numberColumn = 1;
    static constexpr int nameColumn = 2;
    static constexpr int firstPartColumn = 3;

    // The library is the data centre's; not owned.
    explicit ProgramListView (x58064_data::LibraryData& library) : library (library), edits (library) {}

    x58064_data::LibraryData& getLibrary() const noexcept { return library; }

    int getNumRows() override { return x58064_data::numLibraryPrograms; }
    int getNumColumns() override { return firstPartColumn + x58064_data::numProgramParts - 1; }
    juce::String getColumnName (int columnId) override;
    int getColumnWidth (int columnId) override;
    void paintCell (juce::Graphics& g, int programNumber, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int programNumber, int columnId, bool selected, juce::Component* existing) override;

private:
    void cellTextEdited (ui::ListCellLabel& cell) override;
    void showName (ui::ListCellLabel& label, int programNumber, bool selected);

    x58064_data::LibraryData& library;
    ProgramCellEdits edits;
};
} // namespace x58064_ui
