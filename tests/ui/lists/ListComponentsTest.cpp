// The two lists on the X display, driven by mouse and key events as the window system delivers
// them: selections, drags between rows with and without Ctrl, drops of preset items, and the
// in-place editing of cells.
#include "app/UiSetup.h"
#include "application/CurrentData.h"
#include "data/LibraryStateFixture.h"
#include "support/ImageInspection.h"
#include "support/XErrorHandling.h"
#include "ui/FontLibrary.h"
#include "ui/lists/ListsOnScreen.h"
#include "ui/lists/logic/DesktopDragFiles.h"
#include "ui/lists/logic/DragItems.h"
#include "ui/lists/logic/ListCellTexts.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using testsupport::pumpMessages;

// The list's geometry as the pages set it up: a 28-pixel header and 25-pixel rows.
constexpr int headerHeight = 28;
// Rows follow the header with no gap, so row n spans y = headerHeight + n * rowHeight for 25
// pixels; row 6, for example, starts at y = 28 + 150 = 178.
constexpr int rowHeight = 25;
// Points at this x land on the name label, a child component of the row, while numberX lands where
// the list paints the cell itself; the tests use both so that selections and drags are checked
// through either path.
constexpr int nameX = 100;   // inside the name column (48 to 208)
constexpr int numberX = 20;  // inside the painted number column

// Returns a point in the window's coordinates. The default offset of 12 puts it mid-row: row 2
// gives y = 28 + 50 + 12 = 90. An offset of 3 lands near the row's top edge, which the drags below
// use as the gap above that row.
juce::Point<int> rowPoint (int row, int x = nameX, int offsetInRow = rowHeight / 2)
{
    return { x, headerHeight + row * rowHeight + offsetInRow };
}

// Mouse events handed to the window's peer, as the X event loop hands them on.
class Pointer
{
public:
    // Keeps a reference to the component whose peer receives the events, so that component must
    // already be shown (have a peer) before any event is sent, and it must outlive the Pointer.
    explicit Pointer (juce::Component& windowToUse) : window (windowToUse) {}

    // Press and dragTo send the same event with the left-button flag set. Whether the peer treats
    // it as a press or a drag depends on whether the previous event already held the button, so a
    // gesture must begin with press.
    void press (juce::Point<int> at, juce::ModifierKeys keys = {}) { send (at, keys.withFlags (juce::ModifierKeys::leftButtonModifier)); }
    void dragTo (juce::Point<int> at, juce::ModifierKeys keys = {}) { send (at, keys.withFlags (juce::ModifierKeys::leftButtonModifier)); }
    // The release carries the keys without the button flag, which ends the press begun by the
    // earlier events.
    void release (juce::Point<int> at, juce::ModifierKeys keys = {}) { send (at, keys); }

    void click (juce::Point<int> at, juce::ModifierKeys keys = {})
    {
        press (at, keys);
        release (at, keys);
        time += 1000; // the next click is no double-click
    }

    // Two press-release pairs only 20 ms apart by send's clock and at the same point, so the peer
    // counts the second press as a double-click. Unlike click, no second is added between the
    // pairs.
    void doubleClick (juce::Point<int> at)
    {
        press (at);
        release (at);
        press (at);
        release (at);
        // The pause after the gesture keeps a following click from counting as a third click.
        time += 1000;
    }

    // A drag in small steps, as a hand moves, with the keys held from the given step on.
    void drag (juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys keysAtTheEnd = {})
    {
        // The drag leaves the button down. Each caller releases it separately, which lets the
        // tests check the hover state, the insert index and the painting while the drag is still
        // in progress.
        press (from);
        // Twelve steps take the pointer from start to end, and integer division runs last. For a
        // drag from y = 90 to y = 181, step 6 is at 90 + 91 * 6 / 12 = 135, and step 12 is exactly
        // at the target.
        constexpr int steps = 12;
        for (int step = 1; step <= steps; ++step)
        {
            const auto at = from + (to - from) * step / steps;
            // Keys are held only from step 7 to step 12. The drag therefore starts without
            // modifiers, and Ctrl, if given, is down by the time the pointer reaches the target.
            dragTo (at, step > steps / 2 ? keysAtTheEnd : juce::ModifierKeys());
            // Pending messages run between steps, so that work posted by one move is handled
            // before the next move arrives.
            pumpMessages (5);
        }
    }

private:
    // The global modifier state is set before the event is delivered, so code that reads the
    // current modifiers while handling the event sees the same keys the event carries.
    void send (juce::Point<int> at, juce::ModifierKeys keys)
    {
        juce::ModifierKeys::currentModifiers = keys;
        // getPeer() must not be null here. The event carries the position in the window's
        // coordinates and the Pointer's own clock rather than the real time.
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), keys,
                                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        // Each event is stamped 20 ms after the previous one, so the times only grow and the
        // events of one gesture stay close together.
        time += 20;
    }

    juce::Component& window;
    // Starts at the current time so that event times sit near the real clock. click and
    // doubleClick push it a further second after each gesture.
    juce::int64 time = juce::Time::currentTimeMillis();
};

