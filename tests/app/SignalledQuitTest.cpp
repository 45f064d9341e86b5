// What a signal that asks the program to end does next, and the hand-overs that wait for dialogs.
// The whole of both runs in real processes in tests/app/QuitOnSignalTest.cpp and the journeys.
#include "app/CommandTestSupport.h"
#include "app/InstanceHandOver.h"
#include "app/SignalledQuit.h"
#include "ui/AboutComponent.h"
#include "ui/AlertDialog.h"
#include "ui/PreferencesEditComponent.h"
#include "ui/PresetInformationEditComponent.h"

#include "support/MessagePump.h"
#include "support/MidiTestSupport.h"
#include "support/XErrorHandling.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using x58064_application::SignalledQuitStep;
using x58064_application::SignalledQuitView;

// One row of the decision table: a label that names the row when it fails, the view handed to the
// decision function, and the step that must come back.
struct StepCase
{
    const char* what;
    SignalledQuitView view;
    SignalledQuitStep step;
};

// The table pins the priorities of the decision. A transfer without Cancel first gets
// sayItEndsAfterTheTransfer, then wait once told, however long it takes, and stopTheWorkInFront as
// soon as the signal comes again, told or not. A dialog still open after patience gets
// sayWhatItWaitsFor once, then closeTheDialogInFront again. With nothing open, patience and a
// repeated signal change nothing: the step is quit.
TEST (SignalledQuit, ClosesEveryDialogWaitsForWhatRunsHoweverLongAndQuitsOnlyThen)
{
    using Step = SignalledQuitStep;
    // in front, work without Cancel, dialog runs, transfer, search, signalled again, already told, patience over
    const StepCase cases[] {
        { "nothing open", { false, false, false, false, false, false, false, false }, Step::quit },
        { "nothing open, long after the signal, signalled again", { false, false, false, false, false, true, true, true }, Step::quit },
        { "an alert (or the desktop's chooser)", { true, false, true, false, false, false, false, false }, Step::closeTheDialogInFront },
        { "a menu", { true, false, false, false, false, false, false, false }, Step::closeTheDialogInFront },
        { "the progress dialog of a transfer with Cancel", { true, false, true, true, false, false, false, false }, Step::closeTheDialogInFront },
        { "a transfer without Cancel", { true, true, true, true, false, false, false, false }, Step::sayItEndsAfterTheTransfer },
        { "a transfer without Cancel, said so", { true, true, true, true, false, false, true, false }, Step::wait },
        { "a transfer without Cancel, long after", { true, true, true, true, false, false, true, true }, Step::wait },
        { "a transfer without Cancel, signalled again", { true, true, true, true, false, true, true, false }, Step::stopTheWorkInFront },
        { "a transfer without Cancel, signalled twice at once", { true, true, true, true, false, true, false, false }, Step::stopTheWorkInFront },
        { "a closed dialog whose loop has not ended", { false, false, true, false, false, false, false, false }, Step::wait },
        { "a transfer between its dialogs", { false, false, false, true, false, false, false, false }, Step::wait },
        { "the instrument search", { false, false, false, false, true, false, false, false }, Step::wait },
        { "a search that has not ended within patience", { false, false, false, false, true, false, false, true }, Step::sayWhatItWaitsFor },
        { "a search that has not ended, said so", { false, false, false, false, true, false, true, true }, Step::wait },
        { "a dialog that has not closed within patience", { true, false, true, false, false, false, false, true }, Step::sayWhatItWaitsFor },
        { "a dialog that has not closed, said so", { true, false, true, false, false, false, true, true }, Step::closeTheDialogInFront },
    };
    // The label after the expectation names the failing row, since every row tests the same call.
    for (const auto& c : cases)
        EXPECT_EQ (x58064_application::nextSignalledQuitStep (c.view), c.step) << c.what;
}

// The signalled quit in this test process: the quitter only counts, the clock moves by hand.
struct SignalledQuitInTheProgram : testsupport::CommandFixture
{
    // Pumps in rounds of 10 ms, at most 600 rounds (about 6 s), and stops as soon as done holds.
    // It reports nothing itself: the caller's expectations that follow show whether the wait ended
    // in time.
    void pumpUntil (const std::function<bool()>& done)
    {
        for (int i = 0; i < 600 && ! done(); ++i)
            testsupport::pumpMessages (10);
    }

    // Declared before signalled: members are built in declaration order, so the clock exists
    // before the SignalledQuit that is built on it.
    miditest::TestClock clock;
    x58064_application::SignalledQuit signalled { clock };
};

TEST_F (SignalledQuitInTheProgram, WithNothingOpenTheQuitGoesOnAtOnce)
{
    // The quit is under way as soon as begin returns; the quit itself is awaited by pumping, not
    // checked straight after begin.
    signalled.begin();
    EXPECT_TRUE (signalled.isUnderWay());
    pumpUntil ([this] { return quitter.quits > 0; });
    EXPECT_EQ (quitter.quits, 1);
    // Once the quit has gone on, the state is cleared, so a later signal starts anew.
    EXPECT_FALSE (signalled.isUnderWay());
}

