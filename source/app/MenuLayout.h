#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace x58064_menu
{
// The items of the menu bar's four menus, as command numbers from top to bottom.
inline constexpr int menuSeparator = 0;

enum MenuIndex : int
{
    fileMenu = 0,
    editMenu = 1,
    midiMenu = 2,
    optionMenu = 3,
    numMenus = 4,
};

// The items of one menu, menuSeparator standing for a separator line. The developer mode adds Load
// Sample, Save Sample and Save Preset to the File menu, the debug mode the debug window to the
// Option menu. Empty for an index outside 0 to 3.
std::vector<int> getMenuItems (int menuIndex, bool developerMode, bool debugMode);

// The names of the four menus in the user-interface language, looked up on every call.
juce::StringArray getMenuBarNames();
} // namespace x58064_menu