// Key sets passed to the Pointer's methods. They carry no button flag; press and dragTo add one.
const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);

// Each test runs on the fixture's library state, filled by fillLibraryForLists with the names the
// tests below check, such as program 0 "Deep House 124", program 6 "Garage Swing" and sample 0
// "Kick 01".
struct ListComponentsTest : testsupport::LibraryStateFixture
{
    void SetUp() override
    {
        // The tests open real windows and so need an X connection; without DISPLAY they are
        // skipped before anything is set up.
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        // X error handling is installed first, before any windows are made during the test.
        testsupport::ignoreXErrorsAsTheApplicationDoes();
        LibraryStateFixture::SetUp();
        // The font singleton is reset before the font table is set up again, so each test starts
        // from the same fonts.
        ui::FontLibrary::resetInstanceForTesting();
        x58064_application::setUpFontTable();
        // The library is filled last, after the base SetUp has created the library state it writes
        // into.
        testsupport::fillLibraryForLists (library());
    }

    void TearDown() override
    {
        // Clears the global modifiers that Pointer::send sets, so keys still held at the end of
        // one test do not leak into the next.
        juce::ModifierKeys::currentModifiers = {};
        LibraryStateFixture::TearDown();
    }

    // Reads names straight from the library, so the result shows the stored order rather than what
    // the list displays.
    static juce::StringArray programNames()
    {
        juce::StringArray names;
        for (int n = 0; n < x58064_data::numLibraryPrograms; ++n)
            names.add (library().getProgramData (n).information.name);
        return names;
    }

    // Copies the list box's selected rows, which the selection set yields in ascending order, into
    // a vector so they can be compared with a literal.
    static std::vector<int> selectedRows (ui::DraggableListComponent& list)
    {
        std::vector<int> rows;
        const auto selection = list.getListBox().getSelectedRows();
        for (int i = 0; i < selection.size(); ++i)
            rows.push_back (selection[i]);
        return rows;
    }

    // Returns null when the cell has no component or its component is not a ListCellLabel, as for
    // a row that is out of view. Tests that depend on the label assert first that it is not null.
    static ui::ListCellLabel* cellLabel (ui::DraggableListComponent& list, int row, int columnId)
    {
        return dynamic_cast<ui::ListCellLabel*> (list.getListBox().getCellComponent (columnId, row));
    }
};

//==============================================================================
TEST_F (ListComponentsTest, DraggingARowOntoAnotherMovesIt)
{
    testsupport::ProgramListOnPage page (library());
    page.show (800, 480);
    Pointer pointer (page.list);
    // Names are captured before the drag so that the expected orders can be built as indices into
    // this list.
    const auto before = programNames();

    // Row 2 dragged to the gap above row 6.
    pointer.drag (rowPoint (2), rowPoint (6, nameX, 3));
    // Checked mid-drag, before the release. An insert index of 6 means the gap above row 6, and
    // the hover row is also 6 because the point sits in row 6's top edge.
    EXPECT_TRUE (page.list.getListBox().isDragOver());
    EXPECT_EQ (page.list.getListBox().getInsertIndex(), 6);
    EXPECT_EQ (page.list.getListBox().getHoverRow(), 6);

    // The insert line is drawn at the top of row 6.
    const auto image = testsupport::paintComponent (page.list);
    // Sampled at x = 300 on y = 178, the first pixel line of row 6.
    EXPECT_EQ (image.getPixelAt (300, headerHeight + 6 * rowHeight), juce::Colour (0xff333333));

    pointer.release (rowPoint (6, nameX, 3));
    pumpMessages();

    juce::StringArray expected;
    // Row 2 is removed and inserted before old row 6, so it ends at index 5. Old rows 3 to 5 each
    // move up one place.
    for (const int n : { 0, 1, 3, 4, 5, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 })
        expected.add (before[n]);
    EXPECT_EQ (programNames(), expected);
    EXPECT_EQ (undoManager().getUndoDescriptions(), juce::StringArray ("DragInsert"));
    // The selection follows the moved row to its new index 5, and both the selected status and the
    // current program follow it too.
    EXPECT_EQ (selectedRows (page.list), (std::vector<int> { 5 }));
    EXPECT_EQ (ui::SelectedProgramStatus::getInstance()->getSelectedProgramNumbers(), (std::vector<int> { 5 }));
    EXPECT_EQ (x58064_data::CurrentProgramData::getInstance()->getItemNumber(), 5);
    EXPECT_FALSE (page.list.getListBox().isDragOver());

    // The moved name shows in its new row.
    EXPECT_EQ (cellLabel (page.list, 5, x58064_ui::ProgramListView::nameColumn)->getText(), before[2]);

    // A drag that starts on a painted cell moves rows the same way: row 5 back below row 1.
    pointer.drag (rowPoint (5, numberX), rowPoint (2, numberX, 3));
    pointer.release (rowPoint (2, numberX, 3));
    pumpMessages (500); // the drag image, a window of its own here, fades out
    EXPECT_EQ (programNames(), before);
    EXPECT_EQ (undoManager().getUndoDescriptions(), juce::StringArray ({ "DragInsert", "DragInsert" }));
    EXPECT_EQ (selectedRows (page.list), (std::vector<int> { 2 }));
}

