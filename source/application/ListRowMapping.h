#pragma once

#include <cstddef>
#include <map>
#include <vector>

// Translates between the rows of a list and the numbers of the items they show. Until a mapping
// is given, rows and item numbers coincide.
class ListRowMapping
{
public:
    // Row r shows itemsByRow[r].
    void setItemsByRow (std::vector<int> itemsByRow);

    int rowToItem (int row) const;
    int itemToRow (int item) const;

private:
    std::vector<int> items;
    std::map<int, int> rows;
};
