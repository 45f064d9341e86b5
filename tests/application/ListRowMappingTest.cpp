/*
 * Checks that ListRowMapping treats rows and items as the same number until setItemsByRow gives an
 * order; after that, mapped rows and items translate through it and all others pass unchanged.
 */
#include "application/ListRowMapping.h"

#include <gtest/gtest.h>

namespace
{
TEST (ListRowMapping, RowsAndItemsCoincideUntilAMappingIsGiven)
{
    ListRowMapping mapping;
    for (const auto n : { -1, 0, 15, 199, 500 })
    {
        EXPECT_EQ (mapping.rowToItem (n), n);
        EXPECT_EQ (mapping.itemToRow (n), n);
    }

    mapping.setItemsByRow ({ 4, 2, 9 });
    EXPECT_EQ (mapping.rowToItem (0), 4);
    EXPECT_EQ (mapping.rowToItem (2), 9);
    EXPECT_EQ (mapping.rowToItem (3), 3); // beyond the mapped rows
    EXPECT_EQ (mapping.itemToRow (9), 2);
    EXPECT_EQ (mapping.itemToRow (4), 0);
    EXPECT_EQ (mapping.itemToRow (7), 7); // not mapped
}
} // namespace