TEST_F (ListComponentsTest, CtrlDragCopiesTheSelectionOntoTheRowsItHovers)
{
    testsupport::ProgramListOnPage page (library());
    page.show (800, 480);
    Pointer pointer (page.list);
    const auto before = programNames();

    pointer.click (rowPoint (2));
    // Shift-click extends the selection from the anchor row 2 through row 4.
    pointer.click (rowPoint (4), shift);
    ASSERT_EQ (selectedRows (page.list), (std::vector<int> { 2, 3, 4 }));

    // Pressed on a row of the selection, the whole selection is dragged; Ctrl at the drop copies.
    pointer.drag (rowPoint (3), rowPoint (14), ctrl);
    // With Ctrl held, the hover row is the row under the pointer, 14, and that row is filled
    // instead of having an insert line drawn between rows.
    EXPECT_EQ (page.list.getListBox().getHoverRow(), 14);
    const auto image = testsupport::paintComponent (page.list);
    const juce::Colour listBackground (0xff000000);
    EXPECT_NE (image.getPixelAt (300, headerHeight + 14 * rowHeight + 12), listBackground); // the hovered row is filled
    // Row 10, which the drag crossed earlier, keeps the background, so only the current hover row
    // is filled.
    EXPECT_EQ (image.getPixelAt (300, headerHeight + 10 * rowHeight + 12), listBackground);
    pointer.release (rowPoint (14), ctrl);
    pumpMessages();

    // The grabbed row 3 lands on hover row 14, so the block shifts by 11: rows 2, 3 and 4 are
    // copied onto 13, 14 and 15, and the source rows keep their names.
    EXPECT_EQ (programNames()[13], before[2]);
    EXPECT_EQ (programNames()[14], before[3]);
    EXPECT_EQ (programNames()[15], before[4]);
    EXPECT_EQ (programNames()[2], before[2]);
    EXPECT_EQ (undoManager().getUndoDescriptions(), juce::StringArray ("DragCopy"));
    // The copies become the selection. With three rows selected there is no current program.
    EXPECT_EQ (selectedRows (page.list), (std::vector<int> { 13, 14, 15 }));
    EXPECT_FALSE (x58064_data::CurrentProgramData::getInstance()->hasSelection());
}

