/*
 * Tests the undo manager together with the edited flag and the last-saved file path.
 * SetNumberAction edits an int that stands for the library, and apply turns one step letter into
 * calls on the undo manager or the edit status. Each flag case is therefore a string of steps
 * traced from fresh shared state. Further tests cover trimming of the history past the saved
 * state, notices that carry the latest flag once per message, the transaction count and unit
 * limits, grouped transactions, change messages and path notices.
 */
#include "application/DocumentStateFixture.h"

#include <juce_events/juce_events.h>

namespace
{
using testsupport::DocumentStateFixture;
using testsupport::EditStatusRecorder;

// An edit of a number that stands for the library.
struct SetNumberAction : juce::UndoableAction
{
    // The size, 10 units by default, is reported through getSizeInUnits, so a test controls how
    // much history the manager keeps.
    SetNumberAction (int& targetToUse, int newValueToUse, int sizeToUse = 10)
        : target (targetToUse), newValue (newValueToUse), size (sizeToUse) {}

    bool perform() override
    {
        // The old value is taken at each perform, so a redo, which performs again, captures it
        // anew.
        oldValue = target;
        target = newValue;
        return true;
    }
    bool undo() override
    {
        target = oldValue;
        return true;
    }
    int getSizeInUnits() override { return size; }

    int& target;
    int newValue, oldValue = 0, size;
};

struct EditStatusTest : DocumentStateFixture
{
    int library = 0;
    // It is incremented per edit, so successive edits write 1, 2, 3 and each state in the history
    // is distinct.
    int nextValue = 1;

