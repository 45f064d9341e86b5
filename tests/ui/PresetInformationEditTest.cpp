/*
 * Drives the preset information dialog through a scripted runner that acts on its content in place
 * of a user. It checks what ui::showPresetInformationDialog returns for OK, Cancel, a closed
 * window and a dialog that is already open. Other tests build PresetInformationEditComponent
 * directly, some inside a DialogTestHost that records the exit code, to check the button codes,
 * the bounds and the slider ranges. The last test needs an X display and checks that a text
 * field's pop-up menu does not outlive its dialog.
 */
#include "support/DialogTestHost.h"
#include "support/SharedState.h"
#include "support/XErrorHandling.h"
#include "ui/ModalDialogState.h"
#include "ui/PresetInformationEditComponent.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using testsupport::click;
using testsupport::ScriptedDialogRunner;

class PresetInformationEditTest : public ::testing::Test
{
protected:
    // Resetting both before and after each test means that no test starts from state another one
    // left behind.
    void SetUp() override { testsupport::resetSharedStateForTesting(); }
    void TearDown() override { testsupport::resetSharedStateForTesting(); }
};

TEST_F (PresetInformationEditTest, OkWithoutChangesGivesEmptyTextsAndTheSmallestCounts)
{
    ScriptedDialogRunner runner ([] (juce::Component& content) {
        click (dynamic_cast<PresetInformationEditComponent&> (content).getOkButton());
    });

    const auto information = ui::showPresetInformationDialog();

    ASSERT_TRUE (information.has_value());
    EXPECT_EQ (information->dataID, "");
    EXPECT_EQ (information->name, "");
    // Untouched controls sit at their lowest values: version and program count 1, and sample count
    // 2, which is one more than the sample slider's lowest value.
    EXPECT_EQ (information->version, 1u);
    EXPECT_EQ (information->numPrograms, 1u);
    EXPECT_EQ (information->numSamples, 2u);
    EXPECT_EQ (runner.lastTitle, "Preset Information");
}

TEST_F (PresetInformationEditTest, OkReadsEveryFieldAndTheSampleCountIsTheLastNumberPlusOne)
{
    using Field = PresetInformationEditComponent;
    ScriptedDialogRunner runner ([] (juce::Component& content) {
        auto& dialog = dynamic_cast<PresetInformationEditComponent&> (content);
        dialog.getEditor (Field::dataId).setText ("factory-01");
        dialog.getEditor (Field::displayName).setText ("Drums");
        dialog.getEditor (Field::author).setText ("Someone");
        dialog.getEditor (Field::date).setText ("2026-12-12");
        dialog.getEditor (Field::copyright).setText ("(c) Someone");
        dialog.getVersionSlider().setValue (7);
        dialog.getProgramSlider().setValue (16);
        dialog.getSampleSlider().setValue (199);
        click (dialog.getOkButton());
    });

    const auto information = ui::showPresetInformationDialog();

    ASSERT_TRUE (information.has_value());
    EXPECT_EQ (information->dataID, "factory-01");
    EXPECT_EQ (information->name, "Drums");
    EXPECT_EQ (information->author, "Someone");
    EXPECT_EQ (information->date, "2026-12-12");
    EXPECT_EQ (information->copyright, "(c) Someone");
    EXPECT_EQ (information->version, 7u);
    EXPECT_EQ (information->numPrograms, 16u);
    // The sample slider's 199 is read as 200 samples.
    EXPECT_EQ (information->numSamples, 200u);
}

