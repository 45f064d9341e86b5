/*
 * Performs shell commands by number through the fixture's `perform` and checks what each left
 * behind in the library, the undo history, the quitter and the dialogs shown. Dialogs are answered
 * by a `ScriptedDialogRunner`, which counts its runs and keeps the last title, and transfers are
 * counted by a progress dialog that shows nothing. Each test depends on the fixture's shared
 * state, so a test that loops over cases resets that state before each one. A quit is refused
 * while a transfer runs, a dialog is open or the instrument search has not finished.
 */
#include "app/ApplicationMenuCommandId.h"
#include "app/CommandTestSupport.h"
#include "app/DebugWindow.h"
#include "application/DebugModeModel.h"
#include "data/actions/LibraryActions.h"
#include "midi/MidiCommunicationManager.h"
#include "midi/MidiDeviceManager.h"
#include "support/MidiTestSupport.h"
#include "support/DialogTestHost.h"
#include "ui/AlertDialog.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::ScriptedDialogRunner;

class ShellCommands : public testsupport::CommandFixture
{
};

// Counts the transfers that reach the progress dialog, and shows none.
struct CountingProgressDialog final : x58064_midi::ProcessDialog
{
    // Registers itself with the transfer manager for its own lifetime, and the destructor takes it
    // back out so that the manager never keeps a pointer to it once it is gone.
    CountingProgressDialog() { x58064_midi::MidiCommunicationManager::getInstance()->setProcessDialog (this); }
    ~CountingProgressDialog() override { x58064_midi::MidiCommunicationManager::getInstance()->setProcessDialog (nullptr); }
    // The comma operator counts the run and then reports 1, so the transfer seems to end without
    // any window.
    int runModal (const juce::String&, midi::MidiCommunicationProcess&) override { return ++runs, 1; }
    int runs = 0;
};

TEST_F (ShellCommands, WhileAModalDialogIsOpenEveryCommandDoesNothingAndReportsTrue)
{
    CountingProgressDialog transfers;
    ScriptedDialogRunner runner;
    // Leaves one change of each kind a command could undo or redo, and turns on debug mode so that
    // a command opening the debug window would have a window to open.
    library().getProgramData (2).setName ("Kept");
    undoManager().performTransaction ("Clear", std::make_unique<x58064_action::InitializeSampleDataAction> (1));
    x58064_application::DebugModeModel::getInstance()->setDebugMode (true);

    // With the modal flag set, every number in the table from 1 to 35 must report true and still
    // do nothing at all.
    ui::ModalDialogState::getInstance()->setModal (true);
    for (int id = 1; id <= 35; ++id)
        EXPECT_TRUE (perform (id)) << id;

    EXPECT_EQ (library().getProgramData (2).information.name, "Kept");
    // The history is exactly as before: its one transaction can still be undone and there is
    // nothing to redo.
    EXPECT_TRUE (undoManager().canUndo());
    EXPECT_FALSE (undoManager().canRedo());
    EXPECT_EQ (quitter.quits, 0);
    EXPECT_EQ (runner.runs, 0);
    EXPECT_EQ (transfers.runs, 0);
    EXPECT_EQ (x58064_debug::DebugWindowManager::getInstance()->getWindow(), nullptr);

    // Through the command manager the commands are refused before they reach the target.
    EXPECT_FALSE (commandManager().invokeDirectly (fileNew, false));
}

TEST_F (ShellCommands, NumbersOutsideTheTableArePerformedByNobody)
{
    // The numbers on either side of the table, from 1 to 35, plus one far outside it.
    for (const int id : { -1, 0, 36, 1000 })
        EXPECT_FALSE (perform (id)) << id;
}

