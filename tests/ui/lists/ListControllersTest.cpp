// The lists' controllers and cell edits on a real library: drops and edits as named undo steps,
// and the current item following the selection.
#include "data/LibraryStateFixture.h"
#include "ui/lists/logic/DragItems.h"
#include "ui/lists/logic/ListCellEdits.h"
#include "ui/lists/logic/ListControllers.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::LibraryStateFixture;

// The data centre is fresh before the controllers are made on its library.
struct FreshLibrary
{
    // Resets the library state in a base that is built before LibraryStateFixture and before the
    // controller members, which are made from library() as they are constructed.
    FreshLibrary() { LibraryStateFixture::resetLibraryState(); }
};

struct ListControllersTest : FreshLibrary, LibraryStateFixture
{
    // Every program is named P<n> and every sample S<n>, so orders can be read from the names.
    // Sample 5 is given a length; it is the sample the cell-edit tests use.
    void SetUp() override
    {
        for (int n = 0; n < x58064_data::numLibraryPrograms; ++n)
            library().getProgramData (n).setName ("P" + juce::String (n));
        for (int n = 0; n < x58064_data::numLibrarySamples; ++n)
            library().getSampleData (n).information.setName ("S" + juce::String (n));
        library().getSampleData (5).setLength (100);
    }

    static juce::StringArray programNames()
    {
        juce::StringArray names;
        for (int n = 0; n < x58064_data::numLibraryPrograms; ++n)
            names.add (library().getProgramData (n).information.name);
        return names;
    }

    // Builds expected names from numbers, matching the P<n> names that SetUp assigns.
    static juce::StringArray namesOf (std::initializer_list<int> numbers)
    {
        juce::StringArray names;
        for (const int n : numbers)
            names.add ("P" + juce::String (n));
        return names;
    }

    // A preset whose programs and samples are named "<tag> <number>".
    static x58064_data::PresetData presetNamed (const juce::String& tag)
    {
        x58064_data::PresetData preset;
        for (int n = 0; n < x58064_data::numLibraryPrograms; ++n)
            preset.getProgramData (n).setName (tag + " " + juce::String (n));
        for (int n = 0; n < x58064_data::numLibrarySamples; ++n)
            preset.getSampleData (n).information.setName (tag + " " + juce::String (n));
        return preset;
    }

    // Shorthand for the drop code of one item in one preset, dereferenced straight away.
    static int code (int presetIndex, int item) { return *ui::PresetDataDragItem::makeCode (presetIndex, item); }

    // Made on the library of this test's data centre.
    x58064_ui::ProgramListController programs { library() };
    x58064_ui::SampleListController samples { library() };
};

TEST_F (ListControllersTest, InsertMovesRecordsAsOneStep)
{
    // Rows 2 and 3 dropped at insert index 6.
    programs.insert ({ 0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 });

    // The whole reorder is one undo step and marks the library edited.
    EXPECT_EQ (programNames(), namesOf ({ 0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }));
    EXPECT_EQ (undoManager().getUndoDescriptions(), juce::StringArray ("DragInsert"));
    EXPECT_TRUE (isEdited());

    // Undo restores the order and clears the edited mark.
    undoManager().undo();
    EXPECT_EQ (programNames(), namesOf ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 }));
    EXPECT_FALSE (isEdited());
}

TEST_F (ListControllersTest, UnchangedOrderRecordsNothing)
{
    // An identity order over every sample, and another over every program, changes nothing, so
    // neither list records a step.
    std::vector<int> order (x58064_data::numLibrarySamples);
    std::iota (order.begin(), order.end(), 0);
    samples.insert (order);
    programs.insert ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 });

    EXPECT_TRUE (undoManager().getUndoDescriptions().isEmpty());
    EXPECT_FALSE (isEdited());
}

