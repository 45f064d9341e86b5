// The progress dialog in its own window on the X display, run for real with processes of the
// test's own over the emulated instrument's ports, and played as a user would.
#include "midi/MidiCommunicationThread.h"
#include "support/MidiTestSupport.h"
#include "support/DialogTestHost.h"
#include "support/DialogsOnScreen.h"
#include "support/InstrumentOnBus.h"
#include "support/ScriptedProcess.h"
#include "ui/MidiCommunicationDialog.h"
#include "ui/ModalDialogState.h"
#include "support/ThreadSanitizerSuites.h"

#include <gtest/gtest.h>


namespace
{
using midi::MidiCommunicationDialog;
using testsupport::ScriptedProcess;
namespace Result = midi::MidiCommunicationResult;

// Looks at the progress dialog every few milliseconds while its modal loop runs and hands it to
// the test's step, until the step says it is done.
class WhileDialogShows final : private juce::Timer
{
public:
    using Step = std::function<bool (midi::DialogWithNoCloseButton& window, MidiCommunicationDialog& dialog)>;

    // Polls every 5 ms on the message thread. The timer starts in the constructor, so the watcher
    // must be built before runModal to fire inside its modal loop.
    explicit WhileDialogShows (Step stepToTake) : step (std::move (stepToTake)) { startTimer (5); }

    // Counts only ticks that found the progress dialog showing; tests use a count above zero as
    // proof the window appeared.
    int looks = 0;

private:
    void timerCallback() override
    {
        // A tick is skipped while nothing is modal, while another kind of window is in front or
        // while the window is not yet showing, so the step only ever sees a live progress dialog.
        auto* window = dynamic_cast<midi::DialogWithNoCloseButton*> (juce::Component::getCurrentlyModalComponent());
        if (window == nullptr || ! window->isShowing())
            return;
        auto* dialog = dynamic_cast<MidiCommunicationDialog*> (window->getContentComponent());
        if (dialog == nullptr)
            return;

        ++looks;
        // A step returns true once it has clicked the button that ends the loop, so no later tick
        // acts on a closing dialog.
        if (step (*window, *dialog))
            stopTimer();
    }

    Step step;
};

class MidiCommunicationDialogTest : public testsupport::DialogsOnScreenTest
{
protected:
    // try_lock never blocks; a successful take is undone at once. This is called both on the
    // message thread and from the process's own thread, as in the first test.
    bool isTransferLockFree()
    {
        auto& lock = world.manager.getTransferLock();
        if (! lock.try_lock())
            return false;
        lock.unlock();
        return true;
    }

    static void click (juce::Button& button) { button.triggerClick(); }

