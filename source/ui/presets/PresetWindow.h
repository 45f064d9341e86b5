#pragma once

#include "data/Singleton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace x58064_ui
{
// The second top-level window: the preset library as a tree (PresetListComponent). It remembers
// where it is and what size it has, and stores that in the preferences when it goes.
class PresetWindow final : public juce::DocumentWindow
{
public:
    PresetWindow();
    ~PresetWindow() override;

    void resized() override;
    void moved() override;
    void closeButtonPressed() override;

    // Opens where the preferences say (see ui::placeStoredWindow), at least 100 x 100.
    void restoreBounds();

    // Puts the remembered bounds into the preferences (in memory), when they exist.
    void saveBounds() const;

private:
    void rememberBounds();

    juce::Rectangle<int> remembered;

    JUCE_DECLARE_NON_COPYABLE (PresetWindow)
};

// Owns the preset window while it is open. Message thread only.
class PresetWindowManager final : public Singleton<PresetWindowManager>,
                                  private juce::AsyncUpdater,
                                  public juce::DeletedAtShutdown
{
public:
    // Deletes an open window without changing "ShowPresetWindow": a window open at quit opens
    // again at the next start.
    ~PresetWindowManager() override;

    // Opens the window when it is not open, and stores "ShowPresetWindow" true.
    void openWindow();

    bool isWindowOpen() const noexcept { return window != nullptr; }
    PresetWindow* getWindow() const noexcept { return window.get(); }

    // Closes the window soon (never from inside its own button handler) and stores
    // "ShowPresetWindow" false.
    void requestClose() { triggerAsyncUpdate(); }

private:
    friend class Singleton<PresetWindowManager>;
    PresetWindowManager() = default;

    void handleAsyncUpdate() override;

    std::unique_ptr<PresetWindow> window;
};
} // namespace x58064_ui