TEST_F (ListControllersTest, CopyReadsEverySourceAsItWasBeforeTheDrop)
{
    // Rows 2, 3, 4 Ctrl-dropped on row 14: the block starts at 13.
    programs.copy ({ { 13, 2 }, { 14, 3 }, { 15, 4 } });
    // Each pair is a target row then a source row: row 13 gets row 2, row 14 gets row 3 and row 15
    // gets row 4.
    EXPECT_EQ (programNames(), namesOf ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 2, 3, 4 }));

    // Overlapping: rows 0 and 1 onto rows 1 and 2.
    programs.copy ({ { 1, 0 }, { 2, 1 } });
    // Row 2 gets P1, the name row 1 had before the drop, not the P0 that row 1 received in the
    // same drop; all sources are read before any write.
    EXPECT_EQ (programNames()[1], "P0");
    EXPECT_EQ (programNames()[2], "P1");

    EXPECT_EQ (undoManager().getUndoDescriptions(), juce::StringArray ({ "DragCopy", "DragCopy" }));
}

TEST_F (ListControllersTest, CopyOfARowOntoItselfIsStillAStep)
{
    // Copying a row onto itself changes nothing, yet it is still recorded.
    samples.copy ({ { 7, 7 } });
    EXPECT_EQ (undoManager().getUndoDescriptions(), juce::StringArray ("DragCopy"));
    EXPECT_EQ (library().getSampleData (7).information.getName(), "S7");
}

TEST_F (ListControllersTest, PresetCodesNameTheirPresetWhateverItsIndex)
{
    auto& presets = x58064_data::DataCenter::getInstance()->presetLibrary;
    // Sixty-five presets, indices 0 to 64, so code (64, 15) names the last one.
    for (int i = 0; i < 65; ++i)
        presets.addPreset (presetNamed ("Preset" + juce::String (i)));

    // Pairs are a target row then a code, and each code picks a preset and an item within it.
    programs.copyFromPreset ({ { 0, code (1, 3) }, { 1, code (64, 15) }, { 2, code (0, 0) } });
    EXPECT_EQ (library().getProgramData (0).information.name, "Preset1 3");
    EXPECT_EQ (library().getProgramData (1).information.name, "Preset64 15");
    EXPECT_EQ (library().getProgramData (2).information.name, "Preset0 0");

    // Item 199 of preset 1 is read as a sample, not a program.
    samples.copyFromPreset ({ { 10, code (1, 199) } });
    EXPECT_EQ (library().getSampleData (10).information.getName(), "Preset1 199");

    EXPECT_EQ (undoManager().getUndoDescriptions(), juce::StringArray ({ "DragCopyPreset", "DragCopyPreset" }));
}

TEST_F (ListControllersTest, ItemsOfMissingPresetsAreLeftOut)
{
    auto& presets = x58064_data::DataCenter::getInstance()->presetLibrary;
    presets.addPreset (presetNamed ("Only"));

    // Preset 1 and 63 do not exist; pattern 16 does not exist in a preset.
    programs.copyFromPreset ({ { 0, code (1, 0) }, { 1, code (63, 2) }, { 2, code (0, 16) }, { 3, code (0, 4) } });
    // The codes for preset 1, preset 63 and item 16 name nothing that exists, so rows 0 to 2 keep
    // their names; only row 3 gets the existing item 4.
    EXPECT_EQ (programNames()[0], "P0");
    EXPECT_EQ (programNames()[1], "P1");
    EXPECT_EQ (programNames()[2], "P2");
    EXPECT_EQ (programNames()[3], "Only 4");

    // With only preset 0 present and an item count of 200, the codes for preset 1 and item 200 are
    // dropped, and the rest keep their order.
    EXPECT_EQ (ui::codesOfFoundPresetItems ({ code (0, 4), code (1, 0), code (0, 199), code (0, 200) }, 200),
               (std::vector<int> { code (0, 4), code (0, 199) }));

    // Nothing found: no step at all.
    undoManager().clearUndoHistory();
    // Preset 7 does not exist; with no item found, no step is recorded.
    samples.copyFromPreset ({ { 0, code (7, 0) } });
    EXPECT_TRUE (undoManager().getUndoDescriptions().isEmpty());
}

