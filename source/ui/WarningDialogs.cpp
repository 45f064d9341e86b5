/*
 * Builds and runs the modal warnings. A shared component lays out two text lines, OK, Cancel and a
 * "don't ask again" toggle at the offset its Layout gives, and the write and downsampling warnings
 * add their texts and preference keys. A separate component asks how a stereo sample becomes mono.
 * Each show function builds its content locally and returns the code that a button passed to
 * closeEnclosingDialog. The write warning and the downmix choice consult ModalDialogScope before
 * opening.
 */
#include "ui/WarningDialogs.h"

#include "application/CQLXResource.h"
#include "application/PreferencesData.h"
#include "ui/DialogButtons.h"
#include "ui/DialogRunner.h"
#include "ui/FontLibrary.h"
#include "ui/ModalDialogState.h"

namespace
{
using x58064_preferences::PreferencesData;
namespace keys = x58064_preferences::keys;
} // namespace

WarningDialogComponent::WarningDialogComponent (const Layout& layout)
    : preferenceKey (layout.preferenceKey)
{
    // Every child is placed relative to layout.origin: the write warning at (16, 16) puts OK at
    // (288, 72), and the downsampling warning at (12, 13) puts it at (284, 69).
    const auto at = [&layout] (int x, int y, int width, int height) {
        return juce::Rectangle<int> (layout.origin.x + x, layout.origin.y + y, width, height);
    };

    for (auto* line : { &firstLine, &secondLine })
    {
        addAndMakeVisible (*line);
        ui::styleDialogLabel (*line);
        line->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    }
    firstLine.setBounds (at (0, 0, 424, 16));
    secondLine.setBounds (at (0, 24, 424, 16));

    for (auto* button : { &okButton, &cancelButton })
    {
        addAndMakeVisible (*button);
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (0x49666666));
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x69999999));
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xffffffff));
        button->setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
        button->addListener (this);
    }
    okButton.setBounds (at (272, 56, 72, 24));
    cancelButton.setBounds (at (352, 56, 72, 24));

    addAndMakeVisible (dontAskAgainToggle);
    dontAskAgainToggle.setBounds (at (0, 56, 256, 24));
    dontAskAgainToggle.setClickingTogglesState (true);
    dontAskAgainToggle.setColour (juce::ToggleButton::textColourId, juce::Colour (layout.toggleTextColour));
    // The toggle is also listened to, but buttonClicked acts only on OK and Cancel; the toggle's
    // state is read only when OK is pressed.
    dontAskAgainToggle.addListener (this);

    okButton.setButtonText (CQLXResource::GetLocalizableString ("CommonOK"));
    cancelButton.setButtonText (CQLXResource::GetLocalizableString ("CommonCancel"));
    dontAskAgainToggle.setButtonText (CQLXResource::GetLocalizableString ("WriteWarningDialogDontConfirmNext"));

    // Only layouts that ask for the dialog look point the children at the member lookAndFeel,
    // which lives as long as they do; their two lines also take the "DialogText" font.
    if (layout.dialogLookAndFont)
    {
        for (auto* child : getChildren())
            child->setLookAndFeel (&lookAndFeel);

        firstLine.setFont (ui::FontLibrary::getInstance()->getFont ("DialogText"));
        secondLine.setFont (ui::FontLibrary::getInstance()->getFont ("DialogText"));
    }

    setSize (455, 110);
}

WarningDialogComponent::~WarningDialogComponent()
{
    ui::releaseChildrenLookAndFeel (*this);
}

void WarningDialogComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff333333));
}

void WarningDialogComponent::buttonClicked (juce::Button* button)
{
    if (button == &okButton)
    {
        // The key stores whether to warn next time, so a ticked toggle stores false and an
        // unticked one stores true.
        PreferencesData::getInstance()->setBoolValue (preferenceKey, ! dontAskAgainToggle.getToggleState());
        // 1 is the code that showWriteWarning and showDownsamplingWarning accept.
        ui::closeEnclosingDialog (*this, 1);
    }
    else if (button == &cancelButton)
    {
        ui::closeEnclosingDialog (*this, 0);
    }
}

// Origin (16, 16), its own toggle text colour, dialog look and font on, and the WarnBeforeWriting
// key.
WriteWarningComponent::WriteWarningComponent()
    : WarningDialogComponent ({ { 16, 16 }, 0xff808080, true, keys::WarnBeforeWriting })
{
    firstLine.setText (CQLXResource::GetLocalizableString ("WriteWarningDialogLine1"), juce::dontSendNotification);
    secondLine.setText (CQLXResource::GetLocalizableString ("WriteWarningDialogLine2"), juce::dontSendNotification);
}

// The same layout shifted to (12, 13), with white toggle text, without the dialog look, and with
// the WarnBeforeDownsampling key.
DownsamplingWarningComponent::DownsamplingWarningComponent()
    : WarningDialogComponent ({ { 12, 13 }, 0xffffffff, false, keys::WarnBeforeDownsampling })
{
    firstLine.setText (CQLXResource::GetLocalizableString ("ImportSamplesDownsampleWarningDialogDetails1"), juce::dontSendNotification);
    secondLine.setText (CQLXResource::GetLocalizableString ("ImportSamplesDownsampleWarningDialogDetails2"), juce::dontSendNotification);
}

