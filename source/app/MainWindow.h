#pragma once

#include "application/DataEditStatus.h"
#include "application/LastSavedFileStatus.h"
#include "data/Singleton.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/main/MainComponent.h"
#include "ui/main/MainWindowShell.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The application's main window: the header and the two pages under the menu bar, with the
// command shortcuts. Its title follows the library's file and edited flag; it opens where it was
// last (see ui::mainwindow::placeMainWindow) and stores where it is in the preferences when it
// goes. Its close button asks the application to quit. Message thread only.
class MainAppWindow final : public juce::DocumentWindow,
                            private application::DataEditStatusListener,
                            private application::LastSavedFileStatusListener
{
public:
    explicit MainAppWindow (ui::MainWindowShell& shell);
    ~MainAppWindow() override;

    MainComponent& getMainComponent() { return *static_cast<MainComponent*> (getContentComponent()); }

    // "<application> - <file name>" and the modified mark, from the saved-file and edit status.
    void updateTitle();

    // Places the window from the stored bounds; puts the bounds it remembers into the preferences.
    void restoreBounds();
    void saveBounds() const;

    juce::Rectangle<int> getRecordedBounds() const noexcept { return recorded; }

    void resized() override;
    void moved() override;
    void closeButtonPressed() override;

private:
    void dataEditStatusChanged (const bool&) override { updateTitle(); }
    void lastSavedFileChanged (const juce::String&) override { updateTitle(); }

    void recordBounds();

    x58064_ui::DefaultLookAndFeel lookAndFeel;
    juce::KeyListener* commandKeys = nullptr;
    juce::Rectangle<int> recorded;

    JUCE_DECLARE_NON_COPYABLE (MainAppWindow)
};

namespace x58064_ui
{
// The shell as the main window's content sees it: the command manager of the menu manager, and
// file drops done by the file-drop commands.
class ApplicationShell final : public ui::MainWindowShell
{
public:
    juce::ApplicationCommandManager& getCommandManager() override;
    juce::ApplicationCommandTarget* getCommandTarget() override;
    ButtonCommands getButtonCommands (ui::mainwindow::MainPage page) override;
    void performFileDrop (ui::mainwindow::FileDropAction action, const juce::StringArray& paths) override;
};

// Owns the main window: made at start-up, deleted at shut-down. The instrument's ports are opened
// with the window and closed before it goes. Message thread only.
class MainWindowManager final : public Singleton<MainWindowManager>,
                                public juce::DeletedAtShutdown
{
public:
    ~MainWindowManager() override;

    // Nothing when a window exists; else the window, then the ports are opened.
    void createMainWindow();

    // Nothing when no window exists; else the ports are closed and the window deleted.
    void deleteMainWindow();

    MainAppWindow* getMainWindow() const noexcept { return window.get(); }

private:
    friend class Singleton<MainWindowManager>;
    MainWindowManager() = default;

    ApplicationShell shell;
    DefaultLookAndFeel lookAndFeel;
    std::unique_ptr<MainAppWindow> window;
};

// The application's one tooltip window, for the main window's buttons. The framework's tooltip
// window looks at the pointer several times a second for as long as it exists, so it exists only
// while the pointer moves over the watched window and for a while after it comes to rest (long
// enough for a tip to appear and be read; then the tip goes, as tips do on other desktops): a
// program nobody touches does no work for it. Message thread only.
class TooltipWindowManager final : public Singleton<TooltipWindowManager>,
                                   public juce::DeletedAtShutdown,
                                   private juce::MouseListener,
                                   private juce::Timer
{
public:
    ~TooltipWindowManager() override;

    // Tooltips for `window` and everything in it, until stopWatching.
    void watch (juce::Component& window);
    void stopWatching (juce::Component& window);

    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }

    // The pointer has rested long enough: the tooltip window goes until it moves again.
    void pointerRested();

private:
    static constexpr int restMilliseconds = 10000;

    friend class Singleton<TooltipWindowManager>;
    TooltipWindowManager() = default;

    void mouseEnter (const juce::MouseEvent&) override { pointerMoved(); }
    void mouseMove (const juce::MouseEvent&) override { pointerMoved(); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { pointerMoved(); }
    void pointerMoved();
    void timerCallback() override { pointerRested(); }

    juce::Component::SafePointer<juce::Component> watched;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
};
} // namespace x58064_ui
