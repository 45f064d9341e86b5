#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// The pictures carried inside the program (resources/images), loaded through the framework's image
// cache. They are drawn by tools/make_images/MakeImages.cpp: after changing it, run the
// librarian_make_images tool with resources/images as its argument.
namespace ui::pictures
{
// The three looks of a picture button or tab. A main tab shows `pressed` while it is pressed or
// is the current tab.
enum class PictureState
{
    normal,
    mouseOver,
    pressed
};

enum class MainTab
{
    patterns,
    samples
};

juce::Image windowIcon();    // 512 x 512, with alpha
juce::Image headerPicture(); // 940 x 85
juce::Image aboutPicture();  // 600 x 400

juce::Image mainTabPicture (MainTab tab, PictureState state); // 182 x 33, with alpha
juce::Image sendButtonPicture (PictureState state);           // 72 x 24, with alpha
juce::Image receiveButtonPicture (PictureState state);        // 72 x 24, with alpha
juce::Image playButtonPicture (PictureState state);           // 60 x 47, with alpha

// The main tab a tab name stands for: "samples" or "patterns", ignoring case.
std::optional<MainTab> mainTabNamed (const juce::String& tabName);

// The look of a main tab: pressed while it is pressed or in front, else mouse-over while the
// mouse is over it, else normal.
PictureState mainTabState (bool isFrontTab, bool isMouseOver, bool isMouseDown);
} // namespace ui::pictures