// Lists no MIDI ports at all, so the preferences dialog can be shown without any device.
struct NoPorts final : ui::MidiPortNameSource
{
    juce::StringArray getInputPortNames() override { return {}; }
    juce::StringArray getOutputPortNames() override { return {}; }
};

TEST_F (SignalledQuitInTheProgram, EveryDialogThatInformsOrAsksClosesAsItsCancelAndThenTheQuitGoesOn)
{
    // Every dialog here is a real window with its own loop, which needs a display.
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    testsupport::ignoreXErrorsAsTheApplicationDoes();

    // Each dialog in its own window and loop, as the program shows it; true when it ended as by
    // its Cancel (or its only button).
    NoPorts ports;
    // Each function shows one dialog modally and returns true when the dialog ended with its
    // Cancel result: 0 from showYesNoCancel, false from the preferences, the About box's own bool,
    // an empty optional from the preset information, and false from the two framework boxes.
    const std::vector<std::pair<const char*, std::function<bool()>>> dialogs {
        { "an alert", [] { return AlertDialog().showYesNoCancel ("Question", "Save the changes?") == 0; } },
        { "the preferences", [&ports] { return ui::showPreferencesDialog (ports) == std::optional<bool> (false); } },
        { "the About box", [] { return ui::showAboutDialog(); } },
        { "the preset information", [] { return ! ui::showPresetInformationDialog().has_value(); } },
        // The framework's own, under the modal-dialog state as the file commands show them: the
        // state, held until the loop has ended, keeps the quit back until then.
        { "the framework's question box", [] {
             ui::ModalDialogScope scope;
             return ! juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::InfoIcon, "Overwrite?", "The file exists.", "Yes", "No");
         } },
        { "the framework's file chooser", [] {
             // Declared first, so it is destroyed last, after the box and the browser: the quit
             // stays held back until both are gone.
             ui::ModalDialogScope scope;
             // The dialog box only shows this browser, so it must outlive the box; declared before
             // it, it is destroyed after it.
             juce::FileBrowserComponent browser (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles, {}, nullptr, nullptr);
             juce::FileChooserDialogBox box ("Save Library", {}, browser, false, juce::Colours::darkgrey);
             // show is true only when a file was chosen, so a box closed by the quit counts as
             // cancelled.
             return ! box.show();
         } },
    };

    for (const auto& [what, show] : dialogs)
    {
        // The fixture's quitter keeps counting across the dialogs, so each round compares with its
        // own starting count.
        const auto quitsBefore = quitter.quits;
        // The signal comes while the dialog is open.
        juce::MessageManager::callAsync ([this] { signalled.begin(); });
        EXPECT_TRUE (show()) << what;

        // show has returned, yet no quit may have happened inside the loop; the quit must come
        // only from the outer pumping.
        EXPECT_EQ (quitter.quits, quitsBefore) << what << ": not before the dialog's loop has ended";
        pumpUntil ([&] { return quitter.quits > quitsBefore; });
        EXPECT_EQ (quitter.quits, quitsBefore + 1) << what;
        // After the quit, no dialog is still registered as open.
        EXPECT_FALSE (ui::isAnyDialogOpen()) << what;
    }
}

TEST_F (SignalledQuitInTheProgram, AnOpenMenuIsDismissedAndThenTheQuitGoesOn)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    testsupport::ignoreXErrorsAsTheApplicationDoes();

    // Starts at -1, a value the menu never reports, so reading 0 later proves the callback ran and
    // reported a dismissal.
    int chosen = -1;
    juce::PopupMenu menu;
    menu.addItem (1, "Quit");
    // Returns at once; the menu becomes the modal component only after messages are pumped, hence
    // the wait that follows.
    menu.showMenuAsync ({}, [&chosen] (int result) { chosen = result; });
    pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; });
    // Without the menu up, begin would find nothing open and quit at once, which would prove
    // nothing about menus.
    ASSERT_NE (juce::Component::getCurrentlyModalComponent(), nullptr);

    signalled.begin();
    pumpUntil ([this] { return quitter.quits > 0; });
    EXPECT_EQ (quitter.quits, 1);
    EXPECT_EQ (chosen, 0) << "dismissed, nothing chosen";
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (SignalledQuitInTheProgram, WhatDoesNotEndWithinPatienceIsNamedOnceAndWaitedForUntilItEnds)
{
    // A dialog whose loop goes on (as a desktop chooser did before it could be ended from here).
    testing::internal::CaptureStderr();
    // Marks a dialog as open without any window, so nothing can close it and the quit can only
    // wait.
    ui::ModalDialogState::getInstance()->setModal (true);
    signalled.begin();
    // Moves the hand-driven clock just past patience, so the next look finds patience over with
    // the dialog still open, which gives sayWhatItWaitsFor.
    clock.sleep (x58064_application::SignalledQuit::patienceMs + 1);
    // Long enough for several looks after patience is over.
    testsupport::pumpMessages (4 * x58064_application::SignalledQuit::lookIntervalMs);
    EXPECT_TRUE (signalled.isUnderWay()) << "the signal is not forgotten";
    EXPECT_EQ (quitter.quits, 0);

    // Ending the modal state lets the next look find nothing open and quit.
    ui::ModalDialogState::getInstance()->setModal (false);
    pumpUntil ([this] { return quitter.quits > 0; });
    // Read only after the quit, so everything said during the whole wait is captured.
    const auto said = juce::String (testing::internal::GetCapturedStderr());
    EXPECT_EQ (quitter.quits, 1);
    EXPECT_FALSE (signalled.isUnderWay());
    // The first and last positions are equal only when the sentence occurs at most once, so the
    // repeated looks after patience must not repeat it.
    EXPECT_EQ (said.indexOf ("has not ended within 10 s: the program ends when it has"),
               said.lastIndexOf ("has not ended within 10 s: the program ends when it has"))
        << said;
    // Together with the check above, the text appears exactly once.
    EXPECT_TRUE (said.contains ("an open dialog has not ended within 10 s")) << said;
}

