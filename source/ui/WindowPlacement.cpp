#include "ui/WindowPlacement.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace ui
{
juce::Rectangle<int> placeStoredWindow (juce::Point<int> storedPosition, juce::Point<int> storedSize, int minimumSide,
                                        const std::vector<juce::Rectangle<int>>& screenAreas,
                                        juce::Rectangle<int> centreArea)
{
    const auto centred = [&] (int width, int height) { return centreArea.withSizeKeepingCentre (width, height); };

    if (storedPosition.x < 0 || storedPosition.y < 0)
        return centred (storedSize.x, storedSize.y);

    const juce::Rectangle<int> stored { storedPosition.x, storedPosition.y,
                                        std::max (storedSize.x, minimumSide), std::max (storedSize.y, minimumSide) };
    const bool visible = std::any_of (screenAreas.begin(), screenAreas.end(),
                                      [&] (const juce::Rectangle<int>& screen) { return screen.intersects (stored); });
    return visible ? stored : centred (stored.getWidth(), stored.getHeight());
}

std::vector<juce::Rectangle<int>> connectedScreenAreas()
{
    std::vector<juce::Rectangle<int>> areas;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        areas.push_back (display.userArea);
    return areas;
}

juce::Rectangle<int> mainScreenArea()
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;
    return {};
}
} // namespace ui