// Positions here are absolute rather than taken from a Layout, and the member look-and-feel is not
// applied to the children.
DownmixDialogComponent::DownmixDialogComponent()
{
    addAndMakeVisible (okButton);
    okButton.setButtonText (TRANS ("OK"));
    okButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x49666666));
    okButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x69999999));
    okButton.addListener (this);
    okButton.setBounds (24, 128, 150, 24);

    addAndMakeVisible (choiceList);
    choiceList.setEditableText (false);
    choiceList.setJustificationType (juce::Justification::centredLeft);
    choiceList.setTextWhenNothingSelected (TRANS ("Choose an option"));
    choiceList.setTextWhenNoChoicesAvailable (TRANS ("(no choices)"));
    choiceList.addListener (this);
    choiceList.setBounds (256, 72, 150, 24);

    addAndMakeVisible (cancelButton);
    cancelButton.setButtonText (TRANS ("Cancel"));
    cancelButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x49666666));
    cancelButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x69666666));
    cancelButton.addListener (this);
    cancelButton.setBounds (256, 128, 150, 24);

    for (auto* line : { &firstLine, &secondLine })
    {
        addAndMakeVisible (*line);
        ui::styleDialogLabel (*line);
    }
    firstLine.setBounds (8, 8, 400, 24);
    secondLine.setBounds (8, 32, 400, 24);

    addAndMakeVisible (rememberToggle);
    rememberToggle.setClickingTogglesState (true);
    rememberToggle.addListener (this);
    rememberToggle.setBounds (16, 72, 150, 24);

    setSize (420, 160);

    firstLine.setText (CQLXResource::GetLocalizableString ("ImportSamplesStereoWarningDialogDetailsLine1"), juce::dontSendNotification);
    secondLine.setText (CQLXResource::GetLocalizableString ("ImportSamplesStereoWarningDialogDetailsLine2"), juce::dontSendNotification);
    choiceList.addItem (CQLXResource::GetLocalizableString ("StereoConversionChoiceKeepLeft"), downmixKeepLeft);
    choiceList.addItem (CQLXResource::GetLocalizableString ("StereoConversionChoiceKeepRight"), downmixKeepRight);
    choiceList.addItem (CQLXResource::GetLocalizableString ("StereoConversionChoiceMerge"), downmixMonoMix);
    // The mono mix is preselected, so OK has a choice to return even when the list is never
    // opened.
    choiceList.setSelectedId (downmixMonoMix, juce::dontSendNotification);
    rememberToggle.setButtonText (CQLXResource::GetLocalizableString ("ImportSamplesStereoWarningDialogRemember"));
}

void DownmixDialogComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff333333));
}

void DownmixDialogComponent::buttonClicked (juce::Button* button)
{
    if (button == &okButton)
    {
        // The items were added with the downmix constants as their ids, so the selected id is
        // itself the choice.
        const int choice = choiceList.getSelectedId();
        // With the toggle unticked, downmixAsk is stored, which replaces any choice remembered
        // earlier.
        PreferencesData::getInstance()->setIntValue (x58064_preferences::keys::RememberDownmix,
                                                     rememberToggle.getToggleState() ? choice : downmixAsk);
        ui::closeEnclosingDialog (*this, choice);
    }
    else if (button == &cancelButton)
    {
        ui::closeEnclosingDialog (*this, downmixCancel);
    }
}

DownmixChoice DownmixDialog::show()
{
    // When the scope declines, another modal dialog is open, and the import is cancelled without
    // asking.
    ui::ModalDialogScope scope;
    if (scope.shouldDecline())
        return downmixCancel;

    DownmixDialogComponent content;
    // Below, any code outside downmixKeepLeft through downmixMonoMix, including downmixCancel
    // itself, comes back as downmixCancel.
    const int code = ui::DialogRunner::getCurrent().runModal (
        content, CQLXResource::GetLocalizableString ("ImportSamplesStereoWarningDialogTitle"));

    // Closing the dialog or Escape (0) cancels the import like the Cancel button.
    return code >= downmixKeepLeft && code <= downmixMonoMix ? static_cast<DownmixChoice> (code) : downmixCancel;
}

namespace ui
{
bool showWriteWarning()
{
    // Declining gives the same false as Cancel, so the caller cannot tell the two apart.
    ModalDialogScope scope;
    if (scope.shouldDecline())
        return false;

    WriteWarningComponent content;
    // Only code 1, which OK sends, counts as consent.
    return DialogRunner::getCurrent().runModal (content, CQLXResource::GetLocalizableString ("WriteWarningDialogTitle")) == 1;
}

bool showDownsamplingWarning()
{
    // The component is built fresh on each call, so the toggle starts unticked every time,
    // whatever was stored before.
    DownsamplingWarningComponent content;
    return DialogRunner::getCurrent().runModal (
               content, CQLXResource::GetLocalizableString ("ImportSamplesDownsampleWarningDialogTitle"))
           == 1;
}
} // namespace ui
