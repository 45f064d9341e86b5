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

juce::Point<int> framePosition (juce::Rectangle<int> insideBounds, juce::BorderSize<int> frame)
{
    return insideBounds.getTopLeft() - juce::Point<int> (frame.getLeft(), frame.getTop());
}

juce::Rectangle<int> insideBoundsForFrameAt (juce::Rectangle<int> placed, juce::BorderSize<int> knownFrame)
{
    return placed.translated (knownFrame.getLeft(), knownFrame.getTop());
}

namespace
{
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
    return framePosition (insideBounds, knownFrameOf (window));
}

void placeWindowFrame (juce::Component& window, juce::Rectangle<int> placed)
{
    window.setBounds (insideBoundsForFrameAt (placed, knownFrameOf (window)));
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
