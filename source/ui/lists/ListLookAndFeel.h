#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace x58064_ui
{
// The dark scroll bars and table header of the pattern and sample lists.
class ListLookAndFeel : public juce::LookAndFeel_V3
{
public:
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height, bool vertical,
                        int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    void drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int width, int height, int direction,
                              bool vertical, bool isMouseOver, bool isButtonDown) override;
    void drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header) override;
};

class ProgramListLookAndFeel final : public ListLookAndFeel
{
};

class SampleListLookAndFeel final : public ListLookAndFeel
{
};
} // namespace x58064_ui
