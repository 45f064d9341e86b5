#pragma once

#include "ui/main/MainWindowLogic.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
// What the main window's content asks of the application shell above it: the commands its Send and
// Receive buttons trigger, the target commands from inside the window go to, and the work of a
// file drop the content has accepted. The shell hands one in; it outlives the content.
class MainWindowShell
{
public:
    virtual ~MainWindowShell() = default;

    virtual juce::ApplicationCommandManager& getCommandManager() = 0;

    // Where commands looked up from inside the window go.
    virtual juce::ApplicationCommandTarget* getCommandTarget() = 0;

    struct ButtonCommands
    {
        juce::CommandID send;
        juce::CommandID receive;
    };
    virtual ButtonCommands getButtonCommands (mainwindow::MainPage page) = 0;

    // Performs a drop (never `none`) with the dropped paths in the order the framework gave them.
    virtual void performFileDrop (mainwindow::FileDropAction action, const juce::StringArray& paths) = 0;
};

// A command target inside the main window that handles no command itself: every command looked up
// from it goes on to the shell's target.
class ShellCommandForwarder : public juce::ApplicationCommandTarget
{
public:
    explicit ShellCommandForwarder (MainWindowShell& shellToUse) : forwardTo (shellToUse) {}

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return forwardTo.getCommandTarget(); }
    void getAllCommands (juce::Array<juce::CommandID>&) override {}
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override {}
    bool perform (const InvocationInfo&) override { return false; }

private:
    MainWindowShell& forwardTo;
};
} // namespace ui
