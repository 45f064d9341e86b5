#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace testsupport
{
// The smallest rectangle holding every pixel of `area` for which the test holds; empty when none.
inline juce::Rectangle<int> pixelBounds (const juce::Image& image, const std::function<bool (juce::Colour)>& test,
                                         juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();

    int left = area.getRight(), top = area.getBottom(), right = area.getX() - 1, bottom = area.getY() - 1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }

    return right < left ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
}

// Whether `area` holds any pixel that differs from `background`.
inline bool hasInk (const juce::Image& image, juce::Colour background, juce::Rectangle<int> area = {})
{
    return ! pixelBounds (image, [background] (juce::Colour c) { return c != background; }, area).isEmpty();
}

// The component painted, children included, into an image of its size.
inline juce::Image paintComponent (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}
} // namespace testsupport
