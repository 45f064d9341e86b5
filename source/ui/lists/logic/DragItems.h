#pragma once

#include <juce_core/juce_core.h>

#include <limits>
#include <optional>
#include <vector>

// What a drag inside the application carries: a type name and a list of numbers, packed into a
// variant as an array of two elements, the type name and the array of numbers. The list rows
// carry item numbers; preset items carry preset codes (see PresetDataDragItem).
namespace ui
{
namespace dragtypes
{
inline constexpr const char* programRows = "ProgramListDragItem";
inline constexpr const char* sampleRows = "SampleListDragItem";
inline constexpr const char* presetPrograms = "PresetDataProgramDragItem";
inline constexpr const char* presetSamples = "PresetDataSampleDragItem";
} // namespace dragtypes

class ListDragItem
{
public:
    // An item to send: valid, with the type name and no numbers yet.
    explicit ListDragItem (const juce::String& typeName);
    explicit ListDragItem (const char* typeName) : ListDragItem (juce::String (typeName)) {}

    // An item read from a drag description; invalid, with an empty type name and no numbers,
    // when the description is not well formed.
    explicit ListDragItem (const juce::var& description);

    virtual ~ListDragItem() = default;

    void addItem (int number) { items.push_back (number); }

    juce::var toVar() const;

    bool isValid() const noexcept { return valid; }
    const juce::String& getTypeName() const noexcept { return typeName; }
    const std::vector<int>& getItems() const noexcept { return items; }

    // Whether the description is well formed and carries exactly this type name (case counts).
    static bool isOfType (const juce::String& typeName, const juce::var& description);

private:
    static bool isWellFormed (const juce::var& description);

    bool valid = false;
    juce::String typeName;
    std::vector<int> items;
};

// Rows of the pattern list (type dragtypes::programRows) or of the sample list.
using ProgramListDragItem = ListDragItem;
using SampleListDragItem = ListDragItem;

// Patterns or samples of presets. Each number is a preset code: the index of the preset in the
// preset library shifted left by 10, OR the pattern or sample number inside that preset.
class PresetDataDragItem final : public ListDragItem
{
public:
    using ListDragItem::ListDragItem;

    // The code of an item of a preset; none for a negative index or an item number outside
    // 0 to 1023, which the code cannot carry. An item whose preset is not found is not dragged.
    static std::optional<int> makeCode (int presetIndex, int itemNumber);
    static int presetIndexOfCode (int code) noexcept { return code >> 10; }
    static int itemNumberOfCode (int code) noexcept { return code & 0x3ff; }

    // The largest preset index a code can carry.
    static constexpr int maxPresetIndex = (std::numeric_limits<int>::max() >> 10);
};
} // namespace ui
