/*
 * Dark drawing for the lists' scroll bars, scroll-bar buttons and table header. A scroll bar is
 * drawn as a rounded slot, a shading gradient across it, and a dark rounded thumb. The thumb gets
 * a shaded half and a thin outline. Column headings are highlighted on hover or press, and their
 * bold font shrinks when the name does not fit.
 */
#include "ui/lists/ListLookAndFeel.h"

namespace x58064_ui
{
void ListLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                     bool vertical, int thumbStart, int thumbSize, bool, bool)
{
    g.fillAll (juce::Colour (0xff111111));

    // The slot is inset by 1 px only when both sides exceed 15 px. A bar 12 px thick has no inset.
    const float slotIndent = juce::jmin (width, height) > 15 ? 1.0f : 0.0f;
    const float thumbIndent = slotIndent + 1.0f;
    const auto area = juce::Rectangle<int> (x, y, width, height).toFloat();
    const float thickness = vertical ? (float) width : (float) height;

    juce::Path slot, thumb;
    // The corner radius is half the inset thickness, so the ends are fully round. For a 16 px bar:
    // the inset is 1, so the radius is 7.
    slot.addRoundedRectangle (area.reduced (slotIndent), (thickness - 2.0f * slotIndent) * 0.5f);
    // With no thumb size, the thumb path stays empty, and the later fills and strokes of it draw
    // nothing.
    if (thumbSize > 0)
    {
        const auto thumbArea = vertical ? juce::Rectangle<float> ((float) x, (float) thumbStart, (float) width, (float) thumbSize)
                                        : juce::Rectangle<float> ((float) thumbStart, (float) y, (float) thumbSize, (float) height);
        thumb.addRoundedRectangle (thumbArea.reduced (thumbIndent), (thickness - 2.0f * thumbIndent) * 0.5f);
    }

    // The track colour is taken only when the bar or this look and feel sets one; otherwise a
    // fixed grey is used.
    const bool trackSet = bar.isColourSpecified (juce::ScrollBar::trackColourId) || isColourSpecified (juce::ScrollBar::trackColourId);
    g.setColour (trackSet ? bar.findColour (juce::ScrollBar::trackColourId) : juce::Colour (0xff313131));
    g.fillPath (slot);

    // Shading across the bar.
    const auto across = vertical ? juce::Point<float> ((float) (x + width), (float) y) : juce::Point<float> ((float) x, (float) (y + height));
    // The gradient runs from the bar's origin to its far side (right edge for vertical, bottom for
    // horizontal), darkening toward it.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, area.getX(), area.getY(),
                                             juce::Colour (0x19000000), across.x, across.y, false));
    g.fillPath (slot);

    g.setColour (juce::Colour (0xff111111));
    g.fillPath (thumb);

    // The thumb's right half (lower half when horizontal) is shaded a little.
    const auto thumbBounds = thumb.getBounds();
    const auto half = vertical ? thumbBounds.withTrimmedLeft (thumbBounds.getWidth() * 0.5f)
                               : thumbBounds.withTrimmedTop (thumbBounds.getHeight() * 0.5f);
    g.saveState();
    // Clipping to the half keeps the gradient fill of the whole thumb path from reaching its other
    // half.
    g.reduceClipRegion (half.getSmallestIntegerContainer());
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x10000000), half.getX(), half.getY(), juce::Colours::transparentBlack,
                                             vertical ? half.getRight() : half.getX(), vertical ? half.getY() : half.getBottom(), false));
    g.fillPath (thumb);
    g.restoreState();

    g.setColour (juce::Colour (0x4c000000));
    // A faint 0.4 px outline separates the thumb from the slot.
    g.strokePath (thumb, juce::PathStrokeType (0.4f));
}

void ListLookAndFeel::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar&, int width, int height, int direction,
                                           bool, bool, bool isButtonDown)
{
    const float w = (float) width, h = (float) height;
    juce::Path arrow;
    switch (direction)
    {
        // The arrow's tip points to the direction: 0 up, 1 right, 2 down, anything else left.
        case 0: arrow.addTriangle (w * 0.5f, h * 0.2f, w * 0.1f, h * 0.7f, w * 0.9f, h * 0.7f); break;
        case 1: arrow.addTriangle (w * 0.8f, h * 0.5f, w * 0.3f, h * 0.1f, w * 0.3f, h * 0.9f); break;
        case 2: arrow.addTriangle (w * 0.5f, h * 0.8f, w * 0.1f, h * 0.3f, w * 0.9f, h * 0.3f); break;
        default: arrow.addTriangle (w * 0.2f, h * 0.5f, w * 0.7f, h * 0.1f, w * 0.7f, h * 0.9f); break;
    }

    const juce::Colour fill (0xff333333);
    // A pressed button shows a contrasting shade of the same fill.
    g.setColour (isButtonDown ? fill.contrasting (0.2f) : fill);
    g.fillPath (arrow);
    g.setColour (juce::Colour (0x80888888));
    g.strokePath (arrow, juce::PathStrokeType (0.5f));
}

void ListLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent&)
{
    g.fillAll (juce::Colour (0xff111111));
}

juce::Font ListLookAndFeel::headerFontFor (const juce::String& columnName, int width, int height)
{
    juce::Font font ((float) height * 0.5f, juce::Font::bold);
    // 8 px are left out for 4 px of padding on each side, matching the reduced area used when the
    // heading is drawn.
    const float room = (float) (width - 8);
    const float needed = font.getStringWidthFloat (columnName);
    // A column 8 px wide or less leaves no room, and then the font is not resized.
    if (needed > room && room > 0.0f)
        font.setHeight (juce::jmax (10.0f, std::floor (font.getHeight() * room / needed)));
    return font;
}

void ListLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName,
                                             int, int width, int height, bool isMouseOver, bool isMouseDown, int)
{
    const auto highlight = header.findColour (juce::TableHeaderComponent::highlightColourId);
    // Pressing shows the full highlight; hovering shows it at 0.625 of its alpha.
    if (isMouseDown)
        g.fillAll (highlight);
    else if (isMouseOver)
        g.fillAll (highlight.withMultipliedAlpha (0.625f));

    g.setColour (header.findColour (juce::TableHeaderComponent::textColourId));
    g.setFont (headerFontFor (columnName, width, height));
    // The heading stays on one line; drawFittedText still squeezes it if even the 10 px font is
    // too wide.
    g.drawFittedText (columnName, juce::Rectangle<int> (width, height).reduced (4, 0), juce::Justification::centredLeft, 1);
}
} // namespace x58064_ui
