/*
 * Turns a drop on a list into item numbers for the controller and rows to select afterwards. The
 * helper classes work on row positions only: DragInsertOrder rebuilds the order for a move, while
 * DragCopyTarget and DragCopyPreset place a block of copies on consecutive rows. The plan
 * functions build these classes from the list's row count and then translate rows to items through
 * the ListRowMapping.
 */
#include "ui/lists/logic/DropOperations.h"

#include <algorithm>
#include <numeric>

namespace ui
{
void DragInsertOrder::compute (int insertIndex, const std::vector<int>& dragged)
{
    // The entries that stay, and the insert position among them: every dragged entry that stood
    // before the insert position moves it up by one.
    std::vector<int> remaining;
    // A copy, so that each dragged number is matched once and can be removed as it is found.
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
        // Only dragged entries met before the insert position shift it. Example: order 0 to 4,
        // insertIndex 4, dragged {1}: entry 1 is found while remaining holds one entry, so
        // position drops to 3, remaining is {0,2,3,4}, newOrder is {0,2,3,1,4} and movedRows is
        // {3}.
        if (static_cast<int> (remaining.size()) < position)
            --position;
    }
    // Keeps the split points inside remaining for an insert index outside 0 to its size.
    position = std::clamp (position, 0, static_cast<int> (remaining.size()));

    newOrder.assign (remaining.begin(), remaining.begin() + position);
    newOrder.insert (newOrder.end(), dragged.begin(), dragged.end());
    newOrder.insert (newOrder.end(), remaining.begin() + position, remaining.end());

    movedRows.clear();
    // The dragged numbers sit together in newOrder, so their rows run consecutively from the
    // insert position.
    for (size_t i = 0; i < dragged.size(); ++i)
        movedRows.push_back (position + static_cast<int> (i));
}

void DragCopyTarget::compute (int startRow, const std::vector<int>& dragged)
{
    targets.clear();
    const int count = static_cast<int> (dragged.size());
    // The block is pulled up so it ends on the last row, and never starts above row 0. Example: 16
    // rows, 3 dragged, start row 15 gives blockStart min(15, 13) = 13, so targets 13, 14 and 15.
    const int blockStart = std::max (0, std::min (startRow, rowCount - count));
    // The row bound stops the loop when more numbers are dragged than there are rows.
    for (int j = 0; j < count && blockStart + j < rowCount; ++j)
        targets.emplace (blockStart + j, dragged[static_cast<size_t> (j)]);
}

void DragCopyPreset::compute (int startRow, const std::vector<int>& codes)
{
    targets.clear();
    // Copies that would fall past the last row are dropped rather than the block being moved up.
    const int count = std::min (static_cast<int> (codes.size()), rowCount - startRow);
    for (int j = 0; j < count; ++j)
        targets.emplace (startRow + j, codes[static_cast<size_t> (j)]);
}

namespace
{
CopyDrop toItems (const std::map<int, int>& rowTargets, const ListRowMapping& mapping)
{
    CopyDrop drop;
    for (const auto& [row, source] : rowTargets)
    {
        // emplace keeps the first entry when two rows map to the same item.
        drop.targetToSource.emplace (mapping.rowToItem (row), source);
        // The map iterates in ascending row order, so the rows to select come out sorted.
        drop.rowsToSelect.push_back (row);
    }
    return drop;
}
} // namespace

CopyDrop planCopyDrop (int numRows, int hoverRow, const std::vector<int>& draggedItems, const ListRowMapping& mapping)
{
    DragCopyTarget targets (numRows);
    targets.compute (hoverRow, draggedItems);
    return toItems (targets.getTargets(), mapping);
}

CopyDrop planPresetDrop (int numRows, int hoverRow, const std::vector<int>& codes, const ListRowMapping& mapping)
{
    DragCopyPreset targets (numRows);
    targets.compute (hoverRow, codes);
    return toItems (targets.getTargets(), mapping);
}

InsertDrop planInsertDrop (int numRows, int insertIndex, const std::vector<int>& draggedItems, const ListRowMapping& mapping)
{
    // The identity order of row positions; a negative row count gives an empty list.
    std::vector<int> rows (static_cast<size_t> (std::max (0, numRows)));
    std::iota (rows.begin(), rows.end(), 0);
    std::vector<int> draggedRows;
    for (const int item : draggedItems)
        draggedRows.push_back (mapping.itemToRow (item));

    // order keeps a reference to rows, which stays alive until the end of this function.
    DragInsertOrder order (rows);
    order.compute (insertIndex, draggedRows);

    // The item that row i shows receives the item that the row now at position i showed.
    InsertDrop drop { rows, order.getMovedRows() };
    const auto& newRows = order.getNewOrder();
    for (size_t row = 0; row < newRows.size(); ++row)
        if (const int target = mapping.rowToItem (static_cast<int> (row)); target >= 0 && target < numRows)
            drop.newOrder[static_cast<size_t> (target)] = mapping.rowToItem (newRows[row]);
    return drop;
}
} // namespace ui