    // One step of a sequence: e edit, u undo, r redo, s save (or open), n new, x a change outside
    // the undo history, j an edit that joins the open transaction.
    void apply (char step)
    {
        auto& undo = undoManager();
        switch (step)
        {
            case 'e': undo.performTransaction ("Edit", std::make_unique<SetNumberAction> (library, nextValue++)); break;
            // perform without a new transaction joins the open one, whether opened by 'b' or by
            // the last 'e'.
            case 'j': undo.perform (std::make_unique<SetNumberAction> (library, nextValue++)); break;
            case 'b': undo.beginNewTransaction ("Open"); break;
            case 'u': undo.undo(); break;
            case 'r': undo.redo(); break;
            case 's': editStatus().clearEdited(); break;
            // Like New: the history is emptied, then the flag is cleared.
            case 'n': undo.clearUndoHistory(); editStatus().clearEdited(); break;
            case 'x': editStatus().setEdited(); break;
            default: FAIL() << "unknown step " << step;
        }
    }
};

struct FlagCase
{
    const char* steps;
    bool edited;
    const char* why;
};

TEST_F (EditStatusTest, FlagTellsWhetherTheLibraryDiffersFromTheSavedState)
{
    // For example, "esur" runs like this: e sets the library to 1 and the flag; s clears it; u
    // returns to 0 and sets it; r reaches the saved state again, so the flag is false. In "eeusr"
    // the save comes while a redo is pending, so the redo leaves the saved state.
    const FlagCase cases[] = {
        { "", false, "fresh start" },
        { "e", true, "one edit" },
        { "eu", false, "edit undone right away" },
        { "eeu", true, "undoing the second of two edits" },
        { "eur", true, "redone" },
        { "es", false, "saved" },
        { "esu", true, "save then undo: the library differs from the file" },
        { "esuu", true, "undo past the save point" },
        { "esur", false, "redo back to the save point" },
        { "esuuurr", false, "far past the save point and back" },
        { "eseu", false, "edit after saving, undone" },
        { "esue", true, "new branch after undoing past the save point" },
        { "esueu", true, "the saved state can no longer be reached" },
        { "eeuse", true, "saved while something could be redone, then a new edit" },
        { "eeusr", true, "saved while something could be redone, then redone" },
        { "eeusru", false, "and undone back to the saved state" },
        { "ex", true, "change outside the history" },
        { "exu", true, "undo cannot take back a change outside the history" },
        { "exs", false, "until the next save" },
        { "een", false, "new library" },
        { "eenu", false, "nothing left to undo after New" },
        { "esn", false, "New after save" },
        { "bejsju", true, "saved in the middle of a transaction, then undone" },
        { "bejsj", true, "edit that joins the transaction saved in" },
        { "bejs", false, "saved after the whole transaction" },
    };

    for (const auto& c : cases)
    {
        // Shared state is reset for each case because the fixture resets only once per test.
        // library and nextValue carry on, but the flag does not depend on their values.
        testsupport::resetSharedStateForTesting();
        for (const char* step = c.steps; *step != 0; ++step)
            apply (*step);
        EXPECT_EQ (isEdited(), c.edited) << "steps \"" << c.steps << "\": " << c.why;
    }
}

TEST_F (EditStatusTest, SavedStateTrimmedOutOfTheHistoryIsGone)
{
    // With a limit of 25 units and a minimum of two transactions, only two 10-unit edits are kept.
    undoManager().setMaxNumberOfStoredUnits (25, 2); // keeps two transactions of 10 units
    // The save marks library 0. Edits 1 to 4 follow, and the two oldest are dropped, so two undos
    // reach 2.
    apply ('s');
    for (int i = 0; i < 4; ++i)
        apply ('e');
    EXPECT_EQ (undoManager().getUndoDescriptions().size(), 2);

    apply ('u');
    apply ('u');
    EXPECT_FALSE (undoManager().canUndo());
    EXPECT_EQ (library, 2);
    EXPECT_TRUE (isEdited()); // the oldest state left is not the saved one

    testsupport::resetSharedStateForTesting();
    library = 0;
    nextValue = 1;
    undoManager().setMaxNumberOfStoredUnits (25, 2);
    apply ('e');
    apply ('s');
    apply ('e');
    // The history is now e(1), s, e(2), e(3). The third transaction drops the first, and two undos
    // land on 1, which is the saved value.
    apply ('e'); // drops the transaction before the save; the saved state becomes the oldest
    apply ('u');
    apply ('u');
    EXPECT_EQ (library, 1);
    EXPECT_FALSE (isEdited());
}

TEST_F (EditStatusTest, NoticesCarryTheLatestFlagOncePerMessage)
{
    EditStatusRecorder recorder;
    apply ('e');
    apply ('e');
    testsupport::pumpMessages();
    EXPECT_EQ (recorder.notices, std::vector<bool> { true });

    apply ('e');
    testsupport::pumpMessages();
    EXPECT_EQ (recorder.notices, std::vector<bool> { true }); // no change, no notice

    apply ('s');
    apply ('e'); // cleared and set again before the notice: one notice with the latest flag
    testsupport::pumpMessages();
    EXPECT_EQ (recorder.notices, (std::vector<bool> { true, true }));

    // The undo returns to the saved state, x sets the flag and s clears it. The net flag is false
    // and differs from the last notice, so one false notice follows.
    apply ('u'); // back to the saved state
    apply ('x');
    apply ('s');
    testsupport::pumpMessages();
    EXPECT_EQ (recorder.notices, (std::vector<bool> { true, true, false }));

    apply ('x'); // a change outside the history, then saved
    testsupport::pumpMessages();
    apply ('s');
    testsupport::pumpMessages();
    EXPECT_EQ (recorder.notices, (std::vector<bool> { true, true, false, true, false }));
}

TEST_F (EditStatusTest, TwentyTransactionsStayWhateverTheirSize)
{
    // Each transaction far exceeds maxUnits, yet 20 are kept. So the count of transactions, not
    // their size, sets the minimum kept.
    constexpr int libraryActionUnits = 322944;
    for (int i = 1; i <= 25; ++i)
        undoManager().performTransaction ("Receive Library", std::make_unique<SetNumberAction> (library, i, libraryActionUnits));

    EXPECT_EQ (undoManager().getUndoDescriptions().size(), 20);
    EXPECT_GT (undoManager().getNumberOfUnitsTakenUpByStoredCommands(), application::ApplicationUndoManager::maxUnits);

    while (undoManager().undo()) {}
    EXPECT_EQ (library, 5); // the oldest five were dropped
    EXPECT_TRUE (isEdited());
}

TEST_F (EditStatusTest, SmallTransactionsAreKeptUpToTheUnitLimit)
{
    for (int i = 1; i <= 100; ++i)
        undoManager().performTransaction ("Rename", std::make_unique<SetNumberAction> (library, i, 8008));
    EXPECT_EQ (undoManager().getUndoDescriptions().size(), 100); // 800,800 units: all kept
}

TEST_F (EditStatusTest, TransactionGroupsItsActionsUnderItsName)
{
    int other = 0;
    std::vector<std::unique_ptr<juce::UndoableAction>> actions;
    actions.push_back (std::make_unique<SetNumberAction> (library, 5));
    actions.push_back (std::make_unique<SetNumberAction> (other, 6));
    // Both actions form one transaction named "DragCopy", so one undo reverts both numbers.
    EXPECT_TRUE (undoManager().performTransaction ("DragCopy", std::move (actions)));
    apply ('j'); // a later perform does not slip into the closed transaction

    EXPECT_EQ (undoManager().getUndoDescriptions().size(), 2);
    // The first undo takes back the separate 'j' edit, which leaves "DragCopy" as the next undo.
    undoManager().undo();
    EXPECT_EQ (undoManager().getUndoDescription(), "DragCopy");
    undoManager().undo();
    EXPECT_EQ (library, 0);
    EXPECT_EQ (other, 0);
    EXPECT_FALSE (undoManager().canUndo());
    EXPECT_TRUE (undoManager().canRedo());
}

TEST_F (EditStatusTest, ClearingTheHistoryDisablesUndo)
{
    apply ('e');
    apply ('e');
    apply ('u');
    undoManager().clearUndoHistory();
    EXPECT_FALSE (undoManager().canUndo());
    EXPECT_FALSE (undoManager().canRedo());
}

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
    int calls = 0;
};

