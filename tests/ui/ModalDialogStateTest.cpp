/*
 * Tests the application-wide modal flag that dialog launchers check before showing anything. A
 * ModalDialogScope sets the flag for its lifetime, and a nested scope reports that it should
 * decline without clearing the outer one. Observers are notified through the message loop, so
 * several changes between pumps reach them once, with the state as it is at delivery. Each test
 * resets the singleton before and after running, so flags and listeners do not leak between tests.
 * A ScriptedDialogRunner stands in for the user and closes each dialog with 1.
 */
#include "support/DialogTestHost.h"
#include "support/MessagePump.h"
#include "ui/AboutComponent.h"
#include "ui/AlertDialog.h"
#include "ui/ModalDialogState.h"

#include <gtest/gtest.h>

namespace
{
using ui::ModalDialogScope;
using ui::ModalDialogState;

struct CountingObserver final : ui::ModalDialogStateObserver
{
    // Records isModal() at the time of delivery rather than counting calls, so the vector shows
    // which state each notification saw.
    void modalDialogStateChanged() override { seen.push_back (ModalDialogState::getInstance()->isModal()); }
    std::vector<bool> seen;
};

class ModalDialogStateTest : public ::testing::Test
{
protected:
    // Reset on both sides, because a failing test can leave a scope's flag or a listener behind in
    // the singleton.
    void SetUp() override { ModalDialogState::resetInstanceForTesting(); }
    void TearDown() override { ModalDialogState::resetInstanceForTesting(); }
};

TEST_F (ModalDialogStateTest, AScopeSetsTheFlagForItsLifeAndAnInnerScopeDeclinesWithoutClearingIt)
{
    {
        ModalDialogScope outer;
        EXPECT_FALSE (outer.shouldDecline());
        EXPECT_TRUE (ModalDialogState::getInstance()->isModal());

        {
            ModalDialogScope inner;
            // The inner scope declines, and its destruction must not clear the flag the outer
            // scope still holds, as the next check shows.
            EXPECT_TRUE (inner.shouldDecline());
        }
        EXPECT_TRUE (ModalDialogState::getInstance()->isModal());
    }
    EXPECT_FALSE (ModalDialogState::getInstance()->isModal());
}

// The first scope's change is pumped alone and gives {true}. Its end, plus the second scope's open
// and close, then all happen before one pump, so observers hear once more and see false. The total
// is {true, false}, not one entry per change.
TEST_F (ModalDialogStateTest, ObserversHearOnceForSeveralChangesWithinOneMessage)
{
    CountingObserver first, second;
    ModalDialogState::getInstance()->addListener (&first);
    ModalDialogState::getInstance()->addListener (&second);

    {
        ModalDialogScope scope;
        testsupport::pumpMessages();
        ASSERT_EQ (first.seen, std::vector<bool> { true });
    }
    {
        ModalDialogScope open;
    }
    testsupport::pumpMessages();

    EXPECT_EQ (first.seen, (std::vector<bool> { true, false }));
    EXPECT_EQ (second.seen, first.seen);
    ModalDialogState::getInstance()->removeListener (&first);
    ModalDialogState::getInstance()->removeListener (&second);
}

TEST_F (ModalDialogStateTest, LaunchersShowNothingWhileAnotherDialogIsOpenAndReturnTheirDeclinedValue)
{
    // runs counts dialogs the runner actually played; it must stay 0 because every launcher below
    // should decline first.
    testsupport::ScriptedDialogRunner runner ([] (juce::Component& content) { ui::closeEnclosingDialog (content, 1); });
    ModalDialogScope openDialog;

    AlertDialog alert;
    alert.showOk ("Error", "message");
    // The declined values are false for OK/Cancel, 0 for Yes/No/Cancel and false for the about
    // dialog.
    EXPECT_FALSE (alert.showOkCancel ("Warning", "message"));
    EXPECT_EQ (alert.showYesNoCancel ("Question", "message"), 0);
    EXPECT_FALSE (ui::showAboutDialog());

    EXPECT_EQ (runner.runs, 0);
    EXPECT_TRUE (ModalDialogState::getInstance()->isModal());
}

TEST_F (ModalDialogStateTest, ALauncherHoldsTheFlagWhileItsDialogRunsAndClearsItAfter)
{
    bool modalWhileShown = false;
    testsupport::ScriptedDialogRunner runner ([&] (juce::Component& content) {
        modalWhileShown = ModalDialogState::getInstance()->isModal();
        ui::closeEnclosingDialog (content, 1);
    });

    // The runner closes with 1, which showOkCancel reports as true. lastTitle proves the runner
    // saw this dialog and not another.
    EXPECT_TRUE (AlertDialog().showOkCancel ("Warning", "message"));
    EXPECT_TRUE (modalWhileShown);
    EXPECT_FALSE (ModalDialogState::getInstance()->isModal());
    EXPECT_EQ (runner.lastTitle, "Warning");
}
} // namespace