//==============================================================================
struct CurrentNotices : x58064_data::CurrentProgramDataObserver, x58064_data::CurrentSampleDataObserver
{
    // Counts change notices from both current-data singletons, registered for the object's
    // lifetime.
    CurrentNotices()
    {
        x58064_data::CurrentProgramData::getInstance()->addListener (this);
        x58064_data::CurrentSampleData::getInstance()->addListener (this);
    }
    ~CurrentNotices() override
    {
        x58064_data::CurrentProgramData::getInstance()->removeListener (this);
        x58064_data::CurrentSampleData::getInstance()->removeListener (this);
    }
    void currentProgramDataChanged() override { ++programs; }
    void currentSampleDataChanged() override { ++samples; }
    int programs = 0, samples = 0;
};

TEST_F (ListControllersTest, CurrentItemFollowsASingleSelection)
{
    auto* currentProgram = x58064_data::CurrentProgramData::getInstance();
    auto* currentSample = x58064_data::CurrentSampleData::getInstance();

    ui::SelectedProgramStatus::getInstance()->setSelectedProgramNumbers ({ 3 });
    // selectionChanged reads the selected status; a single number makes that program current from
    // the library.
    programs.selectionChanged();
    EXPECT_EQ (currentProgram->getKind(), x58064_data::CurrentDataKind::library);
    EXPECT_EQ (currentProgram->getItemNumber(), 3);

    ui::SelectedProgramStatus::getInstance()->setSelectedProgramNumbers ({ 3, 4 });
    // Two selected programs leave no current program.
    programs.selectionChanged();
    EXPECT_FALSE (currentProgram->hasSelection());

    ui::SelectedSampleStatus::getInstance()->setSelectedSampleNumbers ({ 150 });
    samples.selectionChanged();
    EXPECT_EQ (currentSample->getItemNumber(), 150);

    ui::SelectedSampleStatus::getInstance()->setSelectedSampleNumbers ({});
    // An empty selection clears the current sample as well.
    samples.selectionChanged();
    EXPECT_FALSE (currentSample->hasSelection());
}

TEST_F (ListControllersTest, RefreshAnnouncesTheCurrentItemAgain)
{
    ui::SelectedSampleStatus::getInstance()->setSelectedSampleNumbers ({ 9 });
    samples.selectionChanged();
    testsupport::pumpMessages();

    CurrentNotices notices;
    samples.selectionChanged(); // already current: nothing to tell
    testsupport::pumpMessages();
    EXPECT_EQ (notices.samples, 0);

    // refreshCurrentItem sends a notice even though sample 9 is already current.
    samples.refreshCurrentItem();
    testsupport::pumpMessages();
    EXPECT_EQ (notices.samples, 1);
    EXPECT_EQ (x58064_data::CurrentSampleData::getInstance()->getItemNumber(), 9);
}

//==============================================================================
TEST_F (ListControllersTest, NamesAreFilteredAndCut)
{
    x58064_ui::ProgramCellEdits programEdits (library());
    // A backslash in a program name becomes a space.
    EXPECT_TRUE (programEdits.renameProgram (0, "Bass\\Lead"));
    EXPECT_EQ (library().getProgramData (0).information.name, "Bass Lead");
    // A name of spaces only is accepted and stored as typed.
    EXPECT_TRUE (programEdits.renameProgram (1, "   "));
    EXPECT_EQ (library().getProgramData (1).information.name, "   ");
    // An empty name is refused: the call returns false and the old name stays.
    EXPECT_FALSE (programEdits.renameProgram (2, ""));
    EXPECT_EQ (library().getProgramData (2).information.name, "P2");
    // An unchanged name returns true but records no step, as does a name that filters to the
    // stored one; only the two real renames are recorded.
    EXPECT_TRUE (programEdits.renameProgram (3, "P3")); // unchanged
    EXPECT_TRUE (programEdits.renameProgram (0, "Bass\\Lead")); // filters to the stored name
    EXPECT_EQ (undoManager().getUndoDescriptions(), juce::StringArray ({ "PasteProgramName", "PasteProgramName" }));

    x58064_ui::SampleCellEdits sampleEdits (library());
    // Sample names are cut to their first 24 characters.
    EXPECT_TRUE (sampleEdits.renameSample (4, "1234567890123456789012345678901234567890"));
    EXPECT_EQ (library().getSampleData (4).information.getName(), "123456789012345678901234");
    EXPECT_EQ (undoManager().getUndoDescription(), "PasteSampleName");
}

