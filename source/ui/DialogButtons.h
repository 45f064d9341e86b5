#pragma once

#include "ui/DefaultLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// The dialogs' text buttons: square corners on all four edges, translucent grey, white text.
inline void styleDialogButton (juce::TextButton& button)
{
    button.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight | juce::Button::ConnectedOnTop
                              | juce::Button::ConnectedOnBottom);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (0x49666666));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x69999999));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffffffff));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
}

// The labels of the dialogs: plain font of height 15, which they keep under the application's
// look-and-feel, left-aligned and centred vertically, not editable; their in-place editor (never
// shown) black on transparent.
inline void styleDialogLabel (juce::Label& label)
{
    label.setFont (juce::Font (15.0f, juce::Font::plain).withTypefaceStyle ("Regular"));
    x58064_ui::DefaultLookAndFeel::keepOwnFont (label);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setEditable (false, false, false);
    label.setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
}

// For destructors of dialogs that own the look-and-feel of their children: the children let go of
// it before it is destroyed, and so does a pop-up menu a child opened with it (a text field's menu),
// which closes with the dialog. The dialog is modal: any menu still open is its own.
inline void releaseChildrenLookAndFeel (juce::Component& dialog)
{
    juce::PopupMenu::dismissAllActiveMenus();

    for (auto* child : dialog.getChildren())
        child->setLookAndFeel (nullptr);
}
} // namespace ui
