/*
 * Tests the write warning, the downsampling warning and the stereo downmix dialog: their texts,
 * layout, the result each button gives, and what each writes to preferences. A
 * ScriptedDialogRunner stands in for running a dialog, handing the dialog's content to a script
 * that clicks its controls. A runner with no script presses nothing, which every dialog here
 * treats as Cancel. Each case clears preferences first, so any stored entry comes from that run
 * alone. ModalDialogScope marks another dialog as open, to show which dialogs refuse to open then.
 */
#include "support/DialogTestHost.h"
#include "support/FreshPreferences.h"
#include "support/ScopedUiLanguage.h"
#include "ui/ModalDialogState.h"
#include "ui/WarningDialogs.h"

#include <gtest/gtest.h>

namespace
{
namespace keys = x58064_preferences::keys;
using testsupport::click;
using testsupport::ScriptedDialogRunner;

// Inherits preferences() and clearPreferences() from FreshPreferencesTest, so each test starts
// with no stored entries.
class WarningDialogsTest : public testsupport::FreshPreferencesTest
{
};

TEST_F (WarningDialogsTest, EachWarningHasItsTextsAndGeometry)
{
    // OK and Cancel are both 72 by 24 with an 8-pixel gap: OK ends at 288 + 72 = 360 and Cancel
    // starts at 368. The toggle spans 16 to 272, left of both.
    WriteWarningComponent write;
    EXPECT_EQ (write.getBounds(), juce::Rectangle<int> (0, 0, 455, 110));
    EXPECT_EQ (write.getFirstLine().getText(), "This operation will rewrite data on the pindo sample.");
    EXPECT_EQ (write.getSecondLine().getText(), "Are you sure?");
    EXPECT_EQ (write.getDontAskAgainToggle().getButtonText(), "Do not confirm this next time.");
    EXPECT_EQ (write.getOkButton().getBounds(), juce::Rectangle<int> (288, 72, 72, 24));
    EXPECT_EQ (write.getCancelButton().getBounds(), juce::Rectangle<int> (368, 72, 72, 24));
    EXPECT_EQ (write.getDontAskAgainToggle().getBounds(), juce::Rectangle<int> (16, 72, 256, 24));
    EXPECT_FALSE (write.getDontAskAgainToggle().getToggleState());

    DownsamplingWarningComponent downsampling;
    EXPECT_EQ (downsampling.getFirstLine().getText(), "The sample you are importing will be downsampled to 31.25 kHz.");
    EXPECT_EQ (downsampling.getFirstLine().getBounds(), juce::Rectangle<int> (12, 13, 424, 16));
    EXPECT_EQ (downsampling.getSecondLine().getBounds(), juce::Rectangle<int> (12, 37, 424, 16));
    EXPECT_EQ (downsampling.getOkButton().getBounds(), juce::Rectangle<int> (284, 69, 72, 24));
    EXPECT_EQ (downsampling.getCancelButton().getBounds(), juce::Rectangle<int> (364, 69, 72, 24));
}

TEST_F (WarningDialogsTest, OkStoresTheToggleUnderTheWarningsOwnKeyAndCancelStoresNothing)
{
    // OK stores the opposite of the tick. Ticking "Do not confirm" stores false, meaning no
    // warning next time, and leaving it unticked stores true. Cancel returns false and stores
    // nothing, even when the toggle is ticked.
    const struct
    {
        bool tick;
        bool pressOk; // else Cancel
        bool expectedResult;
        std::optional<bool> expectedStored;
    } cases[] = {
        { true, true, true, false },
        { false, true, true, true },
        { true, false, false, std::nullopt },
    };

    // Each case runs for both warnings, to show that a warning writes only its own key and never
    // the other one.
    for (const char* key : { keys::WarnBeforeWriting, keys::WarnBeforeDownsampling })
        for (const auto& c : cases)
        {
            clearPreferences();

            ScriptedDialogRunner runner ([&] (juce::Component& content) {
                auto& warning = dynamic_cast<WarningDialogComponent&> (content);
                if (c.tick)
                    click (warning.getDontAskAgainToggle());
                click (c.pressOk ? warning.getOkButton() : warning.getCancelButton());
            });

            // The key is compared as text through juce::String, not by pointer identity.
            const bool isWrite = juce::String (key) == keys::WarnBeforeWriting;
            EXPECT_EQ (isWrite ? ui::showWriteWarning() : ui::showDownsamplingWarning(), c.expectedResult);

            const char* otherKey = isWrite ? keys::WarnBeforeDownsampling : keys::WarnBeforeWriting;
            EXPECT_FALSE (preferences().hasEntry (otherKey)) << key;
            EXPECT_EQ (preferences().hasEntry (key), c.expectedStored.has_value()) << key;
            if (c.expectedStored.has_value())
            {
                // The default is the opposite of the expected value, so a missing entry can never
                // match by falling back to the default.
                EXPECT_EQ (preferences().getBoolValue (key, ! *c.expectedStored), *c.expectedStored) << key;
            }
        }
}

TEST_F (WarningDialogsTest, TheWriteWarningKeepsTheLaunchRuleTheDownsamplingWarningOpensRegardless)
{
    ScriptedDialogRunner runner ([] (juce::Component& content) {
        click (dynamic_cast<WarningDialogComponent&> (content).getOkButton());
    });
    // While this scope lives, another dialog counts as open.
    ui::ModalDialogScope otherDialog;

    // The write warning refuses at once: it returns false and the runner never starts.
    EXPECT_FALSE (ui::showWriteWarning());
    EXPECT_EQ (runner.runs, 0);

    EXPECT_TRUE (ui::showDownsamplingWarning());
    EXPECT_EQ (runner.runs, 1);
    EXPECT_EQ (runner.lastTitle, "Warning");
    // Modal state is still set after the downsampling warning closes, since otherDialog is still
    // in scope. Closing the warning leaves the outer dialog's state in place.
    EXPECT_TRUE (ui::ModalDialogState::getInstance()->isModal());
}

TEST_F (WarningDialogsTest, ClosingAWarningIsACancel)
{
    ScriptedDialogRunner runner;
    EXPECT_FALSE (ui::showWriteWarning());
    EXPECT_FALSE (ui::showDownsamplingWarning());
    EXPECT_FALSE (preferences().hasEntry (keys::WarnBeforeWriting));
}

TEST_F (WarningDialogsTest, TheStereoChoiceOpensOnMonoMixWithThreeChoices)
{
    DownmixDialogComponent dialog;
    auto& list = dialog.getChoiceList();

    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 420, 160));
    ASSERT_EQ (list.getNumItems(), 3);
    EXPECT_EQ (list.getItemText (0), "Keep left");
    EXPECT_EQ (list.getItemText (1), "Keep right");
    EXPECT_EQ (list.getItemText (2), "Mono mix");
    EXPECT_EQ (list.getSelectedId(), downmixMonoMix);
    EXPECT_EQ (dialog.getRememberToggle().getButtonText(), "Remember my choice");
    EXPECT_FALSE (dialog.getRememberToggle().getToggleState());
}