TEST_F (ListComponentsTest, AHoverNearTheBottomEdgeScrollsTheList)
{
    testsupport::SampleListOnPage page (library());
    // A 300-pixel-high window shows fewer rows than the sample list holds, so the view has room to
    // scroll.
    page.show (800, 300);
    Pointer pointer (page.list);
    auto* viewport = page.list.getListBox().getViewport();
    ASSERT_EQ (viewport->getViewPositionY(), 0);
    EXPECT_FALSE (page.list.getListBox().isFollowingADrag()); // no timer while no drag hovers

    // Waits for the timer to move the rows, a few seconds at most.
    const auto pumpUntil = [] (auto condition) {
        for (int i = 0; i < 100 && ! condition(); ++i)
            pumpMessages (30);
    };

    // Held in the lower half-row zone, the list scrolls on the timer.
    pointer.drag (rowPoint (1), { nameX, 296 });
    pumpUntil ([&] { return viewport->getViewPositionY() > 200; });
    EXPECT_GT (viewport->getViewPositionY(), 200);

    // Back in the quiet middle it stops.
    pointer.dragTo ({ nameX, 150 });
    pumpMessages (300);
    // The position is read after one pause and compared after another, so any scroll still pending
    // from the bottom zone has settled before the check.
    const int stopped = viewport->getViewPositionY();
    pumpMessages (300);
    EXPECT_EQ (viewport->getViewPositionY(), stopped);

    // In the upper zone it scrolls back, never past the top.
    pointer.dragTo ({ nameX, 30 });
    pumpUntil ([&] { return viewport->getViewPositionY() == 0; });
    EXPECT_EQ (viewport->getViewPositionY(), 0);
    // Pumping again after the top is reached shows that the scroll stops at 0 instead of
    // overshooting.
    pumpMessages (300);
    EXPECT_EQ (viewport->getViewPositionY(), 0);

    // The timer keeps running while the drag hovers, even with nothing left to scroll; only the
    // release stops it.
    EXPECT_TRUE (page.list.getListBox().isFollowingADrag());

    pointer.release ({ nameX, 30 });
    pumpMessages();
    EXPECT_FALSE (page.list.getListBox().isFollowingADrag());
}

TEST_F (ListComponentsTest, AClickOnARowOfTheSelectionSelectsItAlone)
{
    testsupport::SampleListOnPage page (library());
    page.show (800, 480);
    Pointer pointer (page.list);

    pointer.click (rowPoint (1));
    pointer.click (rowPoint (3), shift);
    EXPECT_EQ (selectedRows (page.list), (std::vector<int> { 1, 2, 3 }));

    // A plain click on a row that is already in the selection, with no movement after the press,
    // replaces the selection with that row alone.
    pointer.click (rowPoint (2));
    EXPECT_EQ (selectedRows (page.list), (std::vector<int> { 2 }));

    pointer.click (rowPoint (4, numberX), ctrl); // Ctrl adds a row, on a painted cell too
    EXPECT_EQ (selectedRows (page.list), (std::vector<int> { 2, 4 }));
}

TEST_F (ListComponentsTest, SelectingARowMakesItsItemCurrent)
{
    testsupport::SampleListOnPage samples (library());
    samples.show (800, 480);
    Pointer onSamples (samples.list);

    onSamples.click (rowPoint (10, numberX)); // a painted cell
    pumpMessages();
    // The selected status and the current sample both name sample 10, because with no mapping set
    // row 10 shows sample 10.
    EXPECT_EQ (ui::SelectedSampleStatus::getInstance()->getSelectedSampleNumbers(), (std::vector<int> { 10 }));
    EXPECT_EQ (x58064_data::CurrentSampleData::getInstance()->getItemNumber(), 10);

    onSamples.click (rowPoint (12)); // a name label
    pumpMessages();
    EXPECT_EQ (x58064_data::CurrentSampleData::getInstance()->getItemNumber(), 12);

    // Shift-click leaves two rows selected. With more than one row selected, the current sample is
    // cleared rather than kept at 12.
    onSamples.click (rowPoint (13), shift);
    pumpMessages();
    EXPECT_FALSE (x58064_data::CurrentSampleData::getInstance()->hasSelection());

    // The status set from elsewhere moves the rows without a notice back.
    ui::SelectedSampleStatus::getInstance()->setSelectedSampleNumbers ({ 7, 250 });
    pumpMessages();
    EXPECT_EQ (selectedRows (samples.list), (std::vector<int> { 7 }));
    EXPECT_EQ (ui::SelectedSampleStatus::getInstance()->getSelectedSampleNumbers(), (std::vector<int> { 7, 250 }));

    // A program list opened in the same test follows the current program on its own, independent
    // of the sample list.
    testsupport::ProgramListOnPage programs (library());
    programs.show (800, 480);
    Pointer onPrograms (programs.list);
    onPrograms.click (rowPoint (4));
    pumpMessages();
    EXPECT_EQ (x58064_data::CurrentProgramData::getInstance()->getItemNumber(), 4);
}

