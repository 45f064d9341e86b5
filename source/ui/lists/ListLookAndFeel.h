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

    // The framework's column heading, with the font made smaller where the text would not fit.
    void drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown, int columnFlags) override;

    // The heading font: bold, half the header height, down to 10 pixels where the text needs
    // more than the column width less 4 pixels on each side.
    static juce::Font headerFontFor (const juce::String& columnName, int width, int height);
};

class ProgramListLookAndFeel final : public ListLookAndFeel
{
};

class SampleListLookAndFeel final : public ListLookAndFeel
{
};
} // namespace x58064_ui
