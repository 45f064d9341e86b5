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
// opens where it was, its frame counted once.
juce::Point<int> framePosition (juce::Rectangle<int> insideBounds, juce::BorderSize<int> frame);

// The inside bounds that put a window's frame at `placed`'s top left, with `placed`'s size, given
// the frame the framework knows of when it places the window. A window that has not been shown yet
// has none known, and the window manager then puts the frame itself where the window is placed.
juce::Rectangle<int> insideBoundsForFrameAt (juce::Rectangle<int> placed, juce::BorderSize<int> knownFrame);

// The same for a top-level window on the desktop, with the frame its window manager reports.
juce::Point<int> storedPositionOf (const juce::Component& window, juce::Rectangle<int> insideBounds);
void placeWindowFrame (juce::Component& window, juce::Rectangle<int> placed);

// The connected screens' user areas and the main screen's, from the desktop.
std::vector<juce::Rectangle<int>> connectedScreenAreas();
juce::Rectangle<int> mainScreenArea();
} // namespace ui
