#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// A slider that only shows a value: the mouse and the wheel do nothing to it.
class ProgressBarComponent final : public juce::Slider
{
public:
    explicit ProgressBarComponent (const juce::String& componentName) : juce::Slider (componentName) {}

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
};
} // namespace ui
