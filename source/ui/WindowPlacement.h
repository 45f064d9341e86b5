#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ui
{
// Where a window whose position and size were stored opens. A stored position with x or y below
// 0 means "centred": the window is centred in `centreArea` at the stored size. Otherwise it opens
// at the stored position with each side at least `minimumSide`, unless that rectangle overlaps
// none of the connected screens' areas, in which case it is centred as well, so that a window
// last seen on a screen that has gone never opens where nobody can see it.
juce::Rectangle<int> placeStoredWindow (juce::Point<int> storedPosition, juce::Point<int> storedSize, int minimumSide,
                                        const std::vector<juce::Rectangle<int>>& screenAreas,
                                        juce::Rectangle<int> centreArea);

// A window's position is stored as the top left of its frame, the border a window manager adds
// around it (none without a window manager), since that is where a window manager puts a window
// that opens at a position; the framework gives the bounds of the window's inside. So a window
// opens where it was, its frame counted once. For a top-level window on the desktop, with the
// frame its window manager reports:
// - the position to store for the window's inside bounds;
juce::Point<int> storedPositionOf (const juce::Component& window, juce::Rectangle<int> insideBounds);
// - places the window's frame at `placed`'s top left, its inside at `placed`'s size. A window not
//   shown yet has no frame known, and the window manager then puts the frame itself there.
void placeWindowFrame (juce::Component& window, juce::Rectangle<int> placed);

// The connected screens' user areas and the main screen's, from the desktop.
std::vector<juce::Rectangle<int>> connectedScreenAreas();
juce::Rectangle<int> mainScreenArea();
} // namespace ui
