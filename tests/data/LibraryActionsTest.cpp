/*
 * Drives each library undo action through the undo manager against the shared data centre. It
 * checks the library contents, the edited flag and the program and sample change notices after
 * perform, undo and redo. The fixture resets the shared state, then puts a named program at number
 * 3 and a named sample at number 7, so every action has something to change. A table of cases
 * gives, per action, a factory, a predicate for the performed state, the expected size in units
 * and which broadcasters must send a notice. Further tests cover backups, number conversion, name
 * cutting, out-of-range numbers and the limit on the undo history.
 */
#include "data/LibraryStateFixture.h"
#include "data/actions/LibraryActions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using namespace x58064_action;
using testsupport::DataNoticeCounter;
using testsupport::LibraryStateFixture;
using x58064_data::LibraryData;
using x58064_data::ProgramData;
using x58064_data::SampleData;

// Builds a sample of numFrames frames whose first 16-bit value is firstValue, so two calls with
// the same arguments compare equal; the MD5 is refreshed last, after the PCM it covers is set.
SampleData makeSample (const juce::String& name, int numFrames, int16_t firstValue)
{
    SampleData sample;
    sample.information.setName (name);
    sample.information.setAuthor ("Someone");
    sample.setLength (static_cast<uint32_t> (numFrames));
    sample.pcm.setValue16 (0, firstValue);
    sample.updateMD5();
    return sample;
}

// Marks byte 200 so the program is no longer the initial one, then names it; updateMD5 comes after
// setName because setName leaves the digest as it was (see SetNameCutsAt32AndLeavesTheMD5).
ProgramData makeProgram (const juce::String& name)
{
    ProgramData program;
    program.block[200] = 0x42;
    program.setName (name);
    program.updateMD5();
    return program;
}

struct LibraryActionsTest : LibraryStateFixture
{
    void SetUp() override
    {
        LibraryStateFixture::SetUp();
        auto& lib = library();
        // The comment is set after the assignment so that InitializeProgramData can show it keeps
        // the comment while resetting the block.
        lib.getProgramData (3) = makeProgram ("Groove");
        lib.getProgramData (3).information.comment = "kept";
        lib.getSampleData (7) = makeSample ("Kick", 100, 1234);
        // A non-default level makes the level action's change visible.
        lib.getSampleData (7).information.setLevel (1000);
    }
};

// One action of each kind: how to make it, what it changes, which broadcasters announce it.
struct ActionCase
{
    const char* name;
    // Called twice per case: once for the action that is performed and once for a second instance
    // offered to createCoalescedAction.
    std::function<std::unique_ptr<juce::UndoableAction>()> make;
    std::function<bool (const LibraryData&)> performed; // true when the change is in the library
    // Expected getSizeInUnits of the action; each figure is fixed per action kind.
    int units;
    // Whether the program broadcaster, the sample broadcaster or both must send exactly one notice
    // on each perform, undo and redo.
    bool programs, samples;
};

std::vector<ActionCase> actionCases()
{
    // The actions that take a backup read the current record through this accessor when make runs,
    // so the backup matches the library the fixture has just built.
    const auto& lib = [] () -> const LibraryData& { return x58064_data::DataCenter::getInstance()->library; };
    return {
        { "InitializeProgramData", [] { return std::make_unique<InitializeProgramDataAction> (3); },
          [] (const LibraryData& l) { return l.getProgramData (3).isInitialProgram() && l.getProgramData (3).information.comment == "kept"; },
          7988, true, false },
        { "InitializeSampleData", [] { return std::make_unique<InitializeSampleDataAction> (7); },
          [] (const LibraryData& l) { return l.getSampleData (7) == SampleData(); }, 132, false, true },
        { "SetLibraryData", [] {
              // Only program 0 and sample 199 are set in the received library and the rest stay
              // default, so the predicate also checks that sample 7 became empty.
              LibraryData received;
              received.getProgramData (0) = makeProgram ("Received");
              received.getSampleData (199) = makeSample ("Tail", 10, -5);
              return std::make_unique<SetLibraryDataAction> (received); },
          [] (const LibraryData& l) { return l.getProgramData (0).information.name == "Received" && l.getSampleData (7).isEmpty()
                                             && l.getSampleData (199).information.getName() == "Tail"; },
          322944, true, true },
        { "SetProgramData", [] { return std::make_unique<SetProgramDataAction> (3, makeProgram ("Other")); },
          [] (const LibraryData& l) { return l.getProgramData (3) == makeProgram ("Other"); }, 15972, true, false },
        { "SetSampleData", [] { return std::make_unique<SetSampleDataAction> (7, makeSample ("Snare", 50, 9)); },
          [] (const LibraryData& l) { return l.getSampleData (7) == makeSample ("Snare", 50, 9); }, 260, false, true },
        { "SetProgramName", [lib] { return std::make_unique<SetProgramNameAction> (3, "Renamed", lib().getProgramData (3)); },
          [] (const LibraryData& l) { return l.getProgramData (3).information.name == "Renamed" && l.getProgramData (3).getNameFromBlock() == "Renamed"; },
          8008, true, false },
        { "SetSampleName", [lib] { return std::make_unique<SetSampleNameAction> (7, "Bass", lib().getSampleData (7)); },
          [] (const LibraryData& l) { return l.getSampleData (7).information.getName() == "Bass" && l.getSampleData (7).information.getRecord().getName() == "Bass"; },
          164, false, true },
        { "SetSampleAuthor", [lib] { return std::make_unique<SetSampleAuthorAction> (7, "Me", lib().getSampleData (7)); },
          [] (const LibraryData& l) { return l.getSampleData (7).information.getAuthor() == "Me"; }, 164, false, true },
        { "SetSampleLevel", [lib] { return std::make_unique<SetSampleLevelAction> (7, 0.25f, lib().getSampleData (7)); },
          [] (const LibraryData& l) { return l.getSampleData (7).information.getLevel() == 16384 && l.getSampleData (7).information.getRecord().getLevel() == 16384; },
          136, false, true },
        { "SetSampleSpeed", [lib] { return std::make_unique<SetSampleSpeedAction> (7, 1.5f, lib().getSampleData (7)); },
          [] (const LibraryData& l) { return l.getSampleData (7).information.getSpeed() == 24576 && l.getSampleData (7).information.getRecord().getSpeed() == 24576; },
          136, false, true },
    };
}

