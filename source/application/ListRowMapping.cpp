/*
 * Maps rows to item numbers through a vector, and back through a map built from that vector.
 */
#include "application/ListRowMapping.h"

void ListRowMapping::setItemsByRow (std::vector<int> itemsByRow)
{
    items = std::move (itemsByRow);
    rows.clear();
    for (std::size_t row = 0; row < items.size(); ++row)
        rows.emplace (items[row], static_cast<int> (row)); // the first row that shows an item wins
}

int ListRowMapping::rowToItem (int row) const
{
    // Rows outside the mapping pass through: with three mapped rows, rowToItem (5) gives 5.
    // itemToRow likewise returns an unmapped item itself.
    return row >= 0 && static_cast<std::size_t> (row) < items.size() ? items[static_cast<std::size_t> (row)] : row;
}

int ListRowMapping::itemToRow (int item) const
{
    const auto found = rows.find (item);
    return found != rows.end() ? found->second : item;
}