TEST_F (ShellCommands, UndoAndRedoStepThroughTheHistoryAndReportWhenThereIsNothing)
{
    EXPECT_FALSE (perform (editUndo));
    EXPECT_FALSE (perform (editRedo));

    // The name is set outside the history, so undo brings back "Voice" and redo clears it again to
    // "".
    library().getSampleData (3).information.setName ("Voice");
    undoManager().performTransaction ("ClearSampleData", std::make_unique<x58064_action::InitializeSampleDataAction> (3));
    EXPECT_TRUE (perform (editUndo));
    EXPECT_EQ (library().getSampleData (3).information.getName(), "Voice");
    EXPECT_TRUE (perform (editRedo));
    EXPECT_EQ (library().getSampleData (3).information.getName(), "");
}

TEST_F (ShellCommands, NewEmptiesTheLibraryForgetsItsFileAndItsHistory)
{
    library().getProgramData (0).setName ("Song");
    library().getSampleData (0).information.setName ("Kick");
    application::LastSavedFileStatus::getInstance()->setFile ("/music/set.qarnetlib");
    undoManager().performTransaction ("ClearSampleData", std::make_unique<x58064_action::InitializeSampleDataAction> (5));
    // The library counts as saved, so New goes ahead without asking the discard question that the
    // next test answers.
    editStatus().clearEdited(); // saved since

    testsupport::DataNoticeCounter notices;
    EXPECT_TRUE (perform (fileNew));

    EXPECT_TRUE (library().getProgramData (0).isInitialProgram());
    EXPECT_EQ (library().getSampleData (0).information.getName(), "");
    EXPECT_FALSE (application::LastSavedFileStatus::getInstance()->hasFile());
    EXPECT_FALSE (undoManager().canUndo());
    EXPECT_FALSE (isEdited());
    EXPECT_EQ (notices.take(), std::make_pair (1, 1));
    // The history is now empty, so the Undo command is disabled.
    EXPECT_FALSE (isEnabled (editUndo));
}

// Answers the discard question with the button of that index (0 Yes, 1 No, 2 Cancel).
ScriptedDialogRunner answerDiscardQuestion (int button, juce::String& message)
{
    return ScriptedDialogRunner ([button, &message] (juce::Component& content) {
        // A reference `dynamic_cast` throws `std::bad_cast` if the content is not an alert, which
        // ends the test with an error.
        auto& alert = dynamic_cast<AlertDialogComponent&> (content);
        message = alert.getMessageEditor().getText();
        testsupport::click (alert.getButton (button));
    });
}

TEST_F (ShellCommands, NewAndQuitAskBeforeUnsavedChangesGo)
{
    // Button 1 (No) goes on without saving and button 2 (Cancel) stops; `goesOn` is what each case
    // expects.
    const struct
    {
        int command;
        int button;
        bool goesOn;
    } cases[] = {
        { fileNew, 1, true },
        { fileNew, 2, false },
        { fileExit, 1, true },
        { fileExit, 2, false },
    };

    for (const auto& c : cases)
    {
        // The quit count and the library are reset on each pass so that one case's result cannot
        // carry into the next.
        resetLibraryState();
        quitter.quits = 0;
        library().getProgramData (6).setName ("Unsaved");
        undoManager().performTransaction ("LoadProgram", std::make_unique<x58064_action::InitializeSampleDataAction> (0));
        ASSERT_TRUE (isEdited());

        juce::String message;
        auto runner = answerDiscardQuestion (c.button, message);
        perform (c.command);

        EXPECT_EQ (runner.runs, 1);
        EXPECT_EQ (runner.lastTitle, "Confirm");
        EXPECT_EQ (message, "Do you want to save the changes?");
        if (c.command == fileNew)
        {
            // For example, { fileNew, 2, false } expects "Unsaved" to remain and the undo history
            // to be kept.
            EXPECT_EQ (library().getProgramData (6).information.name == "Unsaved", ! c.goesOn) << c.button;
            EXPECT_EQ (undoManager().canUndo(), ! c.goesOn) << c.button;
        }
        else
        {
            EXPECT_EQ (quitter.quits, c.goesOn ? 1 : 0) << c.button;
        }
    }
}

