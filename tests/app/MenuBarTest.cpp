/*
 * Checks the application menu bar from outside: which items each menu shows under the developer
 * and debug modes, their texts and enabled state, the notices that refresh command states, and the
 * key shortcuts. The helpers set the DebugModeModel modes before building a menu from the menu
 * manager and walk it with a MenuItemIterator. StatusNotices counts the command manager's
 * list-changed notices, and its take pumps messages first and then resets the count to zero, so
 * each change is measured on its own.
 */
#include "app/CommandTestSupport.h"
#include "app/MenuLayout.h"
#include "application/DebugModeModel.h"
#include "data/actions/LibraryActions.h"

#include <gtest/gtest.h>

namespace
{
using testsupport::CommandFixture;

class MenuBar : public CommandFixture
{
protected:
    // The menu's items as command numbers, 0 for a separator.
    static std::vector<int> itemsOf (int menuIndex, bool developer, bool debug)
    {
        auto& modes = *x58064_application::DebugModeModel::getInstance();
        // The modes are set before the menu is built, because the expected items differ by mode.
        modes.setDeveloperMode (developer);
        modes.setDebugMode (debug);

        std::vector<int> items;
        const auto menu = menuManager().getMenuForIndex (menuIndex, {});
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.push_back (it.getItem().isSeparator ? 0 : it.getItem().itemID);
        return items;
    }

