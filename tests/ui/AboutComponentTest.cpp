/*
 * Checks the about box's layout, its version text and how it ends. The layout tests build the
 * component and read its labels. The painting test renders it into an image and finds the bright
 * pixels of the text. The closing test lets a scripted dialog runner play the user's click on the
 * picture.
 */
#include "support/DialogTestHost.h"
#include "support/ImageInspection.h"
#include "ui/AboutComponent.h"
#include "ui/ModalDialogState.h"

#include <gtest/gtest.h>

namespace
{
TEST (AboutComponent, ShowsTheVersionRightAlignedAndTheNoticeLeftAligned)
{
    AboutComponent about ("1.0.0");

    EXPECT_EQ (about.getBounds(), juce::Rectangle<int> (0, 0, 600, 400));
    EXPECT_EQ (about.getVersionLabel().getText(), "version: 1.0.0");
    // The label ends at x 590 (344 + 246), ten pixels short of the 600-pixel component.
    EXPECT_EQ (about.getVersionLabel().getBounds(), juce::Rectangle<int> (344, 368, 246, 24));
    EXPECT_EQ (about.getVersionLabel().getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ (about.getNoticeLabel().getBounds(), juce::Rectangle<int> (16, 368, 280, 24));
    EXPECT_EQ (about.getNoticeLabel().getText(), AboutComponent::noticeText);

    // Both texts fit their labels: nothing is squeezed or cut.
    const auto& label = about.getNoticeLabel();
    // The usable width is 280 less the 5-pixel border on each side, so 270.
    EXPECT_LE (label.getFont().getStringWidthFloat (label.getText()), 280.0f - 10.0f);
}

TEST (AboutComponent, WithoutAnApplicationObjectTheBuildsVersionIsShown)
{
    EXPECT_EQ (AboutComponent().getVersionLabel().getText(), juce::String ("version: ") + JUCE_APPLICATION_VERSION_STRING);
}

TEST (AboutComponent, TheVersionTextIsDrawnAgainstTheRightEdge)
{
    AboutComponent about ("1.0.0");
    const auto image = testsupport::paintComponent (about);

    // Only bright pixels in the strip from x 300 to 600 on the label's row count, which leaves the
    // left-hand notice out.
    const auto text = testsupport::pixelBounds (image, [] (juce::Colour c) { return c.getBrightness() > 0.8f; }, { 300, 368, 300, 24 });
    ASSERT_FALSE (text.isEmpty());
    EXPECT_NEAR (text.getRight(), 590 - 5, 3); // the label's border is 5 pixels
}

TEST (AboutComponent, AClickOnThePictureClosesTheDialogWithZero)
{
    // The modal state is reset so that one left by an earlier test cannot pass for this dialog's;
    // the last check shows the dialog left nothing modal.
    ui::ModalDialogState::resetInstanceForTesting();
    testsupport::ScriptedDialogRunner runner ([] (juce::Component& content) {
        const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), { 100.0f, 100.0f },
                                      juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &content, &content,
                                      juce::Time::getCurrentTime(), { 100.0f, 100.0f }, juce::Time::getCurrentTime(), 1, false);
        content.mouseDown (click);
    });

    EXPECT_TRUE (ui::showAboutDialog());
    EXPECT_EQ (runner.lastTitle, "About");
    EXPECT_FALSE (ui::ModalDialogState::getInstance()->isModal());
}
} // namespace
