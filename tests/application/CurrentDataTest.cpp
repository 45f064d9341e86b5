/*
 * Tests the singletons that track the current program and the current sample: which stored program
 * or sample they resolve to, when they tell their observers and when they hand a program to a
 * sender. The fixture renames every library program "Program n" and attaches a FakeSender, so the
 * sender's list of names shows exactly which programs were handed over. Handing over happens at
 * once inside the select and notify calls, while observer calls arrive only after the message loop
 * is pumped. Several announcements made before a pump reach an observer as one call.
 */
#include "data/LibraryStateFixture.h"

#include <gmock/gmock.h>

namespace
{
using testsupport::LibraryStateFixture;
using x58064_data::CurrentDataKind;
using x58064_data::CurrentProgramData;
using x58064_data::CurrentSampleData;

// Stands in for the communication manager.
struct FakeSender : x58064_data::CurrentProgramSender
{
    // The tests switch this flag on to stand for a running transfer; while it returns true, the
    // current program changes without anything being sent.
    bool isBusy() const override { return busy; }
    // Only the name is kept, so each test can compare the handed-over programs as a list of names.
    void requestCurrentProgramTransmission (const x58064_data::ProgramData& program) override { sent.add (program.information.name); }

    bool busy = false;
    juce::StringArray sent;
};

// Counts the change calls. It registers in its constructor and unregisters in its destructor, so
// each test declares it where counting should begin.
struct ProgramObserver : x58064_data::CurrentProgramDataObserver
{
    ProgramObserver() { CurrentProgramData::getInstance()->addListener (this); }
    ~ProgramObserver() override { CurrentProgramData::getInstance()->removeListener (this); }
    void currentProgramDataChanged() override { ++calls; }
    int calls = 0;
};

struct CurrentDataTest : LibraryStateFixture
{
    void SetUp() override
    {
        // The base SetUp runs first, so the renaming below works on freshly reset shared state.
        LibraryStateFixture::SetUp();
        // Distinct names let the sent list show which program went out, e.g. selecting 3 records
        // "Program 3".
        for (int n = 0; n < x58064_data::numLibraryPrograms; ++n)
            library().getProgramData (n).setName ("Program " + juce::String (n));
        current().setSender (&sender);
    }

    void TearDown() override
    {
        // This avoids creating the singleton during teardown when a test has already reset it.
        // Detaching the sender leaves the singleton with no pointer to this fixture's sender after
        // the fixture is destroyed.
        if (auto* program = CurrentProgramData::getInstanceWithoutCreating())
            program->setSender (nullptr);
        LibraryStateFixture::TearDown();
    }

    static CurrentProgramData& current() { return *CurrentProgramData::getInstance(); }

    // Each preset names only its program 2, so selectPresetProgram (p, 2) resolves to a program
    // named "Preset p".
    static void addPresets (int count)
    {
        auto& presets = x58064_data::DataCenter::getInstance()->presetLibrary;
        for (int p = 0; p < count; ++p)
        {
            x58064_data::PresetData preset;
            preset.getProgramData (2).setName ("Preset " + juce::String (p));
            presets.addPreset (preset);
        }
    }

