/*
 * Checks the application's command table: 35 commands with ids 1 to 35, each with its text,
 * category and shortcut; the isCommandEnabled rules for page, selection counts, undo history,
 * memory fit and an open modal dialog; and the command target reading the live state of the page,
 * selections and undo manager. The shortcut helper turns the table's text into the key press that
 * must be mapped, and CommandFixture supplies the managers, library and selection helpers the
 * tests drive.
 */
#include "app/ApplicationMenuCommandId.h"
#include "app/CommandTable.h"
#include "app/CommandTestSupport.h"
#include "data/actions/LibraryActions.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using testsupport::CommandFixture;
using x58064_menu::CommandState;

// An empty subclass that gives the tests the suite name CommandTable.
class CommandTable : public CommandFixture
{
};

// "Ctrl+Shift+S" as a key press; none for an empty text.
std::optional<juce::KeyPress> shortcut (const juce::String& text)
{
    if (text.isEmpty())
        return std::nullopt;
    // The key is the text after the last "+", lowercased: "Ctrl+Shift+S" gives "s", "Ctrl+," gives
    // ",".
    const auto key = text.fromLastOccurrenceOf ("+", false, false).toLowerCase();
    // Every shortcut in the table starts with Ctrl, mapped to JUCE's command modifier, which is
    // Cmd on macOS and Ctrl elsewhere.
    int modifiers = juce::ModifierKeys::commandModifier;
    if (text.contains ("Shift+"))
        modifiers |= juce::ModifierKeys::shiftModifier;
    // Only the first character is used, so each shortcut must be a single-character key.
    return juce::KeyPress (static_cast<int> (key[0]), juce::ModifierKeys (modifiers), 0);
}

TEST_F (CommandTable, EveryCommandIsRegisteredWithItsTextCategoryAndShortcut)
{
    const struct
    {
        int id;
        const char* text;
        const char* category;
        const char* shortcut;
    } table[] = {
        { 1, "New", "File", "Ctrl+N" },
        { 2, "Open...", "File", "Ctrl+O" },
        { 3, "Save", "File", "Ctrl+S" },
        { 4, "Save As...", "File", "Ctrl+Shift+S" },
        { 5, "Load Pattern...", "File", "" },
        { 6, "Save Pattern...", "File", "" },
        { 7, "Load Sample...", "File", "" },
        { 8, "Save Sample...", "File", "" },
        { 9, "Import Sample...", "File", "" },
        { 10, "Export Sample...", "File", "" },
        { 11, "Load Preset...", "File", "" },
        { 12, "Import Tone Drafter File", "File", "" },
        { 13, "Save Preset...", "File", "" },
        { 14, "Quit", "File", "Ctrl+Q" },
        { 15, "Undo", "Edit", "Ctrl+Z" },
        { 16, "Redo", "Edit", "Ctrl+Shift+Z" },
        { 17, "Cut", "Edit", "Ctrl+X" },
        { 18, "Copy", "Edit", "Ctrl+C" },
        { 19, "Paste", "Edit", "Ctrl+V" },
        { 20, "Clear", "Edit", "Ctrl+K" },
        { 21, "Receive Library", "MIDI", "Ctrl+L" },
        { 22, "Send Library", "MIDI", "Ctrl+T" },
        { 23, "Receive All Patterns", "MIDI", "" },
        { 24, "Send All Patterns", "MIDI", "" },
        { 25, "Receive Selected Patterns", "MIDI", "" },
        { 26, "Send Selected Patterns", "MIDI", "" },
        { 27, "Receive All Samples", "MIDI", "" },
        { 28, "Send All Samples", "MIDI", "" },
        { 29, "Receive Selected Samples", "MIDI", "" },
        { 30, "Send Selected Samples", "MIDI", "" },
        { 31, "Preferences...", "Option", "Ctrl+," },
        { 32, "Open Preset Window...", "Option", "Ctrl+P" },
        { 33, "About...", "Option", "" },
        { 34, "uninstall all presets and quit", "Option", "" },
        { 35, "Open Debug Window", "Option", "" },
    };

    auto& commands = commandManager();
    // The manager and the target must both report exactly 35 commands, and the target must list
    // them in id order 1 to 35.
    EXPECT_EQ (commands.getNumCommands(), 35);

    juce::Array<juce::CommandID> all;
    menuManager().getCommandTarget().getAllCommands (all);
    ASSERT_EQ (all.size(), 35);
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ (all[i], i + 1);

    for (const auto& row : table)
    {
        const auto* info = commands.getCommandForID (row.id);
        ASSERT_NE (info, nullptr) << row.id;
        EXPECT_EQ (info->shortName, row.text) << row.id;
        EXPECT_EQ (info->description, "") << row.id;
        EXPECT_EQ (info->categoryName, row.category) << row.id;

        // A command with a shortcut must have exactly that one key press, and looking the key up
        // must lead back to the same command.
        const auto keys = commands.getKeyMappings()->getKeyPressesAssignedToCommand (row.id);
        if (const auto expected = shortcut (row.shortcut))
        {
            ASSERT_EQ (keys.size(), 1) << row.id;
            EXPECT_EQ (keys[0], *expected) << row.id << " " << keys[0].getTextDescription();
            EXPECT_EQ (commands.getKeyMappings()->findCommandForKeyPress (*expected), row.id) << row.id;
        }
        else
        {
            EXPECT_TRUE (keys.isEmpty()) << row.id;
        }
    }
}

