/*
 * Reads and writes the packet a drag carries: a type name and a list of numbers, stored in a
 * variant as a two-element array. An outgoing item is built valid and filled with addItem before
 * toVar packs it; an incoming description is checked with isWellFormed and unpacked only when it
 * passes. Preset codes pack a preset index and an item number into one int.
 */
#include "ui/lists/logic/DragItems.h"

namespace ui
{
ListDragItem::ListDragItem (const juce::String& name) : valid (true), typeName (name) {}

ListDragItem::ListDragItem (const juce::var& description)
{
    if (! isWellFormed (description))
        return;

    typeName = description[0].toString();
    // Each element is converted with the variant's int conversion; elements past the second are
    // ignored.
    for (const auto& number : *description[1].getArray())
        items.push_back (static_cast<int> (number));
    valid = true;
}

juce::var ListDragItem::toVar() const
{
    juce::Array<juce::var> numbers;
    for (const int number : items)
        numbers.add (number);

    juce::Array<juce::var> description;
    description.add (typeName);
    description.add (numbers);
    return description;
}

bool ListDragItem::isOfType (const juce::String& name, const juce::var& description)
{
    return isWellFormed (description) && description[0].toString() == name;
}

bool ListDragItem::isWellFormed (const juce::var& description)
{
    return description.isArray() && description.size() > 1 && description[0].isString() && description[1].isArray();
}

std::optional<int> PresetDataDragItem::makeCode (int presetIndex, int itemNumber)
{
    // 0x3ff is 1023, the largest item number that fits in the low 10 bits; the upper limit keeps
    // the shift from overflowing.
    if (presetIndex < 0 || presetIndex > maxPresetIndex || itemNumber < 0 || itemNumber > 0x3ff)
        return std::nullopt;
    // Example: preset 3, item 5 gives (3 << 10) | 5 = 3077, which presetIndexOfCode and
    // itemNumberOfCode split back into 3 and 5.
    return (presetIndex << 10) | itemNumber;
}
} // namespace ui
