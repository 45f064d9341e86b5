/*
 * Behaviour that both list views share. It paints the row background and reuses or creates the
 * cell labels, setting each to the list font. It paints plain cell text, and it relays each cell
 * label's presses, releases and drags, with the label's item number, to every registered view
 * listener.
 */
#include "ui/lists/ListView.h"

#include "ui/FontLibrary.h"

namespace ui
{
namespace
{
const juce::Colour rowShade (0x44aaaaaa);
} // namespace

void ListView::paintRowBackground (juce::Graphics& g, int, int width, int height, bool selected)
{
    g.setColour (rowShade);
    // The same translucent shade fills a selected row or draws a 1 px line at the bottom of the
    // others.
    if (selected)
        g.fillAll();
    else
        g.fillRect (0, height - 1, width, 1);
}

ListCellLabel* ListView::labelFor (juce::Component* existing)
{
    // Only a ListCellLabel is reused; a null or other component leads to a new label.
    auto* label = dynamic_cast<ListCellLabel*> (existing);
    if (label == nullptr)
    {
        // The table deletes a component it does not get back.
        label = new ListCellLabel (*this);
    }
    // The font is set on every refresh, for reused labels as well as new ones.
    label->setFont (FontLibrary::getInstance()->getFont ("ProgramListName"));
    return label;
}

void ListView::drawCellText (juce::Graphics& g, const juce::String& text, const char* fontKey, int left, int width,
                             int height, bool selected)
{
    // An empty text draws nothing and leaves the graphics colour and font unchanged.
    if (text.isEmpty())
        return;
    g.setColour (juce::Colour (selected ? 0xffd3d3d3 : 0xff808080));
    g.setFont (FontLibrary::getInstance()->getFont (fontKey));
    // The text spans from left to the cell's right edge. For example, with left 4 and width 100,
    // the text gets 96 px and is not ellipsised.
    g.drawText (text, left, 0, width - left, height, juce::Justification::centredLeft, false);
}

void ListView::cellMouseDown (int itemNumber, const juce::MouseEvent& event)
{
    callListeners ([&] (ListViewListener& listener) { listener.itemMouseDown (itemNumber, event); });
}

void ListView::cellMouseUp (int itemNumber, const juce::MouseEvent& event)
{
    callListeners ([&] (ListViewListener& listener) { listener.itemMouseUp (itemNumber, event); });
}

void ListView::cellMouseDrag (int itemNumber, const juce::MouseEvent& event)
{
    callListeners ([&] (ListViewListener& listener) { listener.itemMouseDrag (itemNumber, event); });
}
} // namespace ui
