#pragma once

#include "ui/main/MainWindowLogic.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// The header's memory bar: the part of the instrument's memory the samples take, drawn as the
// framework's bar draws a fraction, with the look's text over it. Unlike the framework's progress
// bar it draws a full memory (1.0) as a full bar, not as a moving "busy" stripe, and it has no
// timer: it repaints only when it is shown a new look. Colours: juce::ProgressBar's colour ids.
// Message thread only.
class MemoryBar final : public juce::Component
{
public:
    MemoryBar();

    void show (const mainwindow::MemoryBarLook& look);

    double getShownFraction() const noexcept { return fraction; }
    const juce::String& getText() const noexcept { return text; }

    void paint (juce::Graphics& g) override;

private:
    double fraction = 0.0;
    juce::String text { "0%" };
};
} // namespace ui
