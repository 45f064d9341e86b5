/*
 * Builds the About content: two styled labels laid over a full-size picture, with a click or
 * either dialog key closing the enclosing dialog with result 0. showAboutDialog runs this content
 * modally unless the modal-dialog scope declines.
 */
#include "ui/AboutComponent.h"

#include "application/CQLXResource.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/DialogRunner.h"
#include "ui/ModalDialogState.h"
#include "ui/Pictures.h"

namespace
{
void styleAboutLabel (juce::Label& label, juce::Justification justification)
{
    label.setFont (juce::Font (15.0f, juce::Font::plain).withTypefaceStyle ("Regular"));
    x58064_ui::DefaultLookAndFeel::keepOwnFont (label);
    label.setJustificationType (justification);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    label.setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
}
} // namespace

AboutComponent::AboutComponent (const juce::String& applicationVersion)
{
    addAndMakeVisible (versionLabel);
    styleAboutLabel (versionLabel, juce::Justification::centredRight);
    // The coordinates assume the fixed 600 by 400 size: the version runs from x 344 to 590 at the
    // lower right, the notice from 16 to 296 at the lower left.
    versionLabel.setBounds (344, 368, 246, 24);

    addAndMakeVisible (noticeLabel);
    noticeLabel.setText (TRANS (noticeText), juce::dontSendNotification);
    styleAboutLabel (noticeLabel, juce::Justification::centredLeft);
    noticeLabel.setBounds (16, 368, 280, 24);

    // When the picture is not valid, paint shows only the black fill, with the labels on top of
    // it.
    picture = ui::pictures::aboutPicture();

    versionLabel.setText ("version: " + applicationVersion, juce::dontSendNotification);
    setSize (600, 400);
}

juce::String AboutComponent::currentApplicationVersion()
{
    if (auto* application = juce::JUCEApplicationBase::getInstance())
        return application->getApplicationVersion();
    // Without a JUCEApplicationBase instance, the version string compiled into the build is used
    // instead.
    return JUCE_APPLICATION_VERSION_STRING;
}

void AboutComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));

    // The image is drawn scaled to the whole 600 by 400 area, whatever its own size.
    if (picture.isValid())
        g.drawImage (picture, { 0.0f, 0.0f, 600.0f, 400.0f });
}

void AboutComponent::mouseDown (const juce::MouseEvent&)
{
    close();
}

bool AboutComponent::close()
{
    ui::closeEnclosingDialog (*this, 0);
    return true;
}

namespace ui
{
bool showAboutDialog()
{
    ModalDialogScope scope;
    // When declined, nothing is built or shown and the caller gets false.
    if (scope.shouldDecline())
        return false;

    AboutComponent content;
    // The content is a local object, so runModal must return before the content goes out of scope.
    DialogRunner::getCurrent().runModal (content, CQLXResource::GetLocalizableString ("AboutDialogTitle"));
    return true;
}
} // namespace ui