TEST_F (CommandTable, EnablingRulesFollowThePageTheSelectionsTheHistoryAndTheMemory)
{
    // Builds a state with only the page and the two selection counts set; every other flag keeps
    // its default.
    const auto onPage = [] (int page, int programs, int samples) {
        CommandState state;
        state.page = page;
        state.numSelectedPrograms = programs;
        state.numSelectedSamples = samples;
        return state;
    };

    const struct
    {
        const char* name;
        CommandState state;
        std::set<int> disabled; // every other command is enabled
    } cases[] = {
        { "PATTERNS page, one program and one sample", onPage (0, 1, 1), { 8, 9, 10, 15, 16, 29, 30 } },
        { "PATTERNS page, two programs", onPage (0, 2, 1), { 8, 9, 10, 15, 16, 17, 18, 19, 29, 30 } },
        { "PATTERNS page, no program", onPage (0, 0, 1), { 8, 9, 10, 15, 16, 17, 18, 19, 20, 25, 26, 29, 30 } },
        // The Part's case: on the SAMPLES page with two samples selected.
        { "SAMPLES page, two samples", onPage (1, 1, 2), { 5, 6, 8, 15, 16, 17, 18, 19, 25, 26 } },
        { "SAMPLES page, one sample", onPage (1, 3, 1), { 5, 6, 15, 16, 25, 26 } },
        { "SAMPLES page, no sample", onPage (1, 1, 0), { 5, 6, 8, 15, 16, 17, 18, 19, 20, 25, 26, 29, 30 } },
        { "another page", onPage (2, 1, 1), { 5, 6, 8, 9, 10, 15, 16, 17, 18, 19, 20, 25, 26, 29, 30 } },
    };

    // Ids 0 and 36 lie outside the table yet belong to no disabled set, so they are expected
    // enabled here; Undo and Redo are disabled in every row because the default state has nothing
    // to undo or redo.
    for (const auto& c : cases)
        for (int id = 0; id <= 36; ++id)
            EXPECT_EQ (x58064_menu::isCommandEnabled (id, c.state), c.disabled.count (id) == 0) << c.name << ", command " << id;

    auto state = onPage (0, 1, 1);
    state.canUndo = true;
    EXPECT_TRUE (x58064_menu::isCommandEnabled (15, state));
    EXPECT_FALSE (x58064_menu::isCommandEnabled (16, state));
    state.canRedo = true;
    EXPECT_TRUE (x58064_menu::isCommandEnabled (16, state));

    // When the samples do not fit the instrument's memory, only 22 (Send Library) and 28 (Send All
    // Samples) change; every other command keeps its result.
    auto full = state;
    full.samplesFitInstrumentMemory = false;
    for (int id = 1; id <= 35; ++id)
        EXPECT_EQ (x58064_menu::isCommandEnabled (id, full), id != 22 && id != 28 && x58064_menu::isCommandEnabled (id, state)) << id;

    // An open modal dialog disables every id, even those outside 1 to 35.
    state.modalDialogOpen = true;
    for (int id = -1; id <= 36; ++id)
        EXPECT_FALSE (x58064_menu::isCommandEnabled (id, state)) << id;
}

// One sample of 3,979,305 frames takes all 1,944 blocks of the instrument's memory.
constexpr uint32_t wholeMemoryFrames = 3979305;

TEST_F (CommandTable, SendingIsEnabledUpToTheLastWholeBlockOfTheInstrumentsMemory)
{
    const struct
    {
        const char* name;
        std::vector<uint32_t> lengths;
        bool enabled;
    } cases[] = {
        { "empty library", {}, true },
        { "usage exactly 1.0", { wholeMemoryFrames }, true },
        { "one block more", { wholeMemoryFrames, 1 }, false },
        // 3 x 648 blocks fit exactly, although their usage in single precision is above 1.0.
        { "three thirds", { 1324401, 1324401, 1324401 }, true },
    };

    for (const auto& c : cases)
    {
        library().initialize();
        for (size_t i = 0; i < c.lengths.size(); ++i)
            library().getSampleData (static_cast<int> (i)).information.setLength (c.lengths[i]);

        // The two send commands follow whether the samples fit, while the receive commands 21 and
        // 27 stay enabled in every case.
        for (const int id : { 22, 28 })
            EXPECT_EQ (isEnabled (id), c.enabled) << c.name << ", command " << id;
        EXPECT_TRUE (isEnabled (21)) << c.name;
        EXPECT_TRUE (isEnabled (27)) << c.name;
    }
}

TEST_F (CommandTable, TheTargetReadsTheApplicationsStateWhenItDescribesACommand)
{
    // On the samples page with two samples selected the target matches the "SAMPLES page, two
    // samples" row of the table.
    showPage (1);
    selectSamples ({ 4, 9 });
    selectPrograms ({ 2 });
    EXPECT_FALSE (isEnabled (8));
    EXPECT_TRUE (isEnabled (20));
    EXPECT_TRUE (isEnabled (29));
    EXPECT_FALSE (isEnabled (25));
    EXPECT_FALSE (isEnabled (15));

    // The selections stay when the page changes, so with one program selected Cut and Send
    // Selected Patterns become enabled and the sample-only 29 is disabled.
    showPage (0);
    EXPECT_TRUE (isEnabled (17));
    EXPECT_TRUE (isEnabled (25));
    EXPECT_FALSE (isEnabled (29));

    // One transaction makes Undo enabled; undoing it moves that step to Redo.
    undoManager().performTransaction ("Edit", std::make_unique<x58064_action::InitializeProgramDataAction> (2));
    EXPECT_TRUE (isEnabled (15));
    EXPECT_FALSE (isEnabled (16));
    undoManager().undo();
    EXPECT_FALSE (isEnabled (15));
    EXPECT_TRUE (isEnabled (16));

    // Setting the modal flag directly disables all 35 commands through the target.
    ui::ModalDialogState::getInstance()->setModal (true);
    for (int id = 1; id <= 35; ++id)
        EXPECT_FALSE (isEnabled (id)) << id;
}
} // namespace