TEST_F (WarningDialogsTest, TheStereoChoiceGivesTheChosenItemAndRemembersItOnlyWhenAsked)
{
    // The remembered entry holds the chosen id only when Remember is ticked and OK is pressed. OK
    // without Remember stores 0, and Cancel or closing stores nothing. For example, Keep right
    // with Remember and OK returns Keep right and stores 2.
    const struct
    {
        int choose;   // item id to select, 0 to leave the default
        bool remember;
        int button;   // 0 OK, 1 Cancel, -1 close the dialog
        DownmixChoice expected;
        std::optional<int> stored;
    } cases[] = {
        { downmixKeepRight, true, 0, downmixKeepRight, 2 },
        { downmixKeepRight, false, 0, downmixKeepRight, 0 },
        { 0, false, 0, downmixMonoMix, 0 },
        { downmixKeepLeft, true, 1, downmixCancel, std::nullopt },
        { downmixKeepLeft, true, -1, downmixCancel, std::nullopt },
    };

    for (const auto& c : cases)
    {
        clearPreferences();

        ScriptedDialogRunner runner ([&] (juce::Component& content) {
            auto& dialog = dynamic_cast<DownmixDialogComponent&> (content);
            if (c.choose != 0)
                dialog.getChoiceList().setSelectedId (c.choose);
            if (c.remember)
                click (dialog.getRememberToggle());
            // A button of -1 clicks nothing, so the dialog closes without a choice and show()
            // gives downmixCancel.
            if (c.button >= 0)
                click (c.button == 0 ? dialog.getOkButton() : dialog.getCancelButton());
        });

        EXPECT_EQ (DownmixDialog().show(), c.expected);
        EXPECT_EQ (runner.lastTitle, "Warning");
        EXPECT_EQ (preferences().hasEntry (keys::RememberDownmix), c.stored.has_value());
        if (c.stored.has_value())
        {
            EXPECT_EQ (preferences().getIntValue (keys::RememberDownmix, -1), *c.stored);
        }
    }
}

TEST_F (WarningDialogsTest, TheStereoChoiceIsCancelledWhileAnotherDialogIsOpen)
{
    ScriptedDialogRunner runner;
    // Unlike the downsampling warning, the downmix dialog does not open under another dialog: it
    // returns downmixCancel with zero runs.
    ui::ModalDialogScope otherDialog;

    EXPECT_EQ (DownmixDialog().show(), downmixCancel);
    EXPECT_EQ (runner.runs, 0);
}

TEST_F (WarningDialogsTest, JapaneseTextsReplaceTheEnglishOnes)
{
    testsupport::ScopedUiLanguage japanese (application::UiLanguage::japanese);
    // Clears JUCE's current translation mappings, so the texts checked below come only from the
    // localizable strings for the chosen language.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    WriteWarningComponent write;
    DownmixDialogComponent downmix;

    EXPECT_EQ (write.getFirstLine().getText(), CQLXResource::GetLocalizableString ("WriteWarningDialogLine1"));
    // Guards against the lookup quietly returning the English text, which would also satisfy the
    // line above.
    EXPECT_NE (write.getFirstLine().getText(), "This operation will rewrite data on the pindo sample.");
    EXPECT_EQ (downmix.getChoiceList().getItemText (2), CQLXResource::GetLocalizableString ("StereoConversionChoiceMerge"));
}
} // namespace
