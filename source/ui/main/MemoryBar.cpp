/*
 * Draws the header's memory bar from a MemoryBarLook. show stores the look's fraction, text and
 * colours, then repaints; paint draws them from those fields and the component's colour ids.
 */
#include "ui/main/MemoryBar.h"

namespace ui
{
MemoryBar::MemoryBar()
{
    setName ("memory usage bar");
    // Marking the component opaque is allowed because paint fills its whole bounds first.
    setOpaque (true);
}

void MemoryBar::show (const mainwindow::MemoryBarLook& look)
{
    // Clamped again, so the lozenge never runs past the bar whatever look it is given.
    fraction = juce::jlimit (0.0, 1.0, look.shownProgress);
    text = look.text;
    setColour (juce::ProgressBar::backgroundColourId, look.background);
    setColour (juce::ProgressBar::foregroundColourId, look.foreground);
    repaint();
}

void MemoryBar::paint (juce::Graphics& g)
{
    const auto background = findColour (juce::ProgressBar::backgroundColourId);
    const auto foreground = findColour (juce::ProgressBar::foregroundColourId);
    const auto width = getWidth(), height = getHeight();

    g.fillAll (background);
    // The lozenge is inset by 1 pixel on each side: at fraction 0.5 on a 100-pixel-wide bar it is
    // 49 pixels wide.
    juce::LookAndFeel_V2::drawGlassLozenge (g, 1.0f, 1.0f, static_cast<float> (fraction * (width - 2.0)),
                                            static_cast<float> (height - 2), foreground, 0.5f, 0.0f, true, true, true, true);

    g.setColour (juce::Colour::contrasting (background, foreground));
    g.setFont (static_cast<float> (height) * 0.6f);
    g.drawText (text, 0, 0, width, height, juce::Justification::centred, false);
}
} // namespace ui