TEST_F (ListComponentsTest, PresetItemsDropOntoTheHoveredRowAndBelow)
{
    // Two presets are added so that preset index 1 exists. Their programs are named "Preset<i>
    // <n>".
    auto& presets = x58064_data::DataCenter::getInstance()->presetLibrary;
    for (int i = 0; i < 2; ++i)
    {
        x58064_data::PresetData preset;
        for (int n = 0; n < x58064_data::numLibraryPrograms; ++n)
            preset.getProgramData (n).setName ("Preset" + juce::String (i) + " " + juce::String (n));
        presets.addPreset (preset);
    }

    testsupport::ProgramListOnPage page (library());
    page.show (800, 480);

    ui::PresetDataDragItem item (ui::dragtypes::presetPrograms);
    // Five codes, naming programs 0 to 4 of preset 1.
    for (int n = 0; n < 5; ++n)
        item.addItem (*ui::PresetDataDragItem::makeCode (1, n));

    auto& listBox = page.list.getListBox();
    // The details are built by hand and handed straight to the list box without any mouse events,
    // with a null source component.
    const juce::DragAndDropTarget::SourceDetails details (item.toVar(), nullptr, rowPoint (13));
    ASSERT_TRUE (listBox.isInterestedInDragSource (details));
    listBox.itemDragEnter (details);
    // The hover row comes from the position in the details, row 13, not from any mouse state.
    EXPECT_EQ (listBox.getHoverRow(), 13);

    // Preset items always fill the hovered row, Ctrl or not.
    const auto image = testsupport::paintComponent (page.list);
    EXPECT_NE (image.getPixelAt (300, headerHeight + 13 * rowHeight + 12), juce::Colour (0xff000000));

    // Only rows 13 to 15 are checked; they are the last three of the 16 programs and receive items
    // 0, 1 and 2 in order.
    listBox.itemDropped (details);
    pumpMessages();

    EXPECT_EQ (programNames()[13], "Preset1 0");
    EXPECT_EQ (programNames()[14], "Preset1 1");
    EXPECT_EQ (programNames()[15], "Preset1 2");
    EXPECT_EQ (undoManager().getUndoDescriptions(), juce::StringArray ("DragCopyPreset"));
    EXPECT_EQ (selectedRows (page.list), (std::vector<int> { 13, 14, 15 }));

    // Sample items are not for the pattern list, nor anything else.
    const juce::DragAndDropTarget::SourceDetails samplesDrag (ui::PresetDataDragItem (ui::dragtypes::presetSamples).toVar(), nullptr, rowPoint (1));
    EXPECT_FALSE (listBox.isInterestedInDragSource (samplesDrag));
    // A plain text var is refused as well.
    EXPECT_FALSE (listBox.isInterestedInDragSource ({ juce::var ("text"), nullptr, rowPoint (1) }));
}

TEST_F (ListComponentsTest, DropOverTheHeaderWritesNoRow)
{
    testsupport::ProgramListOnPage page (library());
    page.show (800, 480);
    auto& presets = x58064_data::DataCenter::getInstance()->presetLibrary;
    presets.addPreset (x58064_data::PresetData());

    ui::PresetDataDragItem item (ui::dragtypes::presetPrograms);
    item.addItem (0);
    // y = 10 lies inside the 28-pixel header, above row 0.
    const juce::DragAndDropTarget::SourceDetails details (item.toVar(), nullptr, { nameX, 10 });
    auto& listBox = page.list.getListBox();
    ASSERT_TRUE (listBox.isInterestedInDragSource (details));
    listBox.itemDragEnter (details);
    // The header gives hover row -1. A drop there records no undo step and leaves program 0 as the
    // fill set it.
    EXPECT_EQ (listBox.getHoverRow(), -1);
    listBox.itemDropped (details);

    EXPECT_TRUE (undoManager().getUndoDescriptions().isEmpty());
    EXPECT_EQ (programNames()[0], "Deep House 124");
}

