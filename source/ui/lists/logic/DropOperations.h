#pragma once

#include "application/ListRowMapping.h"

#include <map>
#include <vector>

// What a drop on a list means, row by row. Each is made on the stack for one drop.
namespace ui
{
// Moving dragged entries to an insert position between rows, the rows in between making room.
class DragInsertOrder
{
public:
    // currentOrder: the numbers in row order; not owned, must outlive compute().
    explicit DragInsertOrder (const std::vector<int>& currentOrder) : order (currentOrder) {}
    virtual ~DragInsertOrder() = default;

    // insertIndex: 0 to the row count, the position between rows before which the dragged
    // numbers go; dragged: the numbers in drag order.
    void compute (int insertIndex, const std::vector<int>& dragged);

    // The order after the move.
    const std::vector<int>& getNewOrder() const noexcept { return newOrder; }

    // The rows at which the dragged numbers ended up, in drag order.
    const std::vector<int>& getMovedRows() const noexcept { return movedRows; }

private:
    const std::vector<int>& order;
    std::vector<int> newOrder;
    std::vector<int> movedRows;
};

// Copying dragged rows onto consecutive rows from a start row; the block is moved up so that it
// ends at or before the last row.
class DragCopyTarget
{
public:
    explicit DragCopyTarget (int numRows) : rowCount (numRows) {}
    virtual ~DragCopyTarget() = default;

    void compute (int startRow, const std::vector<int>& dragged);

    // Target row to dragged number, ascending by target.
    const std::map<int, int>& getTargets() const noexcept { return targets; }

private:
    int rowCount;
    std::map<int, int> targets;
};

// Copying items of presets onto consecutive rows from a start row; items that would fall past
// the last row are left out.
class DragCopyPreset
{
public:
    explicit DragCopyPreset (int numRows) : rowCount (numRows) {}
    virtual ~DragCopyPreset() = default;

    void compute (int startRow, const std::vector<int>& codes);

    // Target row to preset code, ascending by row.
    const std::map<int, int>& getTargets() const noexcept { return targets; }

private:
    int rowCount;
    std::map<int, int> targets;
};

// What one drop on a list does, in item numbers for the controller and in rows for the
// selection afterwards. Rows become items through the list's row mapping; dragged numbers are
// item numbers.
struct CopyDrop
{
    std::map<int, int> targetToSource; // target item to dragged item, or to preset code
    std::vector<int> rowsToSelect;
};

struct InsertDrop
{
    std::vector<int> newOrder; // indexed by item number: the item that item receives
    std::vector<int> rowsToSelect;
};

// Own rows dropped with Ctrl on a hovered row.
CopyDrop planCopyDrop (int numRows, int hoverRow, const std::vector<int>& draggedItems, const ListRowMapping& mapping);

// Preset items (codes, already reduced to those found) dropped on a hovered row.
CopyDrop planPresetDrop (int numRows, int hoverRow, const std::vector<int>& codes, const ListRowMapping& mapping);

// Own rows dropped without Ctrl at an insert position.
InsertDrop planInsertDrop (int numRows, int insertIndex, const std::vector<int>& draggedItems, const ListRowMapping& mapping);
} // namespace ui