// The queue receives the handler and a predicate that says whether handling may go on now, here
// whenever no dialog is open; both lambdas reach the fixture through this.
struct HandOverQueueTest : ::testing::Test
{
    std::vector<juce::String> handled;
    bool dialogOpen = false;
    x58064_application::HandOverQueue queue { [this] (const juce::StringArray& arguments) { handle (arguments); },
                                              [this] { return ! dialogOpen; } };
    std::function<void (const juce::StringArray&)> whileHandling; // what a handling does besides

    // Records each hand-over as its arguments joined by spaces, e.g. {"a", "b"} becomes "a b",
    // then runs the extra action when one is set.
    void handle (const juce::StringArray& arguments)
    {
        handled.push_back (arguments.joinIntoString (" "));
        if (whileHandling)
            whileHandling (arguments);
    }

    void pumpUntil (const std::function<bool()>& done)
    {
        for (int i = 0; i < 600 && ! done(); ++i)
            testsupport::pumpMessages (10);
    }
};

TEST_F (HandOverQueueTest, WithNoDialogOpenTheArgumentsAreHandledAtOnce)
{
    // The predicate is true, so add handles the arguments before it returns; no messages are
    // pumped before the check.
    queue.add ({ "a.qarnetlib" });
    EXPECT_EQ (handled, std::vector<juce::String> { "a.qarnetlib" });
    EXPECT_EQ (queue.getNumWaiting(), 0u);
}

TEST_F (HandOverQueueTest, WhileADialogIsOpenEveryHandOverWaitsAndThenComesInOrder)
{
    dialogOpen = true;
    queue.add ({ "first.qarnetlib" });
    queue.add ({ "second.qarnetpatt" });
    // 200 ms of pumping shows that a waiting hand-over is held back, not only delayed.
    testsupport::pumpMessages (200);
    EXPECT_TRUE (handled.empty());
    EXPECT_EQ (queue.getNumWaiting(), 2u);

    dialogOpen = false;
    // The queue only notices the dialog has closed while messages are pumped; both then come out
    // in the order they were added.
    pumpUntil ([this] { return handled.size() == 2; });
    EXPECT_EQ (handled, (std::vector<juce::String> { "first.qarnetlib", "second.qarnetpatt" }));
    EXPECT_EQ (queue.getNumWaiting(), 0u);
}

TEST_F (HandOverQueueTest, AHandOverThatArrivesWhileAnEarlierOneAsksItsQuestionWaitsForItsEnd)
{
    // The first file's question is a dialog with a loop of its own, in which the second arrives;
    // between the question's end and the load nothing is open, and still the second waits.
    whileHandling = [this] (const juce::StringArray& arguments) {
        // Only the first file's handling asks a question; the second's records itself and returns.
        if (arguments[0] != "first.qarnetlib")
            return;
        dialogOpen = true;
        // Posted from inside the first handling, so the second arrives in the question's own loop
        // while the first is still being handled.
        juce::MessageManager::callAsync ([this] { queue.add ({ "second.qarnetlib" }); });
        testsupport::pumpMessages (100);
        dialogOpen = false;
        // Nothing is open now, yet the first handling has not returned, so the second must still
        // wait.
        testsupport::pumpMessages (100);
        EXPECT_EQ (handled.size(), 1u) << "the second came while the first was handled";
    };
    queue.add ({ "first.qarnetlib" });
    // The second is handled only after the first handling has returned.
    pumpUntil ([this] { return handled.size() == 2; });
    EXPECT_EQ (handled, (std::vector<juce::String> { "first.qarnetlib", "second.qarnetlib" }));
}
} // namespace