//==============================================================================
TEST_F (ListComponentsTest, DoubleClickEditsACellReturnCommitsEscapeDiscards)
{
    testsupport::SampleListOnPage page (library());
    page.show (900, 480);
    Pointer pointer (page.list);
    // Key presses go to the peer, which passes them on to the text editor that the double-click
    // opened.
    auto* peer = page.list.getPeer();

    auto* name = cellLabel (page.list, 3, x58064_ui::SampleListView::nameColumn);
    ASSERT_NE (name, nullptr);
    pointer.doubleClick (rowPoint (3));
    ASSERT_TRUE (name->isBeingEdited());
    // setText with false sends no change message; only the Return key below commits the text.
    name->getCurrentTextEditor()->setText ("Tape Loop", false);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages();
    EXPECT_FALSE (name->isBeingEdited());
    EXPECT_EQ (library().getSampleData (3).information.getName(), "Tape Loop");
    // Committing the name records exactly one named step.
    EXPECT_EQ (undoManager().getUndoDescriptions(), juce::StringArray ("PasteSampleName"));

    // Escape leaves the level as it was.
    const auto level = library().getSampleData (3).information.getLevel();
    // The name column ends at 48 + 160, and two 90-pixel columns follow it, so 20 pixels into the
    // level column gives x = 408.
    const int levelX = 48 + 160 + 90 + 90 + 20;
    auto* levelCell = cellLabel (page.list, 3, x58064_ui::SampleListView::levelColumn);
    pointer.doubleClick (rowPoint (3, levelX));
    ASSERT_TRUE (levelCell->isBeingEdited());
    levelCell->getCurrentTextEditor()->setText ("10", false);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpMessages();
    EXPECT_FALSE (levelCell->isBeingEdited());
    EXPECT_EQ (library().getSampleData (3).information.getLevel(), level);
    // After Escape the cell shows the text for the stored level, not the "10" that was typed.
    EXPECT_EQ (levelCell->getText(), ui::celltexts::levelText (level));
    // Still only the name step: Escape records nothing.
    EXPECT_EQ (undoManager().getUndoDescriptions().size(), 1);

    // The pitch: an undo step that marks the library edited; the cell shows the stored form.
    const int pitchX = levelX + 90;
    auto* pitchCell = cellLabel (page.list, 3, x58064_ui::SampleListView::pitchColumn);
    pointer.doubleClick (rowPoint (3, pitchX));
    ASSERT_TRUE (pitchCell->isBeingEdited());
    // Text with a unit suffix is read as 12. The cell then shows "+12", the stored form, not the
    // text that was typed.
    pitchCell->getCurrentTextEditor()->setText ("12 ST", false);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages();
    EXPECT_EQ (library().getSampleData (3).information.getSpeed(), 32768);
    EXPECT_EQ (pitchCell->getText(), "+12");
    EXPECT_EQ (undoManager().getUndoDescription(), "PasteSampleSpeed");
    EXPECT_TRUE (isEdited());

    // A refused name shows the stored one again.
    pointer.doubleClick (rowPoint (3));
    // A name made only of backslashes is refused, so the label goes back to the stored "Tape
    // Loop".
    name->getCurrentTextEditor()->setText ("\\\\", false);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    pumpMessages();
    EXPECT_EQ (name->getText(), "Tape Loop");
}

TEST_F (ListComponentsTest, EmptySlotsShowEmptyInGreyAndCannotBeEdited)
{
    testsupport::SampleListOnPage page (library());
    page.show (900, 480);
    Pointer pointer (page.list);
    // Row 36 is not on the first screen, so the list scrolls to it before its cell components are
    // read.
    page.list.getListBox().scrollToEnsureRowIsOnscreen (36);
    pumpMessages();

    auto* name = cellLabel (page.list, 36, x58064_ui::SampleListView::nameColumn);
    ASSERT_NE (name, nullptr);
    // Sample 36 is an empty slot: its name reads "< empty >" and its level and pitch cells are
    // blank.
    EXPECT_EQ (name->getText(), "< empty >");
    EXPECT_EQ (name->findColour (juce::Label::textColourId), juce::Colour (0xff808080));
    EXPECT_EQ (cellLabel (page.list, 36, x58064_ui::SampleListView::levelColumn)->getText(), "");
    EXPECT_EQ (cellLabel (page.list, 36, x58064_ui::SampleListView::pitchColumn)->getText(), "");
    EXPECT_FALSE (name->isEditableOnDoubleClick());

    // Selected, it stays grey.
    page.list.getListBox().selectRow (36);
    pumpMessages();
    name = cellLabel (page.list, 36, x58064_ui::SampleListView::nameColumn);
    EXPECT_EQ (name->findColour (juce::Label::textColourId), juce::Colour (0xff808080));
    // Row 35, a filled slot, keeps a different text colour, so the grey marks only the empty slot
    // even when it is selected.
    EXPECT_EQ (cellLabel (page.list, 35, x58064_ui::SampleListView::nameColumn)->findColour (juce::Label::textColourId), juce::Colour (0xffd3d3d3));
}