    FakeSender sender;
};

TEST_F (CurrentDataTest, StartsWithTheListsSingleSelection)
{
    EXPECT_EQ (current().getKind(), CurrentDataKind::library); // the program list starts with {0}
    EXPECT_EQ (current().getItemNumber(), 0);
    EXPECT_NE (application::ApplicationUndoManager::getInstanceWithoutCreating(), nullptr); // made first

    // Each case pairs a sample selection with the item the new CurrentSampleData should take: {7}
    // gives 7, while {} and {1, 2} give -1 and no selection.
    const std::pair<std::vector<int>, int> cases[] = { { { 7 }, 7 }, { {}, -1 }, { { 1, 2 }, -1 } };
    for (const auto& [selection, expectedItem] : cases)
    {
        // A fresh instance is needed because the sample reads the selection when it is created.
        CurrentSampleData::resetInstanceForTesting();
        ui::SelectedSampleStatus::getInstance()->setSelectedSampleNumbers (selection);
        auto& sample = *CurrentSampleData::getInstance();
        EXPECT_EQ (sample.getItemNumber(), expectedItem);
        EXPECT_EQ (sample.hasSelection(), expectedItem >= 0);
    }
}

TEST_F (CurrentDataTest, HandsAChangedProgramToTheSender)
{
    ProgramObserver observer;
    // Selecting the program that is already current neither notifies nor sends.
    current().selectLibraryProgram (0); // already current: nothing
    testsupport::pumpMessages();
    EXPECT_EQ (observer.calls, 0);
    EXPECT_TRUE (sender.sent.isEmpty());

    // The second identical selection adds nothing, so one name is sent and one observer call
    // arrives.
    current().selectLibraryProgram (3);
    current().selectLibraryProgram (3);
    testsupport::pumpMessages();
    EXPECT_EQ (sender.sent, juce::StringArray { "Program 3" });
    EXPECT_EQ (observer.calls, 1);

    current().clearSelection(); // told, but nothing to send
    testsupport::pumpMessages();
    EXPECT_FALSE (current().hasSelection());
    EXPECT_EQ (observer.calls, 2);
    EXPECT_EQ (sender.sent.size(), 1);
    EXPECT_EQ (current().getProgramData().information.name, "Init");

    // No pump is needed before the check, because sending happens synchronously.
    current().selectLibraryProgram (3); // after clearing, the same program is new again
    EXPECT_EQ (sender.sent, (juce::StringArray { "Program 3", "Program 3" }));
}

TEST_F (CurrentDataTest, NothingIsHandedOverWhileATransferRuns)
{
    ProgramObserver observer;
    // The selection and the observer call still happen; only the hand-over is held back.
    sender.busy = true;
    current().selectLibraryProgram (5);
    testsupport::pumpMessages();
    EXPECT_EQ (current().getItemNumber(), 5);
    EXPECT_EQ (observer.calls, 1);
    EXPECT_TRUE (sender.sent.isEmpty());

    sender.busy = false;
    // Once the transfer is over, notifyChanged sends the current program, "Program 5".
    current().notifyChanged();
    EXPECT_EQ (sender.sent, juce::StringArray { "Program 5" });

    current().setSender (nullptr); // no communication manager yet: nothing to hand to
    current().selectLibraryProgram (6);
    EXPECT_EQ (sender.sent.size(), 1);
}

// Perform and undo are one operation: each swap exchanges the program's name with `other`. So
// perform sets "Renamed", and undo brings back "Program n".
struct RenameAction : juce::UndoableAction
{
    explicit RenameAction (int n) : number (n) {}
    bool perform() override { return swap(); }
    bool undo() override { return swap(); }
    bool swap()
    {
        auto& program = x58064_data::DataCenter::getInstance()->library.getProgramData (number);
        const auto old = program.information.name;
        program.setName (other);
        other = old;
        return true;
    }
    int number;
    juce::String other { "Renamed" };
};

TEST_F (CurrentDataTest, UndoHistoryChangesReannounceALibraryItemWithoutSending)
{
    current().selectLibraryProgram (3);
    testsupport::pumpMessages();
    // Clearing here makes the later emptiness check cover only the history changes.
    sender.sent.clear();
    ProgramObserver observer;

    // Each history step on the current library item reaches the observer once but is never sent.
    undoManager().performTransaction ("Rename", std::make_unique<RenameAction> (3));
    testsupport::pumpMessages();
    EXPECT_EQ (observer.calls, 1);
    undoManager().undo();
    testsupport::pumpMessages();
    EXPECT_EQ (observer.calls, 2);
    EXPECT_TRUE (sender.sent.isEmpty());

    addPresets (1);
    current().selectPresetProgram (0, 2);
    testsupport::pumpMessages();
    const auto callsBefore = observer.calls;
    // Redo renames library program 3 again, but the current item is now preset 0, so no call
    // arrives.
    undoManager().redo(); // a preset item does not follow the library's history
    testsupport::pumpMessages();
    EXPECT_EQ (observer.calls, callsBefore);
}

// The instance is recreated with an empty program selection before selecting program 1. The
// observer is made after that selection, so it counts only the history change.
TEST_F (CurrentDataTest, StartingWithoutSelectionStillFollowsTheHistory)
{
    CurrentProgramData::resetInstanceForTesting();
    ui::SelectedProgramStatus::getInstance()->setSelectedProgramNumbers ({});
    EXPECT_FALSE (current().hasSelection());
    current().selectLibraryProgram (1);
    testsupport::pumpMessages();

    ProgramObserver observer;
    undoManager().performTransaction ("Rename", std::make_unique<RenameAction> (1));
    testsupport::pumpMessages();
    EXPECT_EQ (observer.calls, 1);
}

// Two notifyIfLibraryItem calls and one notifyChanged before a pump give one observer call.
TEST_F (CurrentDataTest, ThreeAnnouncementsInOneMessageGiveOneCall)
{
    ProgramObserver observer;
    current().notifyIfLibraryItem();
    current().notifyIfLibraryItem();
    current().notifyChanged();
    testsupport::pumpMessages();
    EXPECT_EQ (observer.calls, 1);
}

TEST_F (CurrentDataTest, ChoosingAPresetProgramEmptiesTheProgramSelection)
{
    addPresets (2);
    auto& selection = *ui::SelectedProgramStatus::getInstance();
    selection.setSelectedProgramNumbers ({ 4 });

    // Choosing a preset empties the program list's selection and sends the preset's program at
    // once.
    current().selectPresetProgram (1, 2);
    EXPECT_EQ (current().getKind(), CurrentDataKind::preset);
    EXPECT_EQ (current().getPresetIndex(), 1);
    EXPECT_EQ (current().getProgramData().information.name, "Preset 1");
    EXPECT_EQ (selection.getNumSelectedPrograms(), 0);
    EXPECT_EQ (sender.sent, juce::StringArray { "Preset 1" });

    selection.setSelectedProgramNumbers ({ 4 });
    current().selectPresetProgram (1, 2); // already current: not even the selection changes
    EXPECT_EQ (selection.getSelectedProgramNumbers(), std::vector<int> { 4 });
    EXPECT_EQ (sender.sent.size(), 1);

    current().selectLibraryProgram (4);
    // A library selection sets the preset index back to -1.
    EXPECT_EQ (current().getPresetIndex(), -1);
}

TEST_F (CurrentDataTest, ResolvesWhatItNames)
{
    addPresets (3);
    const auto& dataCenter = *x58064_data::DataCenter::getInstance();
    current().clearSelection();
    // The program resolved after clearSelection is the fallback that every unresolvable selection
    // is expected to return.
    const auto* initial = &current().getProgramData(); // what names nothing stands for

    struct Case
    {
        CurrentDataKind kind;
        int preset, item;
        const x58064_data::ProgramData* expected;
        const char* trace;
    };
    // Library items 0 to 15 resolve into the library, while 16 falls back. Presets 3 and 5 are out
    // of range with three presets, and item 16 is too, so these fall back as well. An index of -1
    // is passed on to the library or preset and is expected to print the shown trace.
    const Case cases[] = {
        { CurrentDataKind::library, -1, 0, &dataCenter.library.getProgramData (0), "" },
        { CurrentDataKind::library, -1, 15, &dataCenter.library.getProgramData (15), "" },
        { CurrentDataKind::library, -1, 16, initial, "" },
        { CurrentDataKind::library, -1, -1, &dataCenter.library.getProgramData (-1), "Program Number Error: -1\n" },
        { CurrentDataKind::preset, 2, 2, &dataCenter.presetLibrary.getPreset (2).getProgramData (2), "" },
        { CurrentDataKind::preset, 5, 2, initial, "" }, // only three presets
        { CurrentDataKind::preset, 3, 2, initial, "" },
        { CurrentDataKind::preset, 0, 16, initial, "" },
        { CurrentDataKind::preset, -1, 2, &dataCenter.presetLibrary.getPreset (-1).getProgramData (2), "" },
        { CurrentDataKind::preset, 1, -1, &dataCenter.presetLibrary.getPreset (1).getProgramData (-1), "Preset Program Number Error: -1\n" },
    };

    for (const auto& c : cases)
    {
        if (c.kind == CurrentDataKind::library)
            current().selectLibraryProgram (c.item);
        else
            current().selectPresetProgram (c.preset, c.item);

        // Only the resolution is captured, so output from the selection call is not checked.
        testing::internal::CaptureStdout();
        const auto* resolved = &current().getProgramData();
        EXPECT_EQ (testing::internal::GetCapturedStdout(), c.trace) << c.preset << " " << c.item;
        EXPECT_EQ (resolved, c.expected) << static_cast<int> (c.kind) << " " << c.preset << " " << c.item;
    }
    // The fallback must still be the initial program after every case has resolved through it.
    EXPECT_TRUE (initial->isInitialProgram());
}

TEST_F (CurrentDataTest, ResolvesTheCurrentSample)
{
    auto& sample = *CurrentSampleData::getInstance();
    const auto& lib = library();
    EXPECT_EQ (&sample.getSampleData(), &lib.getSampleData (0));
    // Samples 0 to 199 resolve into the library. Sample 200 gives empty sample data that is not
    // the library's entry for -1.
    sample.selectLibrarySample (199);
    EXPECT_EQ (&sample.getSampleData(), &lib.getSampleData (199));
    sample.selectLibrarySample (200);
    EXPECT_TRUE (sample.getSampleData().isEmpty());
    EXPECT_NE (&sample.getSampleData(), &lib.getSampleData (-1));
    sample.clearSelection();
    EXPECT_EQ (sample.getKind(), CurrentDataKind::nothing);
    EXPECT_TRUE (sample.getSampleData().isEmpty());
}

TEST_F (CurrentDataTest, ShutDownInTheFrameworksOrder)
{
    // The undo manager goes first; the current items must not reach it afterwards.
    CurrentSampleData::getInstance();
    // The undo manager is reset first, as at shutdown. Resetting the current items afterwards must
    // not create it again, which the null check proves.
    application::ApplicationUndoManager::resetInstanceForTesting();
    CurrentProgramData::resetInstanceForTesting();
    CurrentSampleData::resetInstanceForTesting();
    EXPECT_EQ (application::ApplicationUndoManager::getInstanceWithoutCreating(), nullptr);
}
} // namespace