TEST_F (ListControllersTest, AuthorsAreStoredAsTyped)
{
    x58064_ui::SampleCellEdits edits (library());
    // Authors keep backslashes and non-ASCII text, with no filtering.
    edits.setSampleAuthor (5, juce::String::fromUTF8 ("A\\B \xc3\xa9"));
    EXPECT_EQ (library().getSampleData (5).information.getAuthor(), juce::String::fromUTF8 ("A\\B \xc3\xa9"));
    EXPECT_EQ (undoManager().getUndoDescription(), "PasteSampleAuthor");
}

TEST_F (ListControllersTest, LevelEditsRecordOnlyChanges)
{
    x58064_ui::SampleCellEdits edits (library());
    // Sample 5 starts at 65535, the same value "100" yields, so that first edit records nothing.
    ASSERT_EQ (library().getSampleData (5).information.getLevel(), 65535);

    edits.setSampleLevel (5, "100");
    EXPECT_TRUE (undoManager().getUndoDescriptions().isEmpty());

    // "50" is stored as 32768 and recorded as one step.
    edits.setSampleLevel (5, "50");
    EXPECT_EQ (library().getSampleData (5).information.getLevel(), 32768);
    EXPECT_EQ (undoManager().getUndoDescriptions(), juce::StringArray ("PasteSampleLevel"));

    // A value above 100 is held at 65535, and text that cannot be read gives 0.
    edits.setSampleLevel (5, "150%");
    EXPECT_EQ (library().getSampleData (5).information.getLevel(), 65535);
    edits.setSampleLevel (5, "loud");
    EXPECT_EQ (library().getSampleData (5).information.getLevel(), 0);
}

TEST_F (ListControllersTest, PitchEditIsAnUndoStepThatMarksTheLibraryEdited)
{
    x58064_ui::SampleCellEdits edits (library());
    // "+12 ST" is stored as speed 32768. The step marks the library edited, and undo brings back
    // 16384 and clears the mark.
    EXPECT_TRUE (edits.setSamplePitch (5, "+12 ST"));
    EXPECT_EQ (library().getSampleData (5).information.getSpeed(), 32768);
    EXPECT_EQ (undoManager().getUndoDescriptions(), juce::StringArray ("PasteSampleSpeed"));
    EXPECT_TRUE (isEdited());

    undoManager().undo();
    EXPECT_EQ (library().getSampleData (5).information.getSpeed(), 16384);
    EXPECT_FALSE (isEdited());
}

TEST_F (ListControllersTest, PitchEditsThatChangeNothingOrCannotBeReadRecordNothing)
{
    x58064_ui::SampleCellEdits edits (library());
    // "+3 st" is refused with false. "0" and an empty string return true but record nothing, since
    // the pitch is already 0.
    EXPECT_FALSE (edits.setSamplePitch (5, "+3 st"));
    EXPECT_TRUE (edits.setSamplePitch (5, "0"));
    EXPECT_TRUE (edits.setSamplePitch (5, "")); // reads 0, the pitch already is 0
    EXPECT_TRUE (undoManager().getUndoDescriptions().isEmpty());

    // "20" is recorded as one step; "14" then changes nothing.
    edits.setSamplePitch (5, "20");
    edits.setSamplePitch (5, "14"); // limited to 12: already there
    EXPECT_EQ (undoManager().getUndoDescriptions().size(), 1);

    // "-20" stores speed 8192.
    edits.setSamplePitch (5, "-20");
    EXPECT_EQ (library().getSampleData (5).information.getSpeed(), 8192);

    // A speed of 0 is set directly, outside undo, and "-12" still stores 8192.
    library().getSampleData (6).information.setSpeed (0);
    edits.setSamplePitch (6, "-12");
    EXPECT_EQ (library().getSampleData (6).information.getSpeed(), 8192);
}
} // namespace