TEST_F (LibraryActionsTest, EveryActionPerformsUndoesAndRedoesWithItsNotice)
{
    for (const auto& c : actionCases())
    {
        // Reset and rebuild for each case, so every action starts from the same fixture library
        // and no earlier case's undo history or edited flag carries over.
        resetLibraryState();
        SetUp();
        DataNoticeCounter notices;
        const auto before = library();
        const auto expectedNotices = std::make_pair (c.programs ? 1 : 0, c.samples ? 1 : 0);

        auto action = c.make();
        EXPECT_EQ (action->getSizeInUnits(), c.units) << c.name;
        // Actions never merge: offering a second instance of the same kind gives null.
        EXPECT_EQ (action->createCoalescedAction (c.make().get()), nullptr) << c.name;
        ASSERT_TRUE (undoManager().performTransaction (c.name, std::move (action))) << c.name;
        EXPECT_TRUE (c.performed (library())) << c.name;
        // The performed state must differ from before, otherwise the equality checks after undo
        // would prove nothing.
        EXPECT_NE (library(), before) << c.name;
        EXPECT_TRUE (isEdited()) << c.name;
        // take pumps messages first, so notices posted asynchronously are counted.
        EXPECT_EQ (notices.take(), expectedNotices) << c.name;

        ASSERT_TRUE (undoManager().undo());
        EXPECT_EQ (library(), before) << c.name;
        // Undoing the only transaction returns the document to the unedited state.
        EXPECT_FALSE (isEdited()) << c.name;
        EXPECT_EQ (notices.take(), expectedNotices) << c.name;

        ASSERT_TRUE (undoManager().redo());
        EXPECT_TRUE (c.performed (library())) << c.name;
        EXPECT_EQ (notices.take(), expectedNotices) << c.name;

        // A second undo after the redo must land on the same original library.
        ASSERT_TRUE (undoManager().undo());
        EXPECT_EQ (library(), before) << c.name;
    }
}

TEST_F (LibraryActionsTest, UndoAfterAnEarlierEditLeavesTheLibraryEdited)
{
    // Two transactions are performed and only the second is undone, so the first one's rename
    // stays in place and the library remains edited while program 3 gets its name back.
    undoManager().performTransaction ("ChangeSampleName", std::make_unique<SetSampleNameAction> (7, "Hat", library().getSampleData (7)));
    undoManager().performTransaction ("ClearProgram", std::make_unique<InitializeProgramDataAction> (3));
    undoManager().undo();
    EXPECT_TRUE (isEdited());
    EXPECT_EQ (library().getProgramData (3).information.name, "Groove");
}

TEST_F (LibraryActionsTest, BackupTakenAtConstructionRestoresTheWholeRecord)
{
    // before is copied now and the action is built from it. The comment change made afterwards is
    // not in that backup, so undo restores the record as it was at construction and drops the
    // comment too.
    const auto before = library().getSampleData (7);
    auto action = std::make_unique<SetSampleAuthorAction> (7, "Me", before);
    library().getSampleData (7).information.setComment ("changed meanwhile");
    undoManager().performTransaction ("ChangeSampleAuthor", std::move (action));
    undoManager().undo();
    EXPECT_EQ (library().getSampleData (7), before);
}

