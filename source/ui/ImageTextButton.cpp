/*
 * Draws the image button's picture and then, in a font taken from the font library, its button
 * text over it.
 */
#include "ui/ImageTextButton.h"

#include "ui/FontLibrary.h"

namespace ui
{
ImageTextButton::ImageTextButton (const juce::String& name)
    : juce::ImageButton (name),
      font (FontLibrary::getInstance()->getFont ("ImageTextButton"))
{
}

void ImageTextButton::paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    // The picture goes first, so the text drawn next lies on top of it.
    juce::ImageButton::paintButton (g, isMouseOverButton, isButtonDown);

    g.setFont (font);
    g.setColour (textColour);
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, true);
}
} // namespace ui
