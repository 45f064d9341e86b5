#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// A picture button that also draws its button text over the picture, centred, in its own font and
// colour (shortened with an ellipsis when it does not fit). The owner may change both.
class ImageTextButton : public juce::ImageButton
{
public:
    explicit ImageTextButton (const juce::String& name);

    juce::Font font;
    juce::Colour textColour { 0xffffffff };

protected:
    void paintButton (juce::Graphics&, bool isMouseOverButton, bool isButtonDown) override;
};
} // namespace ui