TEST_F (ShellCommands, QuitEndsTheApplicationOnlyWhenNothingHoldsItBack)
{
    auto& transfers = *x58064_midi::MidiCommunicationManager::getInstance();
    // A transfer that is marked busy is enough to refuse the quit.
    transfers.setBusy (true);
    EXPECT_FALSE (perform (fileExit)) << "a transfer runs";
    transfers.setBusy (false);

    {
        // The scope holds the modal state only until the closing brace.
        ui::ModalDialogScope dialog;
        EXPECT_FALSE (x58064_application::mayQuit()) << "a dialog is open";
    }
    // Neither refusal reached the quitter.
    EXPECT_EQ (quitter.quits, 0);

    EXPECT_TRUE (perform (fileExit));
    EXPECT_EQ (quitter.quits, 1);
}

TEST_F (ShellCommands, AQuitWhileTheInstrumentSearchRunsSaysWhyAndAsksNothing)
{
    // A search that has not reported its end: the message thread is not pumped here.
    platform::midi::VirtualMidiBus bus;
    // The message thread is never pumped here, so the search started on the virtual bus stays
    // unfinished for the whole test.
    miditest::TestClock clock;
    platform::midi::MidiEnvironment environment { bus, bus, clock };
    midi::MidiDeviceManager search { environment };
    search.startScan();
    ASSERT_FALSE (midi::MidiDeviceManager::isScanIdle());

    library().getProgramData (6).setName ("Unsaved");
    undoManager().performTransaction ("LoadProgram", std::make_unique<x58064_action::InitializeSampleDataAction> (0));
    // The alert's OK, or Cancel where a question is asked.
    juce::String message;
    ScriptedDialogRunner runner ([&message] (juce::Component& content) {
        auto& alert = dynamic_cast<AlertDialogComponent&> (content);
        message = alert.getMessageEditor().getText();
        // Clicks Cancel when a third button shows that a question was asked, and otherwise clicks
        // OK.
        testsupport::click (alert.getButton (alert.getButton (2).isVisible() ? 2 : 0));
    });

    EXPECT_FALSE (perform (fileExit));
    // One run, with the title "Quit", shows that the search alert stopped the quit before any
    // question about the changes, which remain unsaved.
    EXPECT_EQ (runner.runs, 1) << "one alert, no question about the changes";
    EXPECT_EQ (runner.lastTitle, "Quit");
    EXPECT_EQ (message, "The program is searching for the instrument. Quit again when the search has finished.");
    EXPECT_EQ (quitter.quits, 0);
    EXPECT_TRUE (isEdited());
}

TEST_F (ShellCommands, CutCopyPasteAndClearGoToTheClipboardCommandsOfThePage)
{
    library().getProgramData (3).setName ("Three");
    // Copy takes program 3 on page 0 and Paste puts it into program 7 as one undoable step.
    selectPrograms ({ 3 });
    EXPECT_TRUE (perform (editCopy));

    selectPrograms ({ 7 });
    EXPECT_TRUE (perform (editPaste));
    EXPECT_EQ (library().getProgramData (7).information.name, "Three");
    EXPECT_EQ (undoManager().getUndoDescription(), "PasteProgramData");

    showPage (1);
    selectSamples ({ 9 });
    // On page 1 the clipboard holds a program, which cannot go into a selected sample.
    EXPECT_FALSE (perform (editPaste)) << "a program does not paste into a sample";

    showPage (0);
    selectPrograms ({ 3, 7 });
    EXPECT_TRUE (perform (editClear));
    EXPECT_TRUE (library().getProgramData (3).isInitialProgram());
    EXPECT_TRUE (library().getProgramData (7).isInitialProgram());
    EXPECT_EQ (undoManager().getUndoDescription(), "ClearProgramData");

    // On page 2, Copy and Clear both report false.
    showPage (2);
    EXPECT_FALSE (perform (editCopy));
    EXPECT_FALSE (perform (editClear));
}
} // namespace
