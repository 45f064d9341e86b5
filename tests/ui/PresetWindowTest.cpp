/*
 * Checks the preset window's pure rules first: how many rows a preset shows, the row texts, the
 * drag codes that pack a preset index with a record number, which selections must be single, and
 * where a stored window opens. Then it checks PresetListComponent and PresetWindowManager against
 * a two-preset library built by the fixture. Tree tests select rows and read back the current
 * program, the list selection and the drag descriptions. Window tests open and close the window
 * and read what it stored in the preferences. Library and preference changes are broadcast, and
 * the tests pump the message queue before they look.
 */
#include "ui/presets/PresetListComponent.h"
#include "ui/presets/PresetTreeLogic.h"
#include "ui/presets/PresetWindow.h"
#include "ui/WindowPlacement.h"

#include "application/CurrentData.h"
#include "application/SelectionStatus.h"
#include "data/DataCenter.h"
#include "ui/FontLibrary.h"
#include "ui/lists/logic/DragItems.h"

#include "support/FreshPreferences.h"
#include "support/MessagePump.h"
#include "support/XErrorHandling.h"

#include <gtest/gtest.h>

namespace
{
namespace keys = x58064_preferences::keys;
using namespace ui::presets;

// A count from 1 up to the available number is shown as it is, while zero or anything larger shows
// every available record: 12 of 16 gives 12, 0 of 16 and 17 of 16 both give 16, and 0xffffffff of
// 200 gives 200.
TEST (PresetTreeLogic, ShowsTheRecordsAPresetHoldsAndNeverMore)
{
    struct Case
    {
        std::uint32_t inInformation;
        int available;
        int shown;
    };
    const Case cases[] = {
        { 12, 16, 12 }, { 150, 200, 150 }, { 1, 16, 1 }, { 16, 16, 16 }, { 200, 200, 200 },
        { 0, 16, 16 },  { 0, 200, 200 },   { 17, 16, 16 }, { 600, 16, 16 }, { 201, 200, 200 },
        { 0xffffffffu, 200, 200 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (visibleRowCount (c.inInformation, c.available), c.shown) << c.inInformation << " of " << c.available;
}

// Pattern rows number from one and sample rows from zero, each padded to three digits: pattern
// index 11 shows [012] and sample 149 shows [149].
TEST (PresetTreeLogic, RowTextsNumberPatternsFromOneAndSamplesFromZero)
{
    EXPECT_EQ (programRowText (0, "Kick"), "[001] Kick");
    EXPECT_EQ (programRowText (11, ""), "[012] ");
    EXPECT_EQ (sampleRowText (0, "Snare"), "[000] Snare");
    EXPECT_EQ (sampleRowText (149, "Hat"), "[149] Hat");
}

// A code is the preset index shifted left by 10 bits, ORed with the record number: preset 1,
// number 2 gives 1024 + 2 = 1026, and preset 64, number 3 gives 65536 + 3 = 65539. An index
// outside 0..numPresets-1 has no code, and every code splits back into its index and number.
TEST (PresetTreeLogic, PresetCodesKeepEveryPresetIndex)
{
    struct Case
    {
        int presetIndex, number, numPresets;
        std::optional<int> code;
    };
    const Case cases[] = {
        { 1, 2, 2, 1026 },
        { 1, 5, 2, 1029 },
        { 0, 199, 1, 199 },
        { 63, 15, 64, (63 << 10) | 15 },
        { 64, 3, 100, 65539 }, // past what 16 bits could carry
        { 2, 0, 2, std::nullopt }, // the preset is gone
        { -1, 0, 2, std::nullopt },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (presetCode (c.presetIndex, c.number, c.numPresets), c.code) << c.presetIndex << "/" << c.number;
        if (c.code)
        {
            EXPECT_EQ (ui::PresetDataDragItem::presetIndexOfCode (*c.code), c.presetIndex);
            EXPECT_EQ (ui::PresetDataDragItem::itemNumberOfCode (*c.code), c.number);
        }
    }
}

// Rows of the dragged kind keep their selection order, and a row of a preset at or past numPresets
// is dropped. The patterns give 1 << 10 | 2 = 1026 and 0 << 10 | 15 = 15, and preset 3 is left
// out; the samples give 5 and 1 << 10 | 7 = 1031.
TEST (PresetTreeLogic, ADragCarriesOnlyTheRowsOfTheDraggedKind)
{
    using Kind = RecordKind;
    const std::vector<SelectedRecord> mixed { { Kind::sample, 0, 5 }, { Kind::pattern, 1, 2 }, { Kind::sample, 1, 7 },
                                              { Kind::pattern, 0, 15 }, { Kind::pattern, 3, 1 } }; // preset 3 is gone
    struct Case
    {
        Kind dragged;
        std::vector<int> codes;
    };
    const Case cases[] = {
        { Kind::pattern, { 1026, 15 } },
        { Kind::sample, { 5, 1031 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (dragCodes (mixed, c.dragged, 2), c.codes) << static_cast<int> (c.dragged);

    EXPECT_TRUE (dragCodes ({ { Kind::sample, 0, 5 } }, Kind::pattern, 2).empty());
}

// Each row holds a pointer that is compared with the one passed in, and a single row never needs
// to be single. With two rows, the pattern rule is true when the second row's pointer differs, and
// the sample rule is true when the first row's pointer differs.
TEST (PresetTreeLogic, SelectionRulesLookAtTheSecondRowForPatternsAndTheFirstForSamples)
{
    int patternsOfA = 0, patternsOfB = 0;
    const std::vector<SelectedRow> single { { &patternsOfA } };
    const std::vector<SelectedRow> sameParent { { &patternsOfA }, { &patternsOfA } };
    const std::vector<SelectedRow> firstElsewhere { { &patternsOfB }, { &patternsOfA } };
    const std::vector<SelectedRow> secondElsewhere { { &patternsOfA }, { &patternsOfB } };

    EXPECT_FALSE (patternSelectionMustBeSingle (single, &patternsOfB));
    EXPECT_FALSE (patternSelectionMustBeSingle (sameParent, &patternsOfA));
    EXPECT_FALSE (patternSelectionMustBeSingle (firstElsewhere, &patternsOfA));
    EXPECT_TRUE (patternSelectionMustBeSingle (secondElsewhere, &patternsOfA));

    EXPECT_FALSE (sampleSelectionMustBeSingle (single, &patternsOfB));
    EXPECT_FALSE (sampleSelectionMustBeSingle (sameParent, &patternsOfA));
    EXPECT_TRUE (sampleSelectionMustBeSingle (firstElsewhere, &patternsOfA));
    EXPECT_FALSE (sampleSelectionMustBeSingle (secondElsewhere, &patternsOfA));
}

// A negative stored coordinate centres the stored size on the main screen, even below the minimum
// of 100. A placed window grows to at least 100 x 100 and keeps its place on the second screen,
// while one on no screen is centred.
TEST (WindowPlacement, StoredBoundsOpenWhereTheyCanBeSeen)
{
    const std::vector<juce::Rectangle<int>> screens { { 0, 0, 1280, 1024 }, { 1280, 0, 1920, 1080 } };
    const juce::Rectangle<int> main { 0, 0, 1280, 1024 };
    struct Case
    {
        juce::Point<int> position, size;
        juce::Rectangle<int> expected;
    };
    const Case cases[] = {
        { { -1, -1 }, { 250, 500 }, main.withSizeKeepingCentre (250, 500) }, // never placed: centred
        { { 10, -1 }, { 50, 50 }, main.withSizeKeepingCentre (50, 50) },     // centred keeps any size
        { { 30, 40 }, { 50, 50 }, { 30, 40, 100, 100 } },                    // at least 100 x 100
        { { 2000, 100 }, { 300, 400 }, { 2000, 100, 300, 400 } },            // on the second screen
        { { 5000, 3000 }, { 300, 400 }, main.withSizeKeepingCentre (300, 400) }, // on no screen
    };
    for (const auto& c : cases)
        EXPECT_EQ (ui::placeStoredWindow (c.position, c.size, 100, screens, main), c.expected)
            << c.position.toString() << " " << c.size.toString();
}

// A preset library of two presets; the second shows 12 patterns and 150 samples.
class PresetWindowTest : public testsupport::FreshPreferencesTest
{
protected:
    void SetUp() override
    {
        FreshPreferencesTest::SetUp();
        testsupport::ignoreXErrorsAsTheApplicationDoes();
        auto& presets = x58064_data::DataCenter::getInstance()->presetLibrary;
        for (int index = 0; index < 2; ++index)
        {
            x58064_data::PresetData preset;
            preset.information.dataID = "Preset" + juce::String (index);
            preset.information.name = "Preset number " + juce::String (index);
            // Preset 0 stores 0 programs and 600 samples, counts the tree replaces with all the
            // records it has, while preset 1 stores 12 and 150.
            preset.information.numPrograms = index == 0 ? 0 : 12;
            preset.information.numSamples = index == 0 ? 600 : 150;
            // Program 2 and sample 5 get names so that their rows have text to show.
            preset.getProgramData (2).setName ("Bass " + juce::String (index));
            preset.getSampleData (5).information.setName ("Tom " + juce::String (index));
            presets.addPreset (preset);
        }
        // Tree rows take their height from this preference, and 22 matches the image height the
        // paint test draws into.
        preferences().setIntValue (keys::ProgramListHeight, 22);
    }


    // Opens the item of the given preset and then its child at kind (0 patterns, 1 samples), and
    // returns that child once both are open.
    static juce::TreeViewItem& branch (PresetListComponent& list, int preset, int kind)
    {
        auto* presetItem = list.getTreeView().getRootItem()->getSubItem (preset);
        presetItem->setOpen (true);
        auto* kindItem = presetItem->getSubItem (kind);
        kindItem->setOpen (true);
        return *kindItem;
    }
};

TEST_F (PresetWindowTest, TreeShowsEachPresetWithItsPatternsAndSamples)
{
    PresetListComponent list;
    auto* root = list.getTreeView().getRootItem();
    ASSERT_EQ (root->getNumSubItems(), 2);
    // Preset items are named by data ID, kind items Patterns Root and Samples Root, and record
    // items by kind, preset index and row, as in Program:1-2.
    EXPECT_EQ (root->getSubItem (1)->getUniqueName(), "Preset1");
    EXPECT_EQ (root->getSubItem (1)->getItemHeight(), 22);

    EXPECT_EQ (branch (list, 1, 0).getUniqueName(), "Patterns Root");
    EXPECT_EQ (branch (list, 1, 0).getNumSubItems(), 12);
    EXPECT_EQ (branch (list, 1, 1).getUniqueName(), "Samples Root");
    EXPECT_EQ (branch (list, 1, 1).getNumSubItems(), 150);
    EXPECT_EQ (branch (list, 1, 0).getSubItem (2)->getUniqueName(), "Program:1-2");
    EXPECT_EQ (branch (list, 1, 1).getSubItem (149)->getUniqueName(), "Sample:1-149");

    // Counts outside what a preset holds show every record it has, not hundreds of spares.
    EXPECT_EQ (branch (list, 0, 0).getNumSubItems(), 16);
    EXPECT_EQ (branch (list, 0, 1).getNumSubItems(), 200);
}

TEST_F (PresetWindowTest, TreeFollowsThePresetLibraryAndTheRowHeight)
{
    PresetListComponent list;
    // The tree is checked only after the broadcast and a pump of the message queue.
    x58064_data::DataCenter::getInstance()->presetLibrary.clear();
    data::PresetDataChangeBroadcaster::getInstance()->notifyChange();
    testsupport::pumpMessages();
    EXPECT_EQ (list.getTreeView().getRootItem()->getNumSubItems(), 0);

    x58064_data::DataCenter::getInstance()->presetLibrary.addPreset (x58064_data::PresetData());
    // A preferences broadcast carries the new row height of 30 to the tree, which now holds one
    // preset.
    preferences().setIntValue (keys::ProgramListHeight, 30);
    application::PreferencesDataChangeBroadcaster::getInstance()->notifyChange();
    testsupport::pumpMessages();
    ASSERT_EQ (list.getTreeView().getRootItem()->getNumSubItems(), 1);
    EXPECT_EQ (list.getTreeView().getRootItem()->getSubItem (0)->getItemHeight(), 30);
}

TEST_F (PresetWindowTest, ClickingAPatternMakesItCurrentOnceAndEmptiesTheListSelection)
{
    PresetListComponent list;
    // Program 4 is selected in the list first, so the test can see that selecting a pattern clears
    // that selection.
    ui::SelectedProgramStatus::getInstance()->setSelectedProgramNumbers ({ 4 });
    auto* pattern = branch (list, 1, 0).getSubItem (2);

    // Selecting pattern row 2 of preset 1 makes it the current program, of kind preset with index
    // 1 and number 2.
    pattern->setSelected (true, true);
    const auto* current = x58064_data::CurrentProgramData::getInstance();
    EXPECT_EQ (current->getKind(), x58064_data::CurrentDataKind::preset);
    EXPECT_EQ (current->getPresetIndex(), 1);
    EXPECT_EQ (current->getItemNumber(), 2);
    EXPECT_TRUE (ui::SelectedProgramStatus::getInstance()->getSelectedProgramNumbers().empty());

    // The same pattern again changes nothing.
    ui::SelectedProgramStatus::getInstance()->setSelectedProgramNumbers ({ 4 });
    // Deselecting and reselecting the pattern that is already current leaves the list selection of
    // 4 untouched.
    pattern->setSelected (false, true);
    pattern->setSelected (true, true);
    EXPECT_EQ (ui::SelectedProgramStatus::getInstance()->getSelectedProgramNumbers(), std::vector<int> { 4 });
}

TEST_F (PresetWindowTest, ASampleRowIsSelectedButNeverBecomesCurrent)
{
    PresetListComponent list;
    const auto kindBefore = x58064_data::CurrentProgramData::getInstance()->getKind();
    // The sample row ends up selected, yet the current program keeps its kind and the current
    // sample stays of kind library.
    branch (list, 1, 1).getSubItem (5)->setSelected (true, true);
    EXPECT_EQ (x58064_data::CurrentProgramData::getInstance()->getKind(), kindBefore);
    EXPECT_EQ (x58064_data::CurrentSampleData::getInstance()->getKind(), x58064_data::CurrentDataKind::library);
    EXPECT_EQ (list.getTreeView().getNumSelectedItems(), 1);
}

TEST_F (PresetWindowTest, DraggingCarriesOneCodePerSelectedRowOfTheTree)
{
    PresetListComponent list;
    auto& patterns = branch (list, 1, 0);
    patterns.getSubItem (2)->setSelected (true, true);
    patterns.getSubItem (5)->setSelected (true, false);
    // The preset row joins the selection but has no code, so the drag carries two codes: 1 << 10 |
    // 2 = 1026 and 1 << 10 | 5 = 1029.
    list.getTreeView().getRootItem()->getSubItem (0)->setSelected (true, false); // a preset row: skipped

    const ui::PresetDataDragItem programs (patterns.getSubItem (2)->getDragSourceDescription());
    EXPECT_TRUE (programs.isValid());
    EXPECT_EQ (programs.getTypeName(), juce::String (ui::dragtypes::presetPrograms));
    EXPECT_EQ (programs.getItems(), (std::vector<int> { 1026, 1029 }));

    auto& samples = branch (list, 1, 1);
    // Selecting sample 2 while deselecting the others drops the patterns, so samples 2 and 5 of
    // preset 1 give the same codes, 1026 and 1029, under the sample type.
    samples.getSubItem (2)->setSelected (true, true);
    samples.getSubItem (5)->setSelected (true, false);
    const ui::PresetDataDragItem sampleItem (samples.getSubItem (5)->getDragSourceDescription());
    EXPECT_EQ (sampleItem.getTypeName(), juce::String (ui::dragtypes::presetSamples));
    EXPECT_EQ (sampleItem.getItems(), (std::vector<int> { 1026, 1029 }));
}

// A sample of one preset clicked, a pattern of the other Ctrl-clicked: both rows stay selected, and
// dragging the pattern carries the pattern alone, never the sample's number as a pattern.
TEST_F (PresetWindowTest, DraggingAPatternLeavesASelectedSampleBehind)
{
    PresetListComponent list;
    auto* sample = branch (list, 0, 1).getSubItem (5);
    auto* pattern = branch (list, 1, 0).getSubItem (2);
    sample->setSelected (true, true);
    pattern->setSelected (true, false);
    ASSERT_EQ (list.getTreeView().getNumSelectedItems(), 2);

    // The pattern drag carries 1 << 10 | 2 = 1026 alone, and the sample of preset 0, coded 0 << 10
    // | 5 = 5, shows up only in the sample drag.
    const ui::PresetDataDragItem patterns (pattern->getDragSourceDescription());
    EXPECT_EQ (patterns.getTypeName(), juce::String (ui::dragtypes::presetPrograms));
    EXPECT_EQ (patterns.getItems(), (std::vector<int> { 1026 }));

    const ui::PresetDataDragItem samples (sample->getDragSourceDescription());
    EXPECT_EQ (samples.getTypeName(), juce::String (ui::dragtypes::presetSamples));
    EXPECT_EQ (samples.getItems(), (std::vector<int> { 5 }));
}

TEST_F (PresetWindowTest, RowsPaintTheirNumberedNames)
{
    // The font is registered under this name before the list is built.
    ui::FontLibrary::getInstance()->addFont ("PresetListItemProgram", juce::Font (14.0f));
    PresetListComponent list;
    list.setSize (250, 500);
    auto& patterns = branch (list, 1, 0);
    juce::Image image (juce::Image::ARGB, 250, 22, true);
    {
        juce::Graphics g (image);
        // The row paints into a transparent 250 x 22 image, the size of one row.
        patterns.getSubItem (2)->paintItem (g, 250, 22);
    }
    // Some of the row's light text is drawn.
    int lit = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            lit += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
    // More than 20 pixels brighter than 0.5 show that text was drawn, without checking which
    // glyphs.
    EXPECT_GT (lit, 20);
}

TEST_F (PresetWindowTest, OpeningAndClosingStoreWhetherTheWindowShows)
{
    auto* manager = x58064_ui::PresetWindowManager::getInstance();
    // Opening stores ShowPresetWindow as true and names the window Presets.
    manager->openWindow();
    ASSERT_TRUE (manager->isWindowOpen());
    EXPECT_TRUE (preferences().getBoolValue (keys::ShowPresetWindow, false));
    EXPECT_EQ (manager->getWindow()->getName(), "Presets");

    manager->getWindow()->closeButtonPressed();
    EXPECT_TRUE (manager->isWindowOpen()); // closed later, never from inside its own handler
    // The pump runs the deferred close, which also stores ShowPresetWindow as false.
    testsupport::pumpMessages();
    EXPECT_FALSE (manager->isWindowOpen());
    EXPECT_FALSE (preferences().getBoolValue (keys::ShowPresetWindow, true));

    // Quitting with the window open leaves it to open again at the next start.
    manager->openWindow();
    // Resetting the manager while the window is open leaves ShowPresetWindow stored as true.
    x58064_ui::PresetWindowManager::resetInstanceForTesting();
    EXPECT_TRUE (preferences().getBoolValue (keys::ShowPresetWindow, false));
}

TEST_F (PresetWindowTest, TheWindowOpensWhereItWasAndStoresWhereItGoes)
{
    preferences().setIntValue (keys::PresetWindowPositionX, 40);
    preferences().setIntValue (keys::PresetWindowPositionY, 60);
    preferences().setIntValue (keys::PresetWindowWidth, 50);
    preferences().setIntValue (keys::PresetWindowHeight, 320);

    auto* manager = x58064_ui::PresetWindowManager::getInstance();
    manager->openWindow();
    auto* window = manager->getWindow();
    // The stored width of 50 is raised to the minimum of 100, while the position and the height of
    // 320 are kept.
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (40, 60, 100, 320));

    window->setBounds (80, 90, 300, 400);
    // Resetting the manager stores the window's last bounds, here 80, 90 and 300 x 400.
    x58064_ui::PresetWindowManager::resetInstanceForTesting();
    EXPECT_EQ (preferences().getIntValue (keys::PresetWindowPositionX, 0), 80);
    EXPECT_EQ (preferences().getIntValue (keys::PresetWindowPositionY, 0), 90);
    EXPECT_EQ (preferences().getIntValue (keys::PresetWindowWidth, 0), 300);
    EXPECT_EQ (preferences().getIntValue (keys::PresetWindowHeight, 0), 400);
}
} // namespace