TEST_F (ListComponentsTest, TheInitialProgramIsGreyWithoutPartNumbers)
{
    testsupport::ProgramListOnPage page (library());
    page.show (800, 480);
    pumpMessages();

    // Row 15, the last program, holds "Init" and is drawn grey, while ordinary programs such as
    // row 1 are not.
    auto* initial = cellLabel (page.list, 15, x58064_ui::ProgramListView::nameColumn);
    ASSERT_NE (initial, nullptr);
    EXPECT_EQ (initial->getText(), "Init");
    EXPECT_EQ (initial->findColour (juce::Label::textColourId), juce::Colour (0xff808080));
    EXPECT_EQ (cellLabel (page.list, 1, x58064_ui::ProgramListView::nameColumn)->findColour (juce::Label::textColourId),
               juce::Colour (0xffd3d3d3));

    // Part cells: text in row 14, none in row 15.
    const auto image = testsupport::paintComponent (page.list);
    // Pixels brighter than 0.4 count as text against the list's dark background.
    const auto isText = [] (juce::Colour c) { return c.getBrightness() > 0.4f; };
    // The areas start at x = 208, just right of the name column, and leave 2 pixels off the top
    // and bottom of the row.
    const juce::Rectangle<int> parts14 (208, headerHeight + 14 * rowHeight + 2, 600, rowHeight - 4);
    const juce::Rectangle<int> parts15 (208, headerHeight + 15 * rowHeight + 2, 600, rowHeight - 4);
    EXPECT_FALSE (testsupport::pixelBounds (image, isText, parts14).isEmpty());
    EXPECT_TRUE (testsupport::pixelBounds (image, isText, parts15).isEmpty());
}

TEST_F (ListComponentsTest, DataChangesShowAtOnce)
{
    testsupport::SampleListOnPage page (library());
    page.show (900, 480);
    pumpMessages();

    // The edit goes through the same library outside the list, and the list shows it once messages
    // are pumped.
    x58064_ui::SampleCellEdits edits (library());
    edits.renameSample (2, "Renamed");
    pumpMessages();
    EXPECT_EQ (cellLabel (page.list, 2, x58064_ui::SampleListView::nameColumn)->getText(), "Renamed");

    // Undo restores the old name, and the cell shows the library's value again.
    undoManager().undo();
    pumpMessages();
    EXPECT_EQ (cellLabel (page.list, 2, x58064_ui::SampleListView::nameColumn)->getText(), library().getSampleData (2).information.getName());
}
TEST_F (ListComponentsTest, DragOutToTheDesktopOffersTheSelectedItemsAsFiles)
{
    // Neither list is shown; the files are offered from the selected status alone.
    testsupport::SampleListOnPage samples (library());
    testsupport::ProgramListOnPage programs (library());
    // The files come back in the order the status lists the samples, 4, 0, 36: sample 4 is "Clap
    // 01" and sample 0 is "Kick 01".
    ui::SelectedSampleStatus::getInstance()->setSelectedSampleNumbers ({ 4, 0, 36 });
    ui::SelectedProgramStatus::getInstance()->setSelectedProgramNumbers ({ 13 });

    juce::StringArray files;
    bool canMove = false;
    // The same sample-row details are passed to the program list below, and its file comes from
    // the selected programs, not from the details.
    const juce::DragAndDropTarget::SourceDetails details (ui::ListDragItem (ui::dragtypes::sampleRows).toVar(), &samples.list, {});
    ASSERT_TRUE (samples.list.shouldDropFilesWhenDraggedExternally (details, files, canMove));
    EXPECT_TRUE (canMove);
    ASSERT_EQ (files.size(), 3);
    EXPECT_EQ (juce::File (files[0]).getFileName(), "Clap 01.wav");
    EXPECT_EQ (juce::File (files[1]).getFileName(), "Kick 01.wav");
    EXPECT_EQ (juce::File (files[2]).getFileName(), "Sample 036.wav"); // an empty slot has no name
    for (const auto& file : files)
        EXPECT_TRUE (juce::File (file).existsAsFile()) << file;

    juce::StringArray patternFiles;
    ASSERT_TRUE (programs.list.shouldDropFilesWhenDraggedExternally (details, patternFiles, canMove));
    ASSERT_EQ (patternFiles.size(), 1);
    // Program 13 yields one file, named after the program.
    EXPECT_EQ (juce::File (patternFiles[0]).getFileName(), "Drum & Bass.qarnetpatt");

    // Removes the folders the files were written to; after this the first file no longer exists.
    ui::desktopdrag::removeFoldersForTesting();
    EXPECT_FALSE (juce::File (files[0]).exists());
}
// Stands in for the communication manager's background sender.
struct RecordingSender final : x58064_data::CurrentProgramSender
{
    // Never busy, so every request is recorded at once.
    bool isBusy() const override { return false; }
    // Records only the name of each program handed over.
    void requestCurrentProgramTransmission (const x58064_data::ProgramData& program) override { sent.add (program.information.name); }
    juce::StringArray sent;
};