TEST_F (PresetInformationEditTest, CancelClosingAndAnotherOpenDialogNeverCountAsOk)
{
    // Closing the window also ends the dialog with 0, the code of OK: only the OK button counts.
    ScriptedDialogRunner closing ([] (juce::Component& content) {
        dynamic_cast<PresetInformationEditComponent&> (content).getEditor (PresetInformationEditComponent::displayName).setText ("x");
    });
    // The closing script edits a field and never clicks, so the dialog ends without OK and gives
    // no result, even though its exit code is 0.
    EXPECT_FALSE (ui::showPresetInformationDialog().has_value());

    ScriptedDialogRunner cancelling ([] (juce::Component& content) {
        click (dynamic_cast<PresetInformationEditComponent&> (content).getCancelButton());
    });
    EXPECT_FALSE (ui::showPresetInformationDialog().has_value());

    // While this scope holds another dialog open, the call returns no result, and runs staying at
    // 1 shows the cancelling script was not run again.
    ui::ModalDialogScope otherDialog;
    EXPECT_FALSE (ui::showPresetInformationDialog().has_value());
    EXPECT_EQ (cancelling.runs, 1);
}

TEST_F (PresetInformationEditTest, TheButtonsEndTheDialogWithZeroForOkAndOneForCancel)
{
    for (const bool ok : { true, false })
    {
        PresetInformationEditComponent dialog;
        testsupport::DialogTestHost host (dialog);
        click (ok ? dialog.getOkButton() : dialog.getCancelButton());
        // The host records the code the button ends the modal state with, and wasConfirmed is true
        // only after OK.
        EXPECT_EQ (host.exitCode, ok ? 0 : 1);
        EXPECT_EQ (dialog.wasConfirmed(), ok);
    }
}

TEST_F (PresetInformationEditTest, TheSlidersKeepTheirRanges)
{
    PresetInformationEditComponent dialog;

    // The version slider tops out at 1000 and takes no typed value, while the sample slider's text
    // box does take one.
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 480, 380));
    EXPECT_DOUBLE_EQ (dialog.getVersionSlider().getMaximum(), 1000.0);
    EXPECT_TRUE (dialog.getVersionSlider().isTextBoxEditable() == false);
    EXPECT_TRUE (dialog.getSampleSlider().isTextBoxEditable());

    // 900 lies past the sample slider's top, so the slider clamps it, and 501 samples means it
    // holds 500 plus one; 0 on the program slider becomes its lowest value, 1.
    dialog.getSampleSlider().setValue (900);
    dialog.getProgramSlider().setValue (0);
    // readInformation is called first so that getInformation reflects the clamped slider values.
    dialog.readInformation();
    EXPECT_EQ (dialog.getInformation().numSamples, 501u);
    EXPECT_EQ (dialog.getInformation().numPrograms, 1u);
}
} // namespace

namespace
{
// A text field's pop-up menu draws with the dialog's look-and-feel. When the dialog goes while the
// menu is open (the window manager may close the dialog window with its menu still showing), the
// menu must go with it, not live on with a look-and-feel that no longer exists.
TEST (PresetInformationEditComponent, AnOpenTextMenuGoesWithTheDialog)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    testsupport::ignoreXErrorsAsTheApplicationDoes();

    {
        PresetInformationEditComponent dialog;
        auto& editor = dialog.getEditor (PresetInformationEditComponent::author);
        const auto now = juce::Time::getCurrentTime();
        // A synthesized right-button press at (5, 5) on the author field opens the field's pop-up
        // menu, as a user's right-click would.
        editor.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f },
                                            juce::ModifierKeys::rightButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &editor,
                                            &editor, now, { 5.0f, 5.0f }, now, 1, false));
        testsupport::pumpMessages (20);
        // The menu is the only modal component, which proves it opened before the dialog goes out
        // of scope below.
        ASSERT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1) << "the menu did not open";
    }

    testsupport::pumpMessages (20);
    // dismissAllActiveMenus reports whether it found any menu to dismiss, and after the dialog is
    // destroyed there must be none.
    const bool menuOutlivedTheDialog = juce::PopupMenu::dismissAllActiveMenus();
    testsupport::pumpMessages (20);
    EXPECT_FALSE (menuOutlivedTheDialog);
}
} // namespace
