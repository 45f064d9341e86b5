#include "ui/lists/logic/DropOperations.h"

#include <algorithm>

namespace ui
{
void DragInsertOrder::compute (int insertIndex, const std::vector<int>& dragged)
{
    // The entries that stay, and the insert position among them: every dragged entry that stood
    // before the insert position moves it up by one.
    std::vector<int> remaining;
    std::vector<int> stillToFind = dragged;
    int position = insertIndex;
    for (const int entry : order)
    {
        const auto found = std::find (stillToFind.begin(), stillToFind.end(), entry);
        if (found == stillToFind.end())
        {
            remaining.push_back (entry);
            continue;
        }

        stillToFind.erase (found);
        if (static_cast<int> (remaining.size()) < position)
            --position;
    }
    position = std::clamp (position, 0, static_cast<int> (remaining.size()));

    newOrder.assign (remaining.begin(), remaining.begin() + position);
    newOrder.insert (newOrder.end(), dragged.begin(), dragged.end());
    newOrder.insert (newOrder.end(), remaining.begin() + position, remaining.end());

    movedRows.clear();
    for (size_t i = 0; i < dragged.size(); ++i)
        movedRows.push_back (position + static_cast<int> (i));
}

void DragCopyTarget::compute (int startRow, const std::vector<int>& dragged)
{
    targets.clear();
    const int count = static_cast<int> (dragged.size());
    const int blockStart = std::max (0, std::min (startRow, rowCount - count));
    for (int j = 0; j < count && blockStart + j < rowCount; ++j)
        targets.emplace (blockStart + j, dragged[static_cast<size_t> (j)]);
}

void DragCopyPreset::compute (int startRow, const std::vector<int>& codes)
{
    targets.clear();
    const int count = std::min (static_cast<int> (codes.size()), rowCount - startRow);
    for (int j = 0; j < count; ++j)
        targets.emplace (startRow + j, codes[static_cast<size_t> (j)]);
}
} // namespace ui