TEST_F (EditStatusTest, UndoManagerSendsChangeMessages)
{
    // One change message is expected after each edit and each undo, counted after a pump.
    ChangeCounter counter;
    undoManager().addChangeListener (&counter);
    apply ('e');
    testsupport::pumpMessages();
    EXPECT_EQ (counter.calls, 1);
    apply ('u');
    testsupport::pumpMessages();
    EXPECT_EQ (counter.calls, 2);
    undoManager().removeChangeListener (&counter);
}

struct PathRecorder : application::LastSavedFileStatusListener
{
    PathRecorder() { application::LastSavedFileStatus::getInstance()->addListener (this); }
    ~PathRecorder() override { application::LastSavedFileStatus::getInstance()->removeListener (this); }
    void lastSavedFileChanged (const juce::String& path) override { paths.add (path); }
    juce::StringArray paths;
};

// setFile sends a notice only when the path differs by exact string comparison. Changes made
// before a pump give one notice carrying the latest path.
TEST_F (DocumentStateFixture, SavedFilePathComparesExactly)
{
    PathRecorder recorder;
    auto& status = *application::LastSavedFileStatus::getInstance();
    EXPECT_FALSE (status.hasFile());

    status.setFile ("/home/user/Library.qt2l");
    status.setFile ("/home/user/Library.qt2l"); // same path: no notice
    testsupport::pumpMessages();
    EXPECT_EQ (recorder.paths, juce::StringArray { "/home/user/Library.qt2l" });

    status.setFile ("/home/user/library.qt2l"); // another file on a case-sensitive file system
    testsupport::pumpMessages();
    EXPECT_EQ (status.getFile(), "/home/user/library.qt2l");
    EXPECT_EQ (recorder.paths.size(), 2);

    status.setFile ("/a");
    status.setFile (""); // untitled again; the notice carries the latest path
    testsupport::pumpMessages();
    EXPECT_FALSE (status.hasFile());
    EXPECT_EQ (recorder.paths[2], "");
    EXPECT_EQ (recorder.paths.size(), 3);
}
} // namespace
