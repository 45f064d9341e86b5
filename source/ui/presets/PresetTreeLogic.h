#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

// What the preset window's tree shows and carries, computed without a component.
namespace ui::presets
{
// How many pattern or sample rows a preset shows: the count its information gives when it lies
// in 1 to `available` (16 patterns, 200 samples), else all `available` records it holds.
int visibleRowCount (std::uint32_t countInInformation, int available) noexcept;

// "[001] Name": a pattern row shows its number from 1, a sample row from 0.
juce::String programRowText (int programNumber, const juce::String& name);
juce::String sampleRowText (int sampleNumber, const juce::String& name);

// The code a dragged preset item travels as (see PresetDataDragItem); nothing for an item whose
// preset index is not one of the `numPresets` presets, which is then left out of the drag.
std::optional<int> presetCode (int presetIndex, int itemNumber, int numPresets);

// The kind of record a row of the tree shows.
enum class RecordKind
{
    pattern,
    sample
};

// A selected record row of the tree.
struct SelectedRecord
{
    RecordKind kind;
    int presetIndex = 0;
    int number = 0;
};

// What a drag started on a row of this kind carries: the codes of the selected rows of that kind,
// in tree order. Rows of the other kind stay behind: the lists read every code as a record of the
// dragged kind, so a sample's code would land as a pattern of that number.
std::vector<int> dragCodes (const std::vector<SelectedRecord>& selectedInTreeOrder, RecordKind dragged, int numPresets);

// A selected tree row, for the selection rules: its parent (any value that tells parents apart).
struct SelectedRow
{
    const void* parent = nullptr;
};

// Whether a newly selected pattern row must become the only selected row: when more than one row
// is selected and the second selected row (in tree order) hangs under another parent.
bool patternSelectionMustBeSingle (const std::vector<SelectedRow>& selectedInTreeOrder, const void* parentOfNewRow);

// The same rule for a sample row, which looks at the first selected row instead.
bool sampleSelectionMustBeSingle (const std::vector<SelectedRow>& selectedInTreeOrder, const void* parentOfNewRow);
} // namespace ui::presets
