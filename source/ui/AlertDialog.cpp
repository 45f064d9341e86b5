/*
 * Lays out a read-only message and up to three buttons for the three alert kinds, and turns the
 * button that closed the dialog into a result: the first gives 1, the second 2 and the third 0.
 * The dialog's height follows the height of the message text. run builds the content under the
 * modal-dialog scope and returns runModal's result. The show functions narrow that result for each
 * kind.
 */
#include "ui/AlertDialog.h"

#include "application/CQLXResource.h"
#include "ui/DialogButtons.h"
#include "ui/DialogRunner.h"
#include "ui/ModalDialogState.h"

namespace
{
constexpr int editorLeft = 16, editorTop = 16, editorWidth = 384, editorHeight = 56;
// With these values the editor's right edge is 400, the point the right-hand buttons align to in
// resized.
constexpr int editorRight = editorLeft + editorWidth;
constexpr int buttonWidth = 88, buttonHeight = 24;
} // namespace

AlertDialogComponent::AlertDialogComponent (AlertDialogKind dialogKind, const juce::String& messageText)
    : kind (dialogKind),
      message (messageText)
{
    messageEditor.setMultiLine (true, true);
    messageEditor.setReturnKeyStartsNewLine (false);
    messageEditor.setReadOnly (true);
    messageEditor.setScrollbarsShown (false);
    messageEditor.setCaretVisible (false);
    messageEditor.setPopupMenuEnabled (false);
    messageEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));
    messageEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00ffffff));
    messageEditor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x40ffffff));
    messageEditor.setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00000000));
    messageEditor.setBounds (editorLeft, editorTop, editorWidth, editorHeight);
    addAndMakeVisible (messageEditor);

    firstButton.setBounds (16, 88, buttonWidth, buttonHeight);
    secondButton.setBounds (106, 88, buttonWidth, buttonHeight);
    for (auto* button : buttons)
    {
        ui::styleDialogButton (*button);
        addAndMakeVisible (*button);
        button->addListener (this);
    }
    secondButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x49333333));

    // The children are given the member look-and-feel; the destructor detaches them again through
    // releaseChildrenLookAndFeel.
    messageEditor.setLookAndFeel (&lookAndFeel);
    for (auto* button : buttons)
        button->setLookAndFeel (&lookAndFeel);

    // The text is set after the editor has its 384-pixel width, so messageHeight measures the
    // wrapped lines at that width.
    messageEditor.setText (message, false);

    switch (kind)
    {
        case alertOk:
            firstButton.setButtonText (CQLXResource::GetLocalizableString ("CommonOK"));
            secondButton.setVisible (false);
            thirdButton.setVisible (false);
            break;
        case alertOkCancel:
            firstButton.setButtonText (CQLXResource::GetLocalizableString ("CommonOK"));
            secondButton.setVisible (false);
            thirdButton.setButtonText (CQLXResource::GetLocalizableString ("CommonCancel"));
            break;
        case alertYesNoCancel:
            firstButton.setButtonText (CQLXResource::GetLocalizableString ("CommonYes"));
            secondButton.setButtonText (CQLXResource::GetLocalizableString ("CommonNo"));
            thirdButton.setButtonText (CQLXResource::GetLocalizableString ("CommonCancel"));
            break;
    }

    // Going from zero size to 420 by 120 always triggers resized. It therefore still runs when the
    // computed height below also comes to 120 and the second call changes nothing.
    setSize (420, 120);
    // A text height of 18 gives 24 + 18 + 16 + 41 = 99 pixels.
    setSize (420, 24 + messageHeight() + 16 + 41);
}

AlertDialogComponent::~AlertDialogComponent()
{
    ui::releaseChildrenLookAndFeel (*this);
}

int AlertDialogComponent::messageHeight() const
{
    // The whole message laid out at the editor's width, even where the editor shows only a part.
    return messageEditor.getTextHeight();
}

void AlertDialogComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff333333));
}

void AlertDialogComponent::resized()
{
    // At the 420-pixel width this puts the third button at x 316, so its right edge is at 404.
    thirdButton.setBounds (getWidth() - 104, 88, buttonWidth, buttonHeight);

    // The buttons follow the message however tall it is. A text height of 18 puts their tops at 16
    // + 18 + 25 = 59.
    const int top = editorTop + messageHeight() + 25;
    for (auto* button : buttons)
        button->setTopLeftPosition (button->getX(), top);

    switch (kind)
    {
        case alertOk:
            // OK alone spans x 312 to 400, ending at the editor's right edge.
            firstButton.setTopLeftPosition (editorRight - buttonWidth, top);
            break;
        case alertOkCancel:
            // OK spans 208 to 296 and Cancel 312 to 400, leaving a 16-pixel gap between them.
            firstButton.setTopLeftPosition (editorRight - 192, top);
            thirdButton.setTopLeftPosition (editorRight - buttonWidth, top);
            break;
        case alertYesNoCancel:
            // Yes sits at 16, No at 120 and Cancel at 312, so No and Cancel are the ones set
            // apart.
            firstButton.setTopLeftPosition (editorLeft, top);
            secondButton.setTopLeftPosition (editorLeft + 104, top);
            thirdButton.setTopLeftPosition (editorRight - buttonWidth, top);
            break;
    }
}

void AlertDialogComponent::buttonClicked (juce::Button* button)
{
    // The results are 1 for OK or Yes, 2 for No, and 0 for Cancel.
    if (button == &firstButton)
        ui::closeEnclosingDialog (*this, 1);
    else if (button == &secondButton)
        ui::closeEnclosingDialog (*this, 2);
    else if (button == &thirdButton)
        ui::closeEnclosingDialog (*this, 0);
}

int AlertDialog::run (AlertDialogKind kind, const juce::String& title, const juce::String& message)
{
    ui::ModalDialogScope scope;
    // A declined dialog returns 0, the same as Cancel, so showOkCancel gives false and
    // showYesNoCancel gives 0.
    if (scope.shouldDecline())
        return 0;

    AlertDialogComponent content (kind, message);
    return ui::DialogRunner::getCurrent().runModal (content, title);
}

void AlertDialog::showOk (const juce::String& title, const juce::String& message)
{
    run (alertOk, title, message);
}

bool AlertDialog::showOkCancel (const juce::String& title, const juce::String& message)
{
    // Only the first button, OK, counts as true; Cancel and any other close give false.
    return run (alertOkCancel, title, message) == 1;
}

int AlertDialog::showYesNoCancel (const juce::String& title, const juce::String& message)
{
    return run (alertYesNoCancel, title, message);
}