    testsupport::InstrumentOnBus world;
};

// The watcher always returns false, so it looks on every tick until the window goes. It must never
// see OK or "Succeeded.": on noError the dialog closes straight away and runModal returns 0.
TEST_F (MidiCommunicationDialogTest, SuccessClosesTheDialogAtOnceWithZero)
{
    std::atomic<bool> lockHeldDuringRun { false }, modalDuringRun { false };
    juce::WaitableEvent looked; // the process runs on until the test has seen the dialog
    ScriptedProcess process ([&] (ScriptedProcess& self) {
        self.setStatusText ("Receiving...");
        self.setProgress (0.5f);
        // Blocks for up to 60 s until the first look, so the process cannot finish before the 5 ms
        // timer first fires.
        looked.wait (60000);
        // Sampled on the process's thread mid-run, so it shows runModal holds the transfer lock
        // while the process runs.
        lockHeldDuringRun = ! isTransferLockFree();
        self.setStatusText (midi::getMidiCommunicationResultTitle (Result::noError));
        return int (Result::noError);
    });

    bool okEverShown = false, succeededEverShown = false;
    juce::String title;
    WhileDialogShows watcher ([&] (midi::DialogWithNoCloseButton& window, MidiCommunicationDialog& dialog) {
        title = window.getName();
        modalDuringRun = ui::ModalDialogState::getInstance()->isModal();
        okEverShown |= dialog.getOkButton().isVisible();
        succeededEverShown |= dialog.getStatusLabel().getText() == "Succeeded.";
        looked.signal();
        return false;
    });

    EXPECT_EQ (MidiCommunicationDialog::runModal ("Receive", process, world.manager), 0);
    EXPECT_EQ (title, "Receive");
    EXPECT_GT (watcher.looks, 0) << "the window was shown";
    EXPECT_FALSE (okEverShown);
    EXPECT_FALSE (succeededEverShown);
    EXPECT_TRUE (lockHeldDuringRun.load());
    EXPECT_TRUE (modalDuringRun.load());
    // After runModal returns, the modal flag, the transfer lock and the modal component must all
    // be released.
    EXPECT_FALSE (ui::ModalDialogState::getInstance()->isModal());
    EXPECT_TRUE (isTransferLockFree());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "the window is gone";
}

TEST_F (MidiCommunicationDialogTest, CancelShowsCanceledAndWaitsForOk)
{
    // The process only ends when stopped, so the Cancel click is what ends it.
    ScriptedProcess process ([] (ScriptedProcess& self) { return self.runUntilStopped(); });

    // Each tick sees the dialog once, so the stage carries the scripted user from one tick to the
    // next.
    enum { pressCancel, waitForResult, done } stage = pressCancel;
    juce::String statusAfterCancel;
    bool cancelHiddenWithOk = false, okSaysOk = false;
    WhileDialogShows user ([&] (midi::DialogWithNoCloseButton&, MidiCommunicationDialog& dialog) {
        if (stage == pressCancel)
        {
            EXPECT_TRUE (dialog.getCancelButton().isVisible());
            EXPECT_FALSE (dialog.getOkButton().isVisible());
            click (dialog.getCancelButton());
            stage = waitForResult;
            return false;
        }
        // OK appears only after the process has ended in response to Cancel; until then ticks do
        // nothing.
        if (! dialog.getOkButton().isVisible())
            return false;
        statusAfterCancel = dialog.getStatusLabel().getText();
        cancelHiddenWithOk = ! dialog.getCancelButton().isVisible();
        okSaysOk = dialog.getOkButton().getButtonText() == "OK";
        stage = done;
        // The stage is set before the click because clicking OK ends the modal loop, which then
        // returns 1.
        click (dialog.getOkButton());
        return true;
    });

    EXPECT_EQ (MidiCommunicationDialog::runModal ("Send", process, world.manager), 1);
    EXPECT_EQ (stage, done);
    EXPECT_EQ (statusAfterCancel, "Canceled.");
    EXPECT_TRUE (cancelHiddenWithOk);
    EXPECT_TRUE (okSaysOk);
    EXPECT_TRUE (isTransferLockFree());
}

TEST_F (MidiCommunicationDialogTest, PortsThatCannotOpenShowWhyAndTheProcessNeverRuns)
{
    struct Case
    {
        const char* name;
        bool automatic;
        const char* expected;
    };
    const Case cases[] {
        { "automatic mode, no instrument found", true, "Pindo Sample is not connected." },
        { "manual mode, a port that will not open", false, "Failed to open the MIDI port." },
    };

    for (const auto& c : cases)
    {
        // Built fresh per case, so scan mode and port names from one case do not carry into the
        // next.
        testsupport::NoInstrument noInstrument;
        auto& devices = noInstrument.devices;
        devices.setAutoScan (c.automatic);
        devices.setInputPortName ("nowhere In");
        devices.setOutputPortName ("nowhere Out");

        ScriptedProcess process ([] (ScriptedProcess&) { return int (Result::noError); });
        juce::String status;
        int height = 0;
        bool detailShown = true;
        WhileDialogShows user ([&] (midi::DialogWithNoCloseButton&, MidiCommunicationDialog& dialog) {
            if (! dialog.getOkButton().isVisible())
                return false;
            status = dialog.getStatusLabel().getText();
            height = dialog.getHeight();
            detailShown = dialog.getDetailBox().isVisible();
            EXPECT_FALSE (dialog.getCancelButton().isVisible()) << c.name;
            click (dialog.getOkButton());
            return true;
        });

        // The manager of the no-instrument setup is passed, so opening fails before the process
        // can start and runs stays 0.
        EXPECT_EQ (MidiCommunicationDialog::runModal ("Receive", process, devices), 1) << c.name;
        EXPECT_EQ (status, c.expected) << c.name;
        EXPECT_EQ (height, MidiCommunicationDialog::heightWithoutDetail) << c.name;
        EXPECT_FALSE (detailShown) << c.name;
        EXPECT_EQ (process.runs.load(), 0) << c.name;

        auto& lock = devices.getTransferLock();
        EXPECT_TRUE (lock.try_lock()) << c.name;
        lock.unlock();
        // Waits for any device scan to go idle before the next case or test; ASSERT stops the loop
        // if it never does.
        ASSERT_TRUE (miditest::waitUntil ([&] { return midi::MidiDeviceManager::isScanIdle(); })) << c.name;
    }
}

TEST_F (MidiCommunicationDialogTest, AThreadThatCannotStartIsShownAsAFailure)
{
    ScriptedProcess process ([] (ScriptedProcess&) { return int (Result::noError); });
    juce::String status, detail;
    WhileDialogShows user ([&] (midi::DialogWithNoCloseButton&, MidiCommunicationDialog& dialog) {
        if (! dialog.getOkButton().isVisible())
            return false;
        status = dialog.getStatusLabel().getText();
        detail = dialog.getDetailBox().getText();
        click (dialog.getOkButton());
        return true;
    });

    // Starts are refused only around this one runModal. The flag is reset before any check, so
    // later tests get normal thread starts.
    midi::MidiCommunicationThread::refuseStartsForTesting (true);
    const auto exitValue = MidiCommunicationDialog::runModal ("Receive", process, world.manager);
    midi::MidiCommunicationThread::refuseStartsForTesting (false);

    EXPECT_EQ (exitValue, 1);
    EXPECT_EQ (status, "Failed to start MIDI communication.");
    EXPECT_EQ (detail, "Please try again.");
    EXPECT_EQ (process.runs.load(), 0);
    EXPECT_TRUE (isTransferLockFree());
}

TEST_F (MidiCommunicationDialogTest, ADetailLineGrowsTheDialogAndItsWindowAndShrinksThemAgain)
{
    const juce::String oneLine ("Please check the MIDI port settings in the Librarian.");
    const juce::String threeLines ("Please check the MIDI port settings in the Librarian.\nThe second line.\nThe third line.");
    const juce::String details[] { oneLine, threeLines, {} };

    // Counts recorded looks. It is written on the message thread and read by the process's thread,
    // hence atomic.
    std::atomic<int> stepsAllowed { 0 };
    // Spins in 1 ms sleeps with no time-out; if the watcher never matches a step, the process and
    // the test wait forever.
    const auto waitForStep = [&] (int step) {
        while (stepsAllowed.load() < step)
            juce::Thread::sleep (1);
    };
    // Each step sets one detail, then holds until the watcher has recorded it. The steps are one
    // line, three lines, then empty, which hides the box.
    ScriptedProcess process ([&] (ScriptedProcess& self) {
        self.setStatusText ("Timeout.");
        for (int step = 0; step < 3; ++step)
        {
            self.setDetailText (details[step]);
            waitForStep (step + 1);
        }
        return int (Result::noError);
    });

    struct Look
    {
        int height, windowContentHeight, barY, buttonY;
        bool detailVisible;
        int boxBottom;
        bool textFits; // the box shows its whole text
    };
    std::vector<Look> looks;
    WhileDialogShows watcher ([&] (midi::DialogWithNoCloseButton& window, MidiCommunicationDialog& dialog) {
        // looks.size() indexes details safely, because the timer stops once the third look is
        // recorded.
        const auto& expected = details[looks.size()];
        auto& box = dialog.getDetailBox();
        // Ticks before the dialog shows the step's detail text, with the box visible only for
        // non-empty text, are skipped, so each look records that step's layout.
        if (box.getText() != expected || box.isVisible() != expected.isNotEmpty())
            return false;
        // The window's border is subtracted so its content height compares directly with the
        // dialog's height.
        looks.push_back ({ dialog.getHeight(), window.getHeight() - window.getContentComponentBorder().getTopAndBottom(),
                           dialog.getProgressBar().getY(), dialog.getCancelButton().getY(), box.isVisible(), box.getBottom(),
                           box.getTextHeight() + box.getBorder().getTopAndBottom() <= box.getHeight() });
        // Raising the count releases the process to set the next detail.
        stepsAllowed = static_cast<int> (looks.size());
        return looks.size() == 3;
    });
    (void) watcher;

    EXPECT_EQ (MidiCommunicationDialog::runModal ("Receive", process, world.manager), 0);
    ASSERT_EQ (looks.size(), 3u);

    const int statusHeight = 18, detailHeight = 16; // the font table's heights of the two lines
    // With one detail line the bar is at 18+16+77 = 111 and the buttons at 18+16+117 = 151, 40
    // below the bar.
    EXPECT_EQ (looks[0].height, 193);
    EXPECT_EQ (looks[0].windowContentHeight, 193) << "the window follows";
    EXPECT_EQ (looks[0].barY, statusHeight + detailHeight + 77);
    EXPECT_EQ (looks[0].buttonY, statusHeight + detailHeight + 117);
    EXPECT_TRUE (looks[0].textFits);

    // Two more lines: the box, the dialog and its window grow by their height, all of it shown.
    EXPECT_GE (looks[1].height, 193 + 2 * detailHeight);
    // Two added lines of 16 give 225. The upper bound of 227 allows one pixel more per line.
    EXPECT_LE (looks[1].height, 193 + 2 * (detailHeight + 1));
    EXPECT_EQ (looks[1].windowContentHeight, looks[1].height);
    EXPECT_TRUE (looks[1].textFits);
    EXPECT_GE (looks[1].barY, looks[1].boxBottom + 24);
    EXPECT_EQ (looks[1].buttonY, looks[1].barY + 40);
    // The space below the bar stays the same as in the first look, 193 − 111 = 82, so the bar and
    // buttons move by exactly the box's growth.
    EXPECT_EQ (looks[1].height - looks[1].barY, looks[0].height - looks[0].barY) << "the bar and buttons move down with the box";

    // With the detail empty and hidden, the bar moves up to 18+48 = 66 and the buttons to 106,
    // again 40 below.
    EXPECT_EQ (looks[2].height, 150);
    EXPECT_EQ (looks[2].windowContentHeight, 150);
    EXPECT_EQ (looks[2].barY, statusHeight + 48);
    EXPECT_EQ (looks[2].buttonY, statusHeight + 88);
}

TEST_F (MidiCommunicationDialogTest, AProcessWithoutCancelShowsNoCancelButton)
{
    // The second argument false makes a process without Cancel. It ends at once with timeout, so
    // OK shows and runModal returns 1.
    ScriptedProcess process ([] (ScriptedProcess&) { return int (Result::timeout); }, false);
    bool cancelEverShown = false;
    WhileDialogShows user ([&] (midi::DialogWithNoCloseButton&, MidiCommunicationDialog& dialog) {
        // Updated before the OK check, so ticks while the process runs also count.
        cancelEverShown |= dialog.getCancelButton().isVisible();
        if (! dialog.getOkButton().isVisible())
            return false;
        click (dialog.getOkButton());
        return true;
    });
    EXPECT_EQ (MidiCommunicationDialog::runModal ("Send", process, world.manager), 1);
    EXPECT_FALSE (cancelEverShown);
}

// A request from outside to close the dialog (a signal that asks the program to end): a transfer
// with Cancel is cancelled at the first request; one without runs on, and only a repeated request
// stops it as a Cancel would. Either way the dialog then shows the cancel and closes as by its OK.
TEST_F (MidiCommunicationDialogTest, ARequestFromOutsideCancelsOnlyATransferWithCancelAndARepeatedOneStopsAnyTransfer)
{
    for (const bool cancelable : { true, false })
    {
        SCOPED_TRACE (cancelable ? "with Cancel" : "without Cancel");
        ScriptedProcess process ([] (ScriptedProcess& self) { return self.runUntilStopped(); }, cancelable);

        // Either request or repeat stops the process. closeOnceEnded waits for OK, then closes the
        // dialog by a first request.
        enum { request, repeat, closeOnceEnded, done } stage = request;
        bool stoppedByTheFirst = false, stoppedByTheRepeated = false, seenWithoutCancel = false;
        juce::String statusShown;
        WhileDialogShows outside ([&] (midi::DialogWithNoCloseButton&, MidiCommunicationDialog& dialog) {
            switch (stage)
            {
                case request:
                    // Waits until the process has started, so threadShouldExit reflects the
                    // request rather than a process not yet begun.
                    if (process.runs == 0)
                        return false;
                    // Read before the request, while the transfer is still running.
                    seenWithoutCancel = ui::isWorkWithoutCancelInFront();
                    EXPECT_TRUE (ui::isSomethingInFront());
                    ui::closeDialogInFront (ui::CloseRequest::first);
                    stoppedByTheFirst = process.threadShouldExit();
                    // A request that already stopped the process skips the repeat stage.
                    stage = stoppedByTheFirst ? closeOnceEnded : repeat;
                    return false;
                case repeat:
                    ui::closeDialogInFront (ui::CloseRequest::repeated);
                    stoppedByTheRepeated = process.threadShouldExit();
                    stage = closeOnceEnded;
                    return false;
                case closeOnceEnded:
                    if (! dialog.getOkButton().isVisible())
                        return false;
                    // Once the transfer has ended, the dialog in front no longer counts as work
                    // without Cancel, so a first request now closes it as its OK would.
                    EXPECT_FALSE (ui::isWorkWithoutCancelInFront());
                    statusShown = dialog.getStatusLabel().getText();
                    ui::closeDialogInFront (ui::CloseRequest::first);
                    stage = done;
                    return true;
                case done:
                    break;
            }
            return true;
        });

        EXPECT_EQ (MidiCommunicationDialog::runModal ("Send", process, world.manager), 1);
        EXPECT_EQ (stage, done);
        EXPECT_EQ (seenWithoutCancel, ! cancelable);
        EXPECT_EQ (stoppedByTheFirst, cancelable);
        EXPECT_EQ (stoppedByTheRepeated, ! cancelable);
        EXPECT_EQ (statusShown, "Canceled.");
        EXPECT_TRUE (isTransferLockFree());
    }
}

//==============================================================================
// Without a display: the dialog in a test host, deleted while its process still runs.
TEST (MidiCommunicationDialogLifetime, DeletingTheDialogStopsTheProcessAndWaitsForItsEnd)
{
    testsupport::InstrumentOnBus world;
    // The process keeps writing to this test-owned buffer until told to stop, so the dialog's
    // deletion must not return before the process ends.
    std::vector<std::uint8_t> destination (4096);
    std::atomic<bool> running { false }, ended { false };
    ScriptedProcess process ([&] (ScriptedProcess& self) {
        running = true;
        while (! self.threadShouldExit())
            for (auto& byte : destination) // writes the caller's library until the end
                ++byte;
        // Delays the end past the stop request, so ended being true after reset shows deletion
        // waited for the end, not just asked for it.
        juce::Thread::sleep (30); // the last exchange's time-out
        ended = true;
        return self.endCanceled();
    });

    {
        // Built directly and placed in a test host rather than run modally, so the test controls
        // when it is deleted.
        auto dialog = std::make_unique<MidiCommunicationDialog> (process, world.manager);
        testsupport::DialogTestHost host (*dialog);
        ASSERT_TRUE (miditest::waitUntil ([&] { return running.load(); }));
        // Children are removed first, so the host holds no pointer to the dialog being deleted.
        host.removeAllChildren();
        dialog.reset();
        EXPECT_TRUE (ended.load()) << "the process ended before the dialog went";
    }
    auto& lock = world.manager.getTransferLock();
    EXPECT_TRUE (lock.try_lock());
    lock.unlock();
    // Delivers messages still pending from the dialog before world is destroyed.
    testsupport::pumpMessages (5);
}
} // namespace

ALSO_UNDER_THREAD_SANITIZER (MidiCommunicationDialogLifetime);