TEST_F (ListComponentsTest, ARenamedSelectedProgramIsSentAgain)
{
    RecordingSender sender;
    // For this test the current program hands its programs to this sender.
    x58064_data::CurrentProgramData::getInstance()->setSender (&sender);

    testsupport::ProgramListOnPage page (library());
    page.show (800, 480);
    Pointer pointer (page.list);

    pointer.click (rowPoint (6));
    pumpMessages();
    // Selecting row 6 makes it the current program and sends it once.
    EXPECT_EQ (sender.sent, juce::StringArray ("Garage Swing"));

    auto* name = cellLabel (page.list, 6, x58064_ui::ProgramListView::nameColumn);
    pointer.doubleClick (rowPoint (6));
    ASSERT_TRUE (name->isBeingEdited());
    name->getCurrentTextEditor()->setText ("Garage 2-Step", false);
    page.list.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    // Renaming the current program records a step and sends the program again under its new name.
    pumpMessages (100);

    EXPECT_EQ (undoManager().getUndoDescriptions(), juce::StringArray ("PasteProgramName"));
    EXPECT_EQ (sender.sent.size(), 2);
    EXPECT_EQ (sender.sent[sender.sent.size() - 1], "Garage 2-Step");
    // The sender is cleared before the local goes out of scope.
    x58064_data::CurrentProgramData::getInstance()->setSender (nullptr);
}
TEST_F (ListComponentsTest, RowsAndItemsPassThroughTheRowMapping)
{
    testsupport::SampleListOnPage page (library());
    // Row r shows item mapping[r]: row 0 shows sample 2 and row 2 shows sample 0, while row 1 and
    // the rows past 2 show their own numbers.
    page.rowMapping.setItemsByRow ({ 2, 1, 0 }); // rows 0 and 2 swapped
    // The content is refreshed after the mapping changes, so the cells read through it.
    page.list.getListBox().updateContent();
    page.show (900, 480);
    Pointer pointer (page.list);
    pumpMessages();

    // Sample 0, selected from the start, shows in row 2.
    EXPECT_EQ (ui::SelectedSampleStatus::getInstance()->getSelectedSampleNumbers(), (std::vector<int> { 0 }));
    // Called directly so the list reselects from the status. The status names sample 0, which maps
    // to row 2.
    page.list.selectedSampleStatusChanged();
    EXPECT_EQ (selectedRows (page.list), (std::vector<int> { 2 }));

    EXPECT_EQ (cellLabel (page.list, 0, x58064_ui::SampleListView::nameColumn)->getText(), "Hat Closed 01"); // sample 2

    // Clicking row 0 puts sample 2 into the status and makes it the current sample.
    pointer.click (rowPoint (0));
    pumpMessages();
    EXPECT_EQ (ui::SelectedSampleStatus::getInstance()->getSelectedSampleNumbers(), (std::vector<int> { 2 }));
    EXPECT_EQ (x58064_data::CurrentSampleData::getInstance()->getItemNumber(), 2);

    // Ctrl-dropped on row 5: sample 5 becomes a copy of sample 2.
    pointer.drag (rowPoint (0), rowPoint (5), ctrl);
    pointer.release (rowPoint (5), ctrl);
    pumpMessages (300); // the drag ends when its image has gone
    EXPECT_EQ (library().getSampleData (5).information.getName(), "Hat Closed 01");
    EXPECT_EQ (library().getSampleData (0).information.getName(), "Kick 01");

    // Row 2 (sample 0) moved to the gap above row 4: rows 0 to 3 then show samples 2, 1, 3, 0,
    // so sample 3 receives sample 0 and sample 0 receives sample 3.
    pointer.click (rowPoint (2));
    pointer.drag (rowPoint (2), rowPoint (4, nameX, 3));
    pointer.release (rowPoint (4, nameX, 3));
    pumpMessages();
    EXPECT_EQ (library().getSampleData (3).information.getName(), "Kick 01");
    EXPECT_EQ (library().getSampleData (0).information.getName(), "Hat Open 01");
    EXPECT_EQ (library().getSampleData (2).information.getName(), "Hat Closed 01");
    // The moved row stays selected at its new index, 3.
    EXPECT_EQ (selectedRows (page.list), (std::vector<int> { 3 }));

    // The status names items; the rows follow through the mapping.
    ui::SelectedSampleStatus::getInstance()->setSelectedSampleNumbers ({ 0 });
    pumpMessages();
    EXPECT_EQ (selectedRows (page.list), (std::vector<int> { 2 }));
}
} // namespace
