#pragma once

#include <juce_graphics/juce_graphics.h>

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

// The connected screens' user areas and the main screen's, from the desktop.
std::vector<juce::Rectangle<int>> connectedScreenAreas();
juce::Rectangle<int> mainScreenArea();
} // namespace ui
