/*
 * Pure geometry for a drag over a list. It finds which row the pointer is over and where a drop
 * would insert, how fast to scroll near the edges, the next scroll offset for that speed, and
 * where to draw the insert line. No state is kept between calls.
 */
#include "ui/lists/logic/DragHover.h"

#include <algorithm>
#include <cmath>

namespace ui::draghover
{
Position positionAt (int x, int y, const Geometry& geometry)
{
    // Outside the width, or with no row height, the default Position is returned.
    if (x < 0 || x >= geometry.width || geometry.rowHeight <= 0)
        return {};

    const int h = geometry.rowHeight;
    // Converts view y into a y measured from the top of the first row.
    const int rowsY = geometry.scrollOffset - geometry.headerHeight + y; // pointer within the rows

    Position position;
    // Rounds to the nearest row boundary. With h = 20, rowsY 29 gives (10 + 29) / 20 = 1 and 31
    // gives 2. The result is clamped to 0 to numRows.
    position.insertIndex = std::clamp ((h / 2 + rowsY) / h, 0, geometry.numRows);

    // Over the header no row is hovered (the rows' top may be scrolled away under it).
    if (y >= geometry.headerHeight && rowsY >= 0)
    {
        const int row = rowsY / h;
        // Below the last row nothing is hovered (-1).
        position.hoverRow = row < geometry.numRows ? row : -1;
    }
    return position;
}

double autoScrollSpeed (int y, const Geometry& geometry)
{
    const int header = geometry.headerHeight;
    const int half = geometry.rowHeight / 2;
    // Speed grows with the square of the distance: 30 pixels give 900 / 3600 = 0.25.
    const auto squared = [] (int d) { return static_cast<double> (d * d) / 3600.0; };

    // Over the header the upward speed stays at its highest value, that of half a row.
    if (y < header)
        return -squared (half);
    if (y < header + half)
        return -squared (half + header - y);
    if (y <= geometry.height - half)
        return 0.0;
    // The bottom half-row mirrors the top. Example: height 200, half 10, y 195 gives 6 pixels, 36
    // / 3600 = 0.01.
    return squared (y + half - geometry.height + 1);
}

int autoScrollOffset (int scrollOffset, int scrollableRange, double speed)
{
    if (scrollableRange <= 0)
        return 0;

    const double position = static_cast<double> (scrollOffset) / scrollableRange;
    // Speed is a fraction of the range. Offset 100 of 400 is 0.25; adding 0.25 gives 0.5 x 400 =
    // 200.
    const auto offset = static_cast<int> (std::lround ((position + speed) * scrollableRange));
    return std::clamp (offset, 0, scrollableRange);
}

InsertLine insertLineFor (int insertIndex, int numRows)
{
    if (insertIndex < 0 || numRows <= 0)
        return {};
    // An index at or past the end maps to the last row with the flag set; any earlier index maps
    // to its own row.
    if (insertIndex >= numRows)
        return { numRows - 1, true };
    return { insertIndex, false };
}
} // namespace ui::draghover