TEST_F (LibraryActionsTest, LevelAndSpeedRoundToTheNearestStep)
{
    // A level scales a fraction in 0..1 to 0..65535 and rounds: 0.5 gives 32767.5, rounded to
    // 32768, and 0.25 gives 16383.75, rounded to 16384. Values outside the range clamp, and either
    // NaN gives 0.
    const std::pair<float, int> levels[] = {
        { 1.5f, 65535 }, { 1.0f, 65535 }, { -0.2f, 0 }, { 0.0f, 0 }, { 0.5f, 32768 }, { 0.25f, 16384 },
        { std::nanf (""), 0 }, { -std::nanf (""), 0 }, { INFINITY, 65535 }, { -INFINITY, 0 },
    };
    for (const auto& [fraction, level] : levels)
        EXPECT_EQ (SetSampleLevelAction::levelForFraction (fraction), level) << fraction;

    // A speed scales a factor by 16384 and clamps at 32768, so 1.5 gives 24576 and 3.0 stops at
    // 32768. 1.00003 × 16384 is about 16384.49 and rounds down, while 1.0000306 × 16384 is about
    // 16384.50 and rounds up, so the rounding is to the nearest step.
    const std::pair<float, int> speeds[] = {
        { 1.0f, 16384 }, { 2.0f, 32768 }, { 3.0f, 32768 }, { 0.5f, 8192 }, { -1.0f, 0 }, { std::nanf (""), 0 },
        { 1.00003f, 16384 }, { 1.0000306f, 16385 },
    };
    for (const auto& [factor, speed] : speeds)
        EXPECT_EQ (SetSampleSpeedAction::speedForFactor (factor), speed) << factor;
}

TEST_F (LibraryActionsTest, LongProgramNameFillsTheBlockField)
{
    const auto name = juce::String ("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"); // 40 characters
    undoManager().performTransaction ("ChangeProgramName", std::make_unique<SetProgramNameAction> (3, name, library().getProgramData (3)));

    const auto& program = library().getProgramData (3);
    EXPECT_EQ (program.information.name, name);
    // The block's name field is bytes 16 to 47, so only the first 32 characters reach it, while
    // information.name keeps all 40; byte 48 stays zero.
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (program.block.data() + 16), 32), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    EXPECT_EQ (program.block[48], 0);
    EXPECT_EQ (program.information.comment, "kept");
    // A copy with a recomputed digest: equal MD5s mean the action refreshed the digest after
    // writing the name, which ProgramData::setName alone does not do.
    auto digested = program;
    digested.updateMD5();
    EXPECT_EQ (program.information.md5, digested.information.md5); // the digest follows the renamed block
}

TEST_F (LibraryActionsTest, NumberOutOfRangeChangesOnlyTheSpareRecord)
{
    DataNoticeCounter notices;
    const auto before = library();

    testing::internal::CaptureStdout();
    // Program numbers run 0 to 15 and sample numbers 0 to 199. Both numbers here fall outside, so
    // each action writes the spare record and prints a trace line.
    undoManager().performTransaction ("LoadProgram", std::make_unique<SetProgramDataAction> (16, makeProgram ("Lost")));
    undoManager().performTransaction ("LoadSample", std::make_unique<SetSampleDataAction> (-1, makeSample ("Lost", 4, 1)));
    const auto trace = testing::internal::GetCapturedStdout();

    EXPECT_NE (trace.find ("Program Number Error: 16\n"), std::string::npos);
    EXPECT_NE (trace.find ("Sample Number Error: -1\n"), std::string::npos);
    // Library comparison ignores the spare records, yet the spare program now holds Lost and each
    // broadcaster still sends one notice.
    EXPECT_EQ (library(), before);
    EXPECT_EQ (library().getProgramData (16).information.name, "Lost");
    EXPECT_EQ (notices.take(), std::make_pair (1, 1));
}

TEST_F (LibraryActionsTest, TwentyFiveReceivedLibrariesKeepTwenty)
{
    // Each transaction replaces the whole library with one whose program 0 is named after the loop
    // index.
    for (int i = 0; i < 25; ++i)
    {
        LibraryData received;
        received.getProgramData (0).setName ("Receive " + juce::String (i));
        undoManager().performTransaction ("Receive Library", std::make_unique<SetLibraryDataAction> (received));
    }
    // The history keeps only the latest 20 of the 25 transactions.
    EXPECT_EQ (undoManager().getUndoDescriptions().size(), 20);

    while (undoManager().undo()) {}
    // Undo runs until nothing is left. The five oldest transactions were dropped, so the earliest
    // reachable state is the one after transaction 4; that is not the starting library, so the
    // edited flag stays set.
    EXPECT_EQ (library().getProgramData (0).information.name, "Receive 4");
    EXPECT_TRUE (isEdited());
}
} // namespace
