#pragma once

// Where a drag hovers over a table list, and how fast the list scrolls under it. Positions are
// pixels in the list box: the header at the top, then the rows' viewport.
namespace ui::draghover
{
struct Geometry
{
    int width = 0;          // of the list box
    int height = 0;         // of the list box
    int headerHeight = 0;   // where the rows' viewport starts
    int rowHeight = 1;
    int numRows = 0;
    int scrollOffset = 0;   // pixels the rows are scrolled up
};

struct Position
{
    // The position between rows (0 to numRows) before which an insert goes; -1 for none.
    int insertIndex = -1;

    // The row under the pointer (0 to numRows - 1); -1 for none, also over the header.
    int hoverRow = -1;

    bool operator== (const Position& other) const noexcept
    {
        return insertIndex == other.insertIndex && hoverRow == other.hoverRow;
    }
};

// Nothing outside the list horizontally. The insert index is the nearest gap between rows,
// clamped to the rows there are; the hovered row is the row under the pointer.
Position positionAt (int x, int y, const Geometry& geometry);

// The auto-scroll step, a signed fraction of the scrollable range per timer tick: negative
// (upwards) over the header and the upper half-row, positive in the lower half-row, growing with
// the square of the distance into the zone.
double autoScrollSpeed (int y, const Geometry& geometry);

// The new scroll offset after one tick: the position as a fraction of the range plus the speed,
// kept within 0 and the range.
int autoScrollOffset (int scrollOffset, int scrollableRange, double speed);

// The row that shows the insert line for an insert index (-1 for none), and whether the line goes
// at its bottom (an insert after the last row) rather than at its top.
struct InsertLine
{
    int row = -1;
    bool atBottom = false;
};
InsertLine insertLineFor (int insertIndex, int numRows);
} // namespace ui::draghover
