#pragma once

#include "data/Singleton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The empty content of the debug window: 600 x 400 pixels of white.
class DebugMainComponent final : public juce::Component
{
public:
    DebugMainComponent();
    void paint (juce::Graphics&) override;
};

namespace x58064_debug
{
// The window the debug mode offers in the Option menu, titled "Debug Window". Its close button
// asks the manager to delete it.
class DebugWindow final : public juce::DocumentWindow
{
public:
    DebugWindow();
    void closeButtonPressed() override;
};

// Owns the debug window while it is open. Message thread only.
class DebugWindowManager final : public Singleton<DebugWindowManager>,
                                 public juce::DeletedAtShutdown,
                                 private juce::AsyncUpdater
{
public:
    ~DebugWindowManager() override;

    // Opens the window when none is open; an open window stays as it is.
    void openWindow();

    // Deletes the window later, on the message thread, so that the close button's own handler
    // has finished first.
    void closeWindow();

    DebugWindow* getWindow() const noexcept { return window.get(); }

private:
    friend class Singleton<DebugWindowManager>;
    DebugWindowManager() = default;

    void handleAsyncUpdate() override;

    std::unique_ptr<DebugWindow> window;
};
} // namespace x58064_debug
