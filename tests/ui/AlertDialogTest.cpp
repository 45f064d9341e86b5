/*
 * Checks the alert box's content component and the AlertDialog calls that show it. The layout
 * checks run over a table with one row per kind. The height and button positions are derived from
 * the editor's text height, so they hold for any font. The dismissal checks use a scripted runner
 * that clicks a button, or does nothing so the box is closed, and then compare the returned codes.
 */
#include "support/DialogTestHost.h"
#include "support/ScopedUiLanguage.h"
#include "ui/AlertDialog.h"
#include "ui/ModalDialogState.h"

#include <gtest/gtest.h>

namespace
{
// One row per dialog kind, with the text and left edge expected in each of the three button slots;
// the x of a hidden slot is never read.
struct KindCase
{
    AlertDialogKind kind;
    const char* texts[3]; // first, second, third; nullptr where hidden
    int x[3];             // left edges of the visible buttons
};

const KindCase kindCases[] = {
    { alertOk, { "OK", nullptr, nullptr }, { 312, 0, 0 } },
    { alertOkCancel, { "OK", nullptr, "Cancel" }, { 208, 0, 312 } },
    { alertYesNoCancel, { "Yes", "No", "Cancel" }, { 16, 120, 312 } },
};

TEST (AlertDialogComponent, EachKindShowsItsButtonsInPlace)
{
    for (const auto& c : kindCases)
    {
        AlertDialogComponent box (c.kind, "One line.");
        const int lineHeight = box.getMessageEditor().getTextHeight();

        EXPECT_EQ (box.getWidth(), 420);
        EXPECT_EQ (box.getHeight(), 24 + lineHeight + 16 + 41);
        EXPECT_EQ (box.getMessageEditor().getBounds(), juce::Rectangle<int> (16, 16, 384, 56));

        for (int i = 0; i < 3; ++i)
        {
            auto& button = box.getButton (i);
            // The kind and slot are streamed into the message because the loop checks three kinds
            // with the same lines.
            EXPECT_EQ (button.isVisible(), c.texts[i] != nullptr) << c.kind << " button " << i;
            if (c.texts[i] == nullptr)
                continue;

            EXPECT_EQ (button.getButtonText(), c.texts[i]);
            EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (c.x[i], 16 + lineHeight + 25, 88, 24)) << c.kind << " button " << i;
        }
    }
}

TEST (AlertDialogComponent, ALongMessageGrowsTheBoxButKeepsTheEditorItsSize)
{
    juce::String longMessage;
    for (int i = 0; i < 12; ++i)
        longMessage << "A long message that needs several lines when it is wrapped. ";

    AlertDialogComponent one (alertOk, "One line.");
    AlertDialogComponent many (alertOk, longMessage);

    const int manyHeight = many.getMessageEditor().getTextHeight();
    // More than three single-line heights shows that the long message really wrapped onto several
    // lines.
    EXPECT_GT (manyHeight, 3 * one.getMessageEditor().getTextHeight());
    // 81 is the constant part of the one-line formula (24 + 16 + 41), so the box grows by the
    // text's height alone.
    EXPECT_EQ (many.getHeight(), manyHeight + 81);
    EXPECT_EQ (many.getButton (0).getY(), 16 + manyHeight + 25);
    // The editor's own height stays 56 however long the text is; only the box and the button row
    // move.
    EXPECT_EQ (many.getMessageEditor().getHeight(), 56);
}

TEST (AlertDialogComponent, TheMessageIsReadOnlyWithoutCaretOrMenu)
{
    AlertDialogComponent box (alertOk, "Message");
    auto& editor = box.getMessageEditor();

    EXPECT_EQ (editor.getText(), "Message");
    EXPECT_TRUE (editor.isReadOnly());
    EXPECT_TRUE (editor.isMultiLine());
    EXPECT_FALSE (editor.isCaretVisible());
    EXPECT_FALSE (editor.isPopupMenuEnabled());
}

TEST (AlertDialogComponent, ButtonTextsFollowTheLanguage)
{
    // Japanese is active only inside this scope. Expected texts are read from the resource table
    // rather than written out, and the inequality shows the translation differs from the English
    // word.
    testsupport::ScopedUiLanguage japanese (application::UiLanguage::japanese);
    AlertDialogComponent box (alertYesNoCancel, "Message");

    EXPECT_EQ (box.getButton (0).getButtonText(), CQLXResource::GetLocalizableString ("CommonYes"));
    EXPECT_NE (box.getButton (0).getButtonText(), "Yes");
    EXPECT_EQ (box.getButton (2).getButtonText(), CQLXResource::GetLocalizableString ("CommonCancel"));
}

TEST (AlertDialog, EveryButtonEndsTheBoxWithItsCodeAndClosingGivesZero)
{
    ui::ModalDialogState::resetInstanceForTesting();

    const struct
    {
        // Case by case: Yes gives 1, No gives 2, and both Cancel and closing without a button give
        // 0.
        int buttonIndex; // -1: closed without a button
        int expected;
    } cases[] = { { 0, 1 }, { 1, 2 }, { 2, 0 }, { -1, 0 } };

    for (const auto& c : cases)
    {
        // Each case gets a runner of its own; the lambda captures the case by reference, which is
        // valid because the runner does not outlive the iteration.
        testsupport::ScriptedDialogRunner runner ([&] (juce::Component& content) {
            if (c.buttonIndex >= 0)
                testsupport::click (dynamic_cast<AlertDialogComponent&> (content).getButton (c.buttonIndex));
        });

        EXPECT_EQ (AlertDialog().showYesNoCancel ("Question", "Save changes?"), c.expected) << c.buttonIndex;
    }

    testsupport::ScriptedDialogRunner okRunner ([] (juce::Component& content) {
        testsupport::click (dynamic_cast<AlertDialogComponent&> (content).getButton (0));
    });
    EXPECT_TRUE (AlertDialog().showOkCancel ("Warning", "Go on?"));

    // A runner with no script clicks nothing and the box is closed, so the OK/Cancel call reports
    // false, as Cancel would.
    testsupport::ScriptedDialogRunner closingRunner;
    EXPECT_FALSE (AlertDialog().showOkCancel ("Warning", "Go on?"));
}
} // namespace
