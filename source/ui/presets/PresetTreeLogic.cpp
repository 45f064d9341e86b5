/*
 * Pure helpers behind the preset tree: visible row counts, row labels, drag codes and the
 * selection rules, each computed from plain values. The component gathers its selected rows and
 * their parents, then passes them in, so none of this needs a live tree to run.
 */
#include "ui/presets/PresetTreeLogic.h"

#include "ui/lists/logic/DragItems.h"

namespace ui::presets
{
int visibleRowCount (std::uint32_t countInInformation, int available) noexcept
{
    // A count of 0 or one above `available` falls back to `available`: (0, 16) gives 16, (20, 16)
    // gives 16, (8, 16) gives 8.
    if (countInInformation >= 1 && countInInformation <= static_cast<std::uint32_t> (available))
        return static_cast<int> (countInInformation);
    return available;
}

namespace
{
juce::String numberedRowText (int shownNumber, const juce::String& name)
{
    // paddedLeft only pads up to three characters, so 7 gives "[007] Name" while 1234 stays
    // "[1234] Name".
    return "[" + juce::String (shownNumber).paddedLeft ('0', 3) + "] " + name;
}
} // namespace

juce::String programRowText (int programNumber, const juce::String& name)
{
    return numberedRowText (programNumber + 1, name);
}

juce::String sampleRowText (int sampleNumber, const juce::String& name)
{
    return numberedRowText (sampleNumber, name);
}

std::optional<int> presetCode (int presetIndex, int itemNumber, int numPresets)
{
    if (presetIndex >= numPresets)
        return std::nullopt;
    return PresetDataDragItem::makeCode (presetIndex, itemNumber);
}

std::vector<int> dragCodes (const std::vector<SelectedRecord>& selectedInTreeOrder, RecordKind dragged, int numPresets)
{
    std::vector<int> codes;
    for (const auto& row : selectedInTreeOrder)
        if (row.kind == dragged)
            if (const auto code = presetCode (row.presetIndex, row.number, numPresets))
                codes.push_back (*code);
    return codes;
}

namespace
{
bool mustBeSingle (const std::vector<SelectedRow>& selected, size_t rowToCompare, const void* parentOfNewRow)
{
    // The size test comes first, so index 1 is read only when at least two rows exist; a single
    // selected row never forces a single selection.
    return selected.size() > 1 && selected[rowToCompare].parent != parentOfNewRow;
}
} // namespace

bool patternSelectionMustBeSingle (const std::vector<SelectedRow>& selectedInTreeOrder, const void* parentOfNewRow)
{
    return mustBeSingle (selectedInTreeOrder, 1, parentOfNewRow);
}

bool sampleSelectionMustBeSingle (const std::vector<SelectedRow>& selectedInTreeOrder, const void* parentOfNewRow)
{
    return mustBeSingle (selectedInTreeOrder, 0, parentOfNewRow);
}
} // namespace ui::presets
