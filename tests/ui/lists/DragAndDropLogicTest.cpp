// The computations behind a list's drags and drops: where a drag hovers, how fast the list
// scrolls, what a drop does row by row, and how drag items are packed.
#include "ui/lists/logic/DragHover.h"
#include "ui/lists/logic/DragItems.h"
#include "ui/lists/logic/DropOperations.h"

#include <gtest/gtest.h>

#include <numeric>

namespace
{
using namespace ui;

// Builds the order 0, 1, …, count - 1, used both as the current order and as the base the expected
// prefixes are laid over.
std::vector<int> rowsUpTo (int count)
{
    std::vector<int> rows (static_cast<size_t> (count));
    std::iota (rows.begin(), rows.end(), 0);
    return rows;
}

//==============================================================================
struct InsertCase
{
    const char* what;
    int numRows;
    std::vector<int> dragged;
    int insertIndex;
    std::vector<int> expectedOrder; // only the first entries that differ from 0, 1, 2, ...
    std::vector<int> expectedMovedRows;
};

// The insert index is a gap before that row in the old order, and the dragged rows go into it
// together. For (1, 3) to 4: rows 0, 2 and 4 stay, the gap before 4 takes 1 and 3, giving 0, 2, 1,
// 3, 4, with the moved rows now at 2 and 3.
TEST (DragInsertOrder, MovesTheDraggedRowsToTheInsertPosition)
{
    // Dropping into a gap that touches the dragged rows, or dragging every row, leaves the order
    // unchanged.
    const InsertCase cases[] = {
        { "(1, 3) to index 4", 5, { 1, 3 }, 4, { 0, 2, 1, 3, 4 }, { 2, 3 } },
        { "(3, 4) to index 1", 5, { 3, 4 }, 1, { 0, 3, 4, 1, 2 }, { 1, 2 } },
        { "rows 2 and 3 to index 6 of 16", 16, { 2, 3 }, 6, { 0, 1, 4, 5, 2, 3 }, { 4, 5 } },
        { "rows 2 and 3 onto their own place", 16, { 2, 3 }, 3, { 0, 1, 2, 3 }, { 2, 3 } },
        { "rows 2 and 3 just before themselves", 16, { 2, 3 }, 2, { 0, 1, 2, 3 }, { 2, 3 } },
        { "row 0 to the end", 4, { 0 }, 4, { 1, 2, 3, 0 }, { 3 } },
        { "the last row to the top", 4, { 3 }, 0, { 3, 0, 1, 2 }, { 0 } },
        { "every row", 3, { 0, 1, 2 }, 1, { 0, 1, 2 }, { 0, 1, 2 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto current = rowsUpTo (c.numRows);
        DragInsertOrder order (current);
        order.compute (c.insertIndex, c.dragged);

        // Only the prefix of the expected order is listed, so it is copied over the identity
        // order.
        auto expected = rowsUpTo (c.numRows);
        std::copy (c.expectedOrder.begin(), c.expectedOrder.end(), expected.begin());
        EXPECT_EQ (order.getNewOrder(), expected);
        EXPECT_EQ (order.getMovedRows(), c.expectedMovedRows);
    }
}

// Targets are consecutive rows from the drop row, shifted back so the last lands on row 15 at
// most: three rows dropped on 14 go to 13, 14 and 15. The map runs from target row to source.
TEST (DragCopyTarget, CopiesOntoConsecutiveRowsEndingAtTheLastRowAtMost)
{
    struct Case
    {
        const char* what;
        int startRow;
        std::vector<int> dragged;
        std::map<int, int> expected;
    };
    const Case cases[] = {
        { "rows 2, 3, 4 Ctrl-dropped on row 14", 14, { 2, 3, 4 }, { { 13, 2 }, { 14, 3 }, { 15, 4 } } },
        { "rows 2, 3, 4 on row 0", 0, { 2, 3, 4 }, { { 0, 2 }, { 1, 3 }, { 2, 4 } } },
        { "a row onto itself", 5, { 5 }, { { 5, 5 } } },
        { "one row on the last row", 15, { 0 }, { { 15, 0 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DragCopyTarget targets (16);
        targets.compute (c.startRow, c.dragged);
        EXPECT_EQ (targets.getTargets(), c.expected);
    }
}

// Unlike a copy, a preset drop does not shift back, so items past the last row are left out.
TEST (DragCopyPreset, LeavesOutItemsPastTheLastRow)
{
    DragCopyPreset targets (16);
    targets.compute (13, { 100, 101, 102, 103, 104 });
    EXPECT_EQ (targets.getTargets(), (std::map<int, int> { { 13, 100 }, { 14, 101 }, { 15, 102 } }));

    // A second compute replaces the earlier targets rather than adding to them.
    targets.compute (0, { 7 });
    EXPECT_EQ (targets.getTargets(), (std::map<int, int> { { 0, 7 } }));
}

//==============================================================================
// Rows 0 and 2 swapped: row 0 shows item 2 and row 2 item 0.
ListRowMapping swappedMapping()
{
    // For each row, the item that row shows.
    ListRowMapping mapping;
    mapping.setItemsByRow ({ 2, 1, 0 });
    return mapping;
}

TEST (DropPlans, WorkedExamplesWithRowsAsItems)
{
    // A default mapping shows item n on row n, so rows and items coincide here.
    const ListRowMapping identity;

    const auto preset = planPresetDrop (16, 13, { 100, 101, 102, 103, 104 }, identity);
    EXPECT_EQ (preset.targetToSource, (std::map<int, int> { { 13, 100 }, { 14, 101 }, { 15, 102 } }));
    EXPECT_EQ (preset.rowsToSelect, (std::vector<int> { 13, 14, 15 }));

    const auto copy = planCopyDrop (16, 14, { 2, 3, 4 }, identity);
    EXPECT_EQ (copy.targetToSource, (std::map<int, int> { { 13, 2 }, { 14, 3 }, { 15, 4 } }));
    EXPECT_EQ (copy.rowsToSelect, (std::vector<int> { 13, 14, 15 }));

    // rowsToSelect are the rows the dragged entries occupy after the move.
    const auto insert = planInsertDrop (16, 6, { 2, 3 }, identity);
    EXPECT_EQ (insert.newOrder, (std::vector<int> { 0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }));
    EXPECT_EQ (insert.rowsToSelect, (std::vector<int> { 4, 5 }));
}

TEST (DropPlans, RowsBecomeItemsOnceThroughTheMapping)
{
    const auto mapping = swappedMapping();

    // Item 2 (row 0) Ctrl-dropped on row 0 (item 2) and on row 2 (item 0).
    EXPECT_EQ (planCopyDrop (5, 0, { 2 }, mapping).targetToSource, (std::map<int, int> { { 2, 2 } }));
    // Dragged entries are already items, and only the target row goes through the mapping: row 2
    // becomes item 0.
    EXPECT_EQ (planCopyDrop (5, 2, { 2 }, mapping).targetToSource, (std::map<int, int> { { 0, 2 } }));
    // The preset source 7 passes unchanged, while target row 2 becomes item 0.
    EXPECT_EQ (planPresetDrop (5, 2, { 7 }, mapping).targetToSource, (std::map<int, int> { { 0, 7 } }));

    // Item 0 (row 2) to the gap above row 4: the rows then show items 2, 1, 3, 0, 4.
    const auto insert = planInsertDrop (5, 4, { 0 }, mapping);
    // newOrder is over item places, not rows: place 0 takes item 3 and place 3 takes item 0. Read
    // through the same swapped mapping, rows 0 to 4 show 2, 1, 3, 0, 4, with item 0 on row 3.
    EXPECT_EQ (insert.newOrder, (std::vector<int> { 3, 1, 2, 0, 4 }));
    EXPECT_EQ (insert.rowsToSelect, (std::vector<int> { 3 }));

    // Dropped on its own place: nothing moves.
    EXPECT_EQ (planInsertDrop (5, 2, { 0 }, mapping).newOrder, (std::vector<int> { 0, 1, 2, 3, 4 }));
}

//==============================================================================
TEST (ListDragItem, TravelsAsTypeNameAndNumbers)
{
    // The description is a two-element array: the type name, then an array of the item numbers.
    ListDragItem sent (dragtypes::sampleRows);
    sent.addItem (3);
    sent.addItem (199);

    const auto description = sent.toVar();
    ASSERT_TRUE (description.isArray());
    ASSERT_EQ (description.size(), 2);
    EXPECT_EQ (description[0].toString(), "SampleListDragItem");
    EXPECT_EQ (description[1].size(), 2);

    const ListDragItem received (description);
    EXPECT_TRUE (received.isValid());
    EXPECT_EQ (received.getTypeName(), "SampleListDragItem");
    EXPECT_EQ (received.getItems(), (std::vector<int> { 3, 199 }));

    EXPECT_TRUE (ListDragItem::isOfType ("SampleListDragItem", description));
    EXPECT_FALSE (ListDragItem::isOfType ("samplelistdragitem", description)); // case counts
    EXPECT_FALSE (ListDragItem::isOfType ("ProgramListDragItem", description));
}

TEST (ListDragItem, RefusesDescriptionsThatAreNotWellFormed)
{
    juce::Array<juce::var> oneElement { juce::var ("SampleListDragItem") };
    juce::Array<juce::var> numberFirst { juce::var (1), juce::var (juce::Array<juce::var>()) };
    juce::Array<juce::var> noArraySecond { juce::var ("SampleListDragItem"), juce::var (3) };
    juce::Array<juce::var> extraElements { juce::var ("SampleListDragItem"), juce::var (juce::Array<juce::var> { 4 }), juce::var ("more") };

    // None of these has a name followed by an array, so each yields an invalid item with no name
    // and no items.
    for (const auto& description : { juce::var(), juce::var ("SampleListDragItem"), juce::var (oneElement),
                                     juce::var (numberFirst), juce::var (noArraySecond) })
    {
        const ListDragItem item (description);
        EXPECT_FALSE (item.isValid());
        EXPECT_TRUE (item.getTypeName().isEmpty());
        EXPECT_TRUE (item.getItems().empty());
        EXPECT_FALSE (ListDragItem::isOfType ("SampleListDragItem", description));
    }

    // Elements after the second are ignored. The extra parentheses stop the declaration from being
    // read as a function.
    const ListDragItem extra ((juce::var (extraElements)));
    EXPECT_TRUE (extra.isValid());
    EXPECT_EQ (extra.getItems(), (std::vector<int> { 4 }));
}

TEST (PresetDataDragItem, CodesKeepThePresetIndexWhole)
{
    struct Case
    {
        int presetIndex, itemNumber;
        std::optional<int> code;
    };
    // A code is the preset index times 1024 plus the item number, so item numbers must lie in
    // 0…1023 and indices must not be negative. For example, 63 × 1024 + 15 = 64527.
    const Case cases[] = {
        { 0, 0, 0 },
        { 0, 199, 199 },
        { 1, 3, 1027 },
        { 63, 15, 64527 },
        { 64, 0, 65536 },    // past 16 bits: not cut to preset 0
        { 255, 7, 261127 },  // a real preset 255, not "not found"
        { -1, 0, std::nullopt },
        { 0, -1, std::nullopt },
        { 0, 1024, std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.presetIndex) + ", " + juce::String (c.itemNumber));
        const auto code = PresetDataDragItem::makeCode (c.presetIndex, c.itemNumber);
        EXPECT_EQ (code, c.code);
        if (code.has_value())
        {
            EXPECT_EQ (PresetDataDragItem::presetIndexOfCode (*code), c.presetIndex);
            EXPECT_EQ (PresetDataDragItem::itemNumberOfCode (*code), c.itemNumber);
        }
    }
}

//==============================================================================
// A list box 400 x 300 with a 28-pixel header and 25-pixel rows.
draghover::Geometry listGeometry (int numRows, int scrollOffset = 0)
{
    // Fields run width, height, header height, row height, row count and scroll offset in pixels.
    return { 400, 300, 28, 25, numRows, scrollOffset };
}

TEST (DragHover, InsertIndexAndHoveredRowFollowThePointer)
{
    struct Case
    {
        const char* what;
        int x, y, numRows, scrollOffset;
        draghover::Position expected;
    };
    // Row positions count from below the header plus the scroll offset. The upper half of a row
    // inserts before it, the lower half before the next row, and an x outside 0…399 gives -1 for
    // both. Over a header scrolled by 250, 10 - 28 + 250 = 232 pixels falls in row 9, with no
    // hovered row.
    const Case cases[] = {
        { "upper half of row 0", 10, 28 + 5, 16, 0, { 0, 0 } },
        { "lower half of row 0", 10, 28 + 20, 16, 0, { 1, 0 } },
        { "upper half of row 3", 10, 28 + 75 + 12, 16, 0, { 3, 3 } },
        { "x at the width", 400, 28 + 5, 16, 0, { -1, -1 } },
        { "x just inside the right edge", 399, 28 + 5, 16, 0, { 0, 0 } },
        { "negative x", -1, 28 + 5, 16, 0, { -1, -1 } },
        { "over the header", 10, 10, 16, 0, { 0, -1 } },
        { "over the header, one pixel above the rows", 10, 27, 16, 0, { 0, -1 } },
        { "over the header of a scrolled list", 10, 10, 200, 250, { 9, -1 } },
        { "lower half of the last row", 10, 28 + 3 * 25 + 20, 4, 0, { 4, 3 } },
        { "below the last row", 10, 28 + 5 * 25, 4, 0, { 4, -1 } },
        { "scrolled by ten rows", 10, 28 + 5, 200, 250, { 10, 10 } },
        { "a list with no rows", 10, 28 + 5, 0, 0, { 0, -1 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto position = draghover::positionAt (c.x, c.y, listGeometry (c.numRows, c.scrollOffset));
        EXPECT_EQ (position.insertIndex, c.expected.insertIndex);
        EXPECT_EQ (position.hoverRow, c.expected.hoverRow);
    }
}

TEST (DragHover, ScrollSpeedGrowsWithTheSquareOfTheDepthIntoTheEdgeZones)
{
    // Header 28, half a row 12, list 300 high.
    struct Case
    {
        int y;
        double speed;
    };
    // The speed is d squared over 3600, negative at the top, where the list scrolls up.
    const Case cases[] = {
        { 0, -144.0 / 3600 },   // over the header: as deep as the whole half row
        { 27, -144.0 / 3600 },
        { 28, -144.0 / 3600 },  // first pixel of the rows: d = 12
        { 35, -25.0 / 3600 },   // d = 5
        { 39, -1.0 / 3600 },    // d = 1
        { 40, 0.0 },            // the quiet middle
        { 150, 0.0 },
        { 288, 0.0 },           // L - half
        { 289, 4.0 / 3600 },    // d = 2
        { 299, 144.0 / 3600 },  // d = 12
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.y);
        EXPECT_DOUBLE_EQ (draghover::autoScrollSpeed (c.y, listGeometry (200)), c.speed);
    }
}

TEST (DragHover, ScrollStepStaysWithinTheRange)
{
    // The offset stays within 0 and the maximum: from 500 with maximum 1000, a speed of 0.04 gives
    // 540 and -0.04 gives 460.
    EXPECT_EQ (draghover::autoScrollOffset (0, 1000, -0.04), 0);       // at the top, upwards
    EXPECT_EQ (draghover::autoScrollOffset (1000, 1000, 0.04), 1000);  // at the end, downwards
    EXPECT_EQ (draghover::autoScrollOffset (500, 1000, 0.04), 540);
    EXPECT_EQ (draghover::autoScrollOffset (500, 1000, -0.04), 460);
    EXPECT_EQ (draghover::autoScrollOffset (0, 0, 0.04), 0);           // nothing to scroll
}

TEST (DragHover, InsertLineMarksTheRowBeforeWhichTheInsertGoes)
{
    // An index of -1 marks no row. An index below the count puts the line at the top of that row;
    // the count itself, an append, puts it at the bottom of the last row.
    EXPECT_EQ (draghover::insertLineFor (-1, 16).row, -1);
    EXPECT_EQ (draghover::insertLineFor (0, 16).row, 0);
    EXPECT_FALSE (draghover::insertLineFor (0, 16).atBottom);
    EXPECT_EQ (draghover::insertLineFor (15, 16).row, 15);
    EXPECT_FALSE (draghover::insertLineFor (15, 16).atBottom);
    EXPECT_EQ (draghover::insertLineFor (16, 16).row, 15); // append: the bottom of the last row
    EXPECT_TRUE (draghover::insertLineFor (16, 16).atBottom);
}
} // namespace
