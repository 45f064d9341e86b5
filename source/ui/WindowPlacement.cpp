#include "ui/WindowPlacement.h"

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

namespace
{
// The frame the framework knows of for the window: none before the window manager has framed it.
juce::BorderSize<int> knownFrameOf (const juce::Component& window)
{
    if (const auto* peer = window.getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            return *frame;
    return {};
}
} // namespace

juce::Point<int> storedPositionOf (const juce::Component& window, juce::Rectangle<int> insideBounds)
{
    const auto frame = knownFrameOf (window);
    return insideBounds.getTopLeft() - juce::Point<int> (frame.getLeft(), frame.getTop());
}

void placeWindowFrame (juce::Component& window, juce::Rectangle<int> placed)
{
    // The framework moves a framed window by its frame (it takes the position as the inside's);
    // an unframed one is moved as it is, and the window manager frames it there.
    const auto frame = knownFrameOf (window);
    window.setBounds (placed.translated (frame.getLeft(), frame.getTop()));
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
