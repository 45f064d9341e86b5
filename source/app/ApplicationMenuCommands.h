#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace x58064_menu
{
// The one command target of the application: it lists the 35 commands, describes each with its
// text, category, shortcut and whether its enabling rule allows it now, and performs them. Menus,
// shortcuts, the pages' buttons and the start-up all reach it through the command manager of
// ApplicationMenuManager. Message thread only.
class ApplicationMenuCommands final : public juce::ApplicationCommandTarget
{
public:
    // The application object, when there is one.
    juce::ApplicationCommandTarget* getNextCommandTarget() override;

    // 1 to 35 in ascending order.
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;

    void getCommandInfo (juce::CommandID commandId, juce::ApplicationCommandInfo& info) override;

    // Does nothing and returns true while a modal dialog is open. Otherwise the command's handler
    // runs; the result is false where the handler could not do its work (nothing to undo, a
    // refused quit, an edit command with no clipboard data...) and for numbers outside 1 to 35.
    bool perform (const InvocationInfo& invocation) override;

    // New: after the discard question, an empty library that counts as saved, no file and no
    // undo history. Not undoable.
    static bool newLibrary();

    // Quit: under the quit rule (x58064_application::mayQuit), the application quits. True when
    // it does.
    static bool quit();
};
} // namespace x58064_menu
