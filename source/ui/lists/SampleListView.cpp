/*
 * Supplies the sample list's headers, widths and cells. The number, size and length columns are
 * painted as text from the library. Name, level, pitch and author get labels. kindOfColumn picks
 * the label kind, cellText turns the sample into that kind's text, and show fills the label. An
 * edit is sent to the SampleCellEdits call that matches the label's kind, and the label is then
 * filled again from the stored sample.
 */
#include "ui/lists/SampleListView.h"

#include "application/CQLXResource.h"
#include "ui/lists/logic/ListCellTexts.h"

#include <optional>

namespace x58064_ui
{
namespace
{
using Kind = ui::ListCellLabel::Kind;

// Only the four label columns map to a kind. Number, size and length give none and are painted by
// paintCell instead.
std::optional<Kind> kindOfColumn (int columnId)
{
    switch (columnId)
    {
        case SampleListView::nameColumn: return Kind::name;
        case SampleListView::levelColumn: return Kind::level;
        case SampleListView::pitchColumn: return Kind::pitch;
        case SampleListView::authorColumn: return Kind::author;
        default: return std::nullopt;
    }
}
} // namespace

juce::String SampleListView::getColumnName (int columnId)
{
    // Indexed by columnId - 1. Slot 0 stands for the number column, which returns before any
    // lookup, so its null is never read.
    static const char* const keys[] = { nullptr, "SampleListColumnSampleName", "SampleListColumnSampleSize",
                                        "SampleListColumnSampleLength", "SampleListColumnSampleLevel",
                                        "SampleListColumnSampleSpeed", "SampleListColumnSampleAuthor" };
    // Example: column 7 (author) reads keys[6]; column 1 and any id past 7 give an empty header.
    if (columnId <= numberColumn || columnId > authorColumn)
        return {};
    return CQLXResource::GetLocalizableString (keys[columnId - 1]);
}

int SampleListView::getColumnWidth (int columnId)
{
    switch (columnId)
    {
        case numberColumn: return 48;
        case nameColumn: return 160;
        // Size, length, level and pitch share the same width of 90.
        case sizeColumn:
        case lengthColumn:
        case levelColumn:
        case pitchColumn: return 90;
        default: return 100;
    }
}

void SampleListView::paintCell (juce::Graphics& g, int sampleNumber, int columnId, int width, int height, bool selected)
{
    // Only the three columns without a kind are painted here; the others show their label.
    if (columnId == numberColumn)
        drawCellText (g, ui::celltexts::sampleNumber (sampleNumber), "ProgramListNumber", 12, width, height, selected);
    else if (columnId == sizeColumn)
        drawCellText (g, ui::celltexts::sampleSizeText (library.getSampleData (sampleNumber)), "ProgramListName", 4, width, height, selected);
    else if (columnId == lengthColumn)
        drawCellText (g, ui::celltexts::sampleLengthText (library.getSampleData (sampleNumber)), "ProgramListName", 4, width, height, selected);
}

juce::Component* SampleListView::refreshComponentForCell (int sampleNumber, int columnId, bool selected, juce::Component* existing)
{
    // No kind means a painted column, so no component is made.
    const auto kind = kindOfColumn (columnId);
    if (! kind.has_value())
        return nullptr;

    auto* label = labelFor (existing);
    show (*label, sampleNumber, *kind, selected);
    return label;
}

juce::String SampleListView::cellText (const x58064_data::SampleData& sample, Kind kind)
{
    // Checked first, so an empty slot's information is never read: name shows "< empty >" and the
    // other kinds show nothing.
    if (sample.isEmpty())
        return kind == Kind::name ? "< empty >" : "";

    switch (kind)
    {
        case Kind::name: return sample.information.getName();
        case Kind::level: return ui::celltexts::levelText (sample.information.getLevel());
        case Kind::pitch: return ui::celltexts::pitchText (sample.information.getSpeed());
        case Kind::author: return sample.information.getAuthor();
    }
    // Reached only for a kind the switch does not list.
    return {};
}

void SampleListView::show (ui::ListCellLabel& label, int sampleNumber, Kind kind, bool selected)
{
    const auto& sample = library.getSampleData (sampleNumber);
    const bool empty = sample.isEmpty();
    // The emptiness of the sample is passed twice, once negated, in the two flag positions.
    label.show (sampleNumber, kind, selected, cellText (sample, kind), ! empty, empty);
}

void SampleListView::cellTextEdited (ui::ListCellLabel& cell)
{
    // Read once, before the edit, since the edit changes the stored data but not the label.
    const int number = cell.getItemNumber();
    const auto text = cell.getText();
    // The label's kind, not its column, chooses the edit. A kind not listed changes nothing but is
    // still shown again below.
    switch (cell.getKind())
    {
        case Kind::name: edits.renameSample (number, text); break;
        case Kind::author: edits.setSampleAuthor (number, text); break;
        case Kind::level: edits.setSampleLevel (number, text); break;
        case Kind::pitch: edits.setSamplePitch (number, text); break;
    }

    // The stored value in its usual form, also when the text was refused.
    show (cell, number, cell.getKind(), cell.isRowSelected());
}
} // namespace x58064_ui