    // The items of the menu, as the user sees them: text and whether enabled.
    static std::vector<std::pair<juce::String, bool>> shownItemsOf (int menuIndex)
    {
        std::vector<std::pair<juce::String, bool>> items;
        const auto menu = menuManager().getMenuForIndex (menuIndex, {});
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                items.emplace_back (it.getItem().text, it.getItem().isEnabled);
        return items;
    }
};

TEST_F (MenuBar, FourMenusWithTheirItemsAndSeparatorsFollowTheDeveloperAndDebugModes)
{
    EXPECT_EQ (menuManager().getMenuBarNames(), juce::StringArray ({ "File", "Edit", "Send/Recv.", "Option" }));

    using Items = std::vector<int>;
    const struct
    {
        int menu;
        bool developer, debug;
        Items items;
    } cases[] = {
        { 0, false, false, Items { 1, 2, 3, 4, 0, 5, 6, 0, 9, 10, 0, 11, 0, 14 } },
        { 0, true, false, Items { 1, 2, 3, 4, 0, 5, 6, 0, 7, 8, 9, 10, 0, 11, 0, 13, 0, 14 } },
        { 0, false, true, Items { 1, 2, 3, 4, 0, 5, 6, 0, 9, 10, 0, 11, 0, 14 } },
        { 1, true, true, Items { 15, 16, 0, 17, 18, 19, 20 } },
        { 2, true, true, Items { 21, 22, 0, 23, 24, 25, 26, 0, 27, 28, 29, 30 } },
        { 3, false, false, Items { 32, 0, 31, 0, 33, 0, 34 } },
        { 3, true, false, Items { 32, 0, 31, 0, 33, 0, 34 } },
        { 3, false, true, Items { 32, 0, 31, 0, 33, 0, 34, 0, 35 } },
        { 4, true, true, Items {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (itemsOf (c.menu, c.developer, c.debug), c.items)
            << "menu " << c.menu << ", developer " << c.developer << ", debug " << c.debug;
}

TEST_F (MenuBar, ItemsShowTheCommandsTextsAndGreyWhatTheRulesDisable)
{
    // On the samples page with samples 3 and 5 selected, the selected sample items are enabled and
    // the selected pattern items greyed; with an empty history, Undo and Redo are greyed.
    showPage (1);
    selectSamples ({ 3, 5 });

    using Shown = std::vector<std::pair<juce::String, bool>>;
    EXPECT_EQ (shownItemsOf (1), (Shown { { "Undo", false }, { "Redo", false }, { "Cut", false },
                                          { "Copy", false }, { "Paste", false }, { "Clear", true } }));
    EXPECT_EQ (shownItemsOf (2), (Shown { { "Receive Library", true }, { "Send Library", true },
                                          { "Receive All Patterns", true }, { "Send All Patterns", true },
                                          { "Receive Selected Patterns", false }, { "Send Selected Patterns", false },
                                          { "Receive All Samples", true }, { "Send All Samples", true },
                                          { "Receive Selected Samples", true }, { "Send Selected Samples", true } }));

    ui::ModalDialogState::getInstance()->setModal (true);
    // An open modal dialog greys every item in all four menus.
    for (int menu = 0; menu < 4; ++menu)
        for (const auto& [text, enabled] : shownItemsOf (menu))
            EXPECT_FALSE (enabled) << text;
}

// Counts the command manager's notices that the commands' states changed.
struct StatusNotices final : juce::ApplicationCommandManagerListener
{
    // Registers in the constructor and unregisters in the destructor, so the manager never keeps a
    // listener that has been destroyed.
    StatusNotices (juce::ApplicationCommandManager& manager) : commands (manager) { commands.addListener (this); }
    ~StatusNotices() override { commands.removeListener (this); }
    void applicationCommandInvoked (const juce::ApplicationCommandTarget::InvocationInfo&) override {}
    void applicationCommandListChanged() override { ++count; }

    int take()
    {
        testsupport::pumpMessages();
        // Returns the count and resets it to zero, so the next take sees only new notices.
        return std::exchange (count, 0);
    }

    juce::ApplicationCommandManager& commands;
    int count = 0;
};

TEST_F (MenuBar, CommandStatesAreRefreshedOnEveryChangeTheRulesLookAt)
{
    StatusNotices notices (commandManager());
    // Discards the notices left over from setting up.
    notices.take();

    const std::pair<const char*, std::function<void()>> changes[] = {
        { "page", [] { showPage (1); } },
        { "program selection", [] { selectPrograms ({ 1, 2 }); } },
        { "sample selection", [] { selectSamples ({ 7 }); } },
        { "modal dialog", [] { ui::ModalDialogState::getInstance()->setModal (true); } },
        { "undo history", [] { undoManager().performTransaction ("Edit", std::make_unique<x58064_action::InitializeSampleDataAction> (7)); } },
    };

    for (const auto& [name, change] : changes)
    {
        change();
        // One change may send several notices, so only at least one is required.
        EXPECT_GE (notices.take(), 1) << name;
    }

    // Nothing else makes the menus refresh.
    data::ProgramDataChangeBroadcaster::getInstance()->notifyChange();
    EXPECT_EQ (notices.take(), 0);
}

TEST_F (MenuBar, ShortcutsInvokeTheirCommandsThroughTheKeyMappings)
{
    library().getProgramData (4).setName ("Before");
    // Clear sets program 4 to "Init" through the undo manager, which leaves one transaction to
    // undo.
    undoManager().performTransaction ("Clear", std::make_unique<x58064_action::InitializeProgramDataAction> (4));
    ASSERT_EQ (library().getProgramData (4).information.name, "Init");

    auto& mappings = *commandManager().getKeyMappings();
    const juce::KeyPress ctrlZ ('z', juce::ModifierKeys::commandModifier, 0);
    const juce::KeyPress ctrlShiftZ ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);

    // Ctrl+Z undoes the clear and brings back "Before"; Ctrl+Shift+Z redoes it.
    EXPECT_TRUE (mappings.keyPressed (ctrlZ, nullptr));
    EXPECT_EQ (library().getProgramData (4).information.name, "Before");
    EXPECT_TRUE (mappings.keyPressed (ctrlShiftZ, nullptr));
    EXPECT_EQ (library().getProgramData (4).information.name, "Init");

    // While a dialog is open the key does nothing.
    ui::ModalDialogState::getInstance()->setModal (true);
    // The result of keyPressed is not checked here; the name must stay "Init".
    mappings.keyPressed (ctrlZ, nullptr);
    EXPECT_EQ (library().getProgramData (4).information.name, "Init");
}
} // namespace
