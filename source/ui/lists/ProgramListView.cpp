/*
 * Supplies the pattern list's headers, widths and cells. The number and part columns are painted
 * as text from the library on every paint. The name column instead gets a label, reused or made by
 * labelFor, that showName fills. An edited name goes to edits.renameProgram, and the label is then
 * filled again from the library.
 */
#include "ui/lists/ProgramListView.h"

#include "application/CQLXResource.h"
#include "ui/lists/logic/ListCellTexts.h"

namespace x58064_ui
{
juce::String ProgramListView::getColumnName (int columnId)
{
    if (columnId == nameColumn)
        return CQLXResource::GetLocalizableString ("ProgramListColumnProgramName");
    // Part columns run from firstPartColumn to getNumColumns and are headed from 1 up: column 5 is
    // headed with part 3 (5 - 3 + 1).
    if (columnId >= firstPartColumn && columnId <= getNumColumns())
        return CQLXResource::GetLocalizableString ("ProgramListColumnProgramParts") + " " + juce::String (columnId - firstPartColumn + 1);
    return {};
}

int ProgramListView::getColumnWidth (int columnId)
{
    if (columnId == numberColumn)
        return 48;
    if (columnId == nameColumn)
        return 160;
    if (columnId >= firstPartColumn && columnId <= getNumColumns())
        return 60;
    // The width for any column id not handled above.
    return 100;
}

void ProgramListView::paintCell (juce::Graphics& g, int programNumber, int columnId, int width, int height, bool selected)
{
    // The name column is not painted here; refreshComponentForCell gives it a label instead.
    if (columnId == numberColumn)
        drawCellText (g, ui::celltexts::programNumber (programNumber), "ProgramListNumber", 12, width, height, selected);
    else if (columnId >= firstPartColumn && columnId <= getNumColumns())
        drawCellText (g, ui::celltexts::partSampleNumber (library.getProgramData (programNumber), columnId - firstPartColumn),
                      "ProgramListName", 6, width, height, selected);
}

juce::Component* ProgramListView::refreshComponentForCell (int programNumber, int columnId, bool selected, juce::Component* existing)
{
    // Number and part cells get no component, so only their painted text shows.
    if (columnId != nameColumn)
        return nullptr;

    auto* label = labelFor (existing);
    showName (*label, programNumber, selected);
    return label;
}

void ProgramListView::showName (ui::ListCellLabel& label, int programNumber, bool selected)
{
    const auto& program = library.getProgramData (programNumber);
    label.show (programNumber, ui::ListCellLabel::Kind::name, selected, program.information.name, true, program.isInitialProgram());
}

void ProgramListView::cellTextEdited (ui::ListCellLabel& cell)
{
    // Uses the number the label was last shown for, not the row under the pointer.
    edits.renameProgram (cell.getItemNumber(), cell.getText());

    // The stored name in its usual form, also when the text was refused.
    showName (cell, cell.getItemNumber(), cell.isRowSelected());
}
} // namespace x58064_ui
