#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace x58064_menu
{
// What the command table holds for one command: its text (a string-table key, or a fixed English
// text where there is no key), a category word that no menu shows, and its default shortcut.
struct CommandDescription
{
    const char* textKey;   // nullptr: the command shows fixedText
    const char* fixedText; // only where textKey is nullptr
    const char* category;
    juce::juce_wchar key;  // the lower-case character of the shortcut, with the command modifier; 0: none
    bool withShift;        // the shortcut also needs the shift key
};

// The description of a command number 1 to 35; nullptr for any other number.
const CommandDescription* findCommandDescription (int commandId);

// The text of a command as menus show it. The texts are looked up once, the first time any text
// is asked for, and kept for the run. Empty for a number outside 1 to 35. Message thread only.
juce::String getCommandText (int commandId);

// The default shortcut of a command, if it has one.
std::optional<juce::KeyPress> getDefaultKeyPress (int commandId);

// Everything the enabling rules look at.
struct CommandState
{
    bool modalDialogOpen = false;
    int page = 0; // 0 the PATTERNS page, 1 the SAMPLES page
    int numSelectedPrograms = 0;
    int numSelectedSamples = 0;
    bool canUndo = false;
    bool canRedo = false;
    bool samplesFitInstrumentMemory = true; // by the whole blocks the samples take
};

// The state as it stands now: the modal-dialog state, the page, the two selections, the undo
// history and the current library. Message thread only.
CommandState readCommandState();

// Whether a command may run in the given state. Every command is disabled while a modal dialog
// is open; numbers outside 1 to 35 are otherwise enabled.
bool isCommandEnabled (int commandId, const CommandState& state);
} // namespace x58064_menu
