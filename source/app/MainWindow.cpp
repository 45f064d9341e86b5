/*
 * Builds and tears down the main window and the singletons around it. MainAppWindow sets up its
 * look, menu bar, content and stored placement before it goes on the desktop. It keeps the last
 * bounds it saw in `recorded` through resized and moved, and writes them to the preferences from
 * its destructor. ApplicationShell sends the content's commands to the menu manager and turns
 * dropped paths into FileDropProcessor calls. MainWindowManager owns the window and opens the MIDI
 * ports after making it, and closes them before deleting it.
 */
#include "app/MainWindow.h"

#include "app/ApplicationMenuCommandId.h"
#include "app/ApplicationMenuManager.h"
#include "app/ApplicationStartup.h"
#include "app/FileDropProcessor.h"
#include "application/CQLXResource.h"
#include "application/PreferencesData.h"
#include "midi/MidiDeviceManager.h"
#include "ui/Pictures.h"
#include "ui/WindowPlacement.h"

namespace
{
namespace keys = x58064_preferences::keys;
}

// ---- MainAppWindow

MainAppWindow::MainAppWindow (ui::MainWindowShell& shell)
    : juce::DocumentWindow (JUCE_APPLICATION_NAME_STRING, juce::Colour (0xff111111),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false)
{
    // The look comes first so that the frame, menu bar and content made below draw with it; the
    // destructor clears it again before the member is destroyed.
    setLookAndFeel (&lookAndFeel);
    // The system's title bar from the start, so that the stored size is that of the window's
    // inside, as the framework reports it.
    setUsingNativeTitleBar (true);
    // The menu bar before the content, so that the window fits both.
    auto* menus = x58064_menu::ApplicationMenuManager::getInstance();
    // The menu manager is a singleton the window only points at; 20 is the bar's height in pixels.
    setMenuBar (menus, 20);
    // The window owns the content and, with the second argument true, sizes itself to it; this
    // gives restoreBounds the width and default height it reads, so the order must stay.
    setContentOwned (new MainComponent (shell), true);
    restoreBounds();

    // The key mappings belong to the menu manager's command manager; the window only adds them as
    // a listener and removes them in its destructor.
    commandKeys = menus->getCommandManager().getKeyMappings();
    addKeyListener (commandKeys);

    updateTitle();
    // Neither the border nor a corner resizer lets the user resize the window.
    setResizable (false, false);
    setIcon (ui::pictures::windowIcon());
    // On the desktop only once it is made: the framework makes a window on the desktop again when
    // its title bar or its resizing changes, and shows it each time, where the window then was.
    addToDesktop();
    setVisible (true);
    x58064_ui::TooltipWindowManager::getInstance()->watch (*this);

    application::DataEditStatus::getInstance()->addListener (this);
    application::LastSavedFileStatus::getInstance()->addListener (this);
}

// Bounds are saved first, while the window is still whole. The registrations are then undone with
// getInstanceWithoutCreating, so that shut-down never makes a singleton again only to unregister
// from it.
MainAppWindow::~MainAppWindow()
{
    saveBounds();

    if (auto* savedFile = application::LastSavedFileStatus::getInstanceWithoutCreating())
        savedFile->removeListener (this);
    if (auto* editStatus = application::DataEditStatus::getInstanceWithoutCreating())
        editStatus->removeListener (this);
    if (auto* tooltips = x58064_ui::TooltipWindowManager::getInstanceWithoutCreating())
        tooltips->stopWatching (*this);

    removeKeyListener (commandKeys);
    setMenuBar (nullptr);
    clearContentComponent();
    setLookAndFeel (nullptr);
}

void MainAppWindow::updateTitle()
{
    const auto* savedFile = application::LastSavedFileStatus::getInstance();
    setName (ui::mainwindow::composeTitle (CQLXResource::GetLocalizableString ("CommonApplicationName"),
                                           CQLXResource::GetLocalizableString ("CommonUntitledFileName"),
                                           CQLXResource::GetLocalizableString ("CommonWindowTitleModified"),
                                           savedFile->getFile(), application::DataEditStatus::getInstance()->isEdited()));
}

void MainAppWindow::restoreBounds()
{
    const auto& stored = *x58064_preferences::PreferencesData::getInstance();
    // -1 stands in for a missing position and is passed to placeMainWindow as it is; a missing
    // height falls back to the height the content gave.
    const juce::Point<int> position { stored.getIntValue (keys::MainWindowPositionX, -1),
                                      stored.getIntValue (keys::MainWindowPositionY, -1) };
    const auto height = stored.getIntValue (keys::MainWindowHeight, getHeight());

    // The width passed is the window's own; the MainWindowWidth that saveBounds writes is never
    // read here.
    const auto placement = ui::mainwindow::placeMainWindow (position, height, getWidth(), ui::connectedScreenAreas(), ui::mainScreenArea());
    // Minimum and maximum width are both storedWidth, so only the height can vary within the
    // limits.
    if (placement.limitsApply)
        setResizeLimits (ui::mainwindow::storedWidth, ui::mainwindow::minimumHeight, ui::mainwindow::storedWidth, ui::mainwindow::maximumHeight);
    ui::placeWindowFrame (*this, placement.bounds);
    // Recorded at once, so that saveBounds has the placed bounds even if the window never moves or
    // resizes.
    recordBounds();
}

void MainAppWindow::saveBounds() const
{
    // At shut-down the preferences may be gone already: they are not made again for this.
    auto* stored = x58064_preferences::PreferencesData::getInstanceWithoutCreating();
    if (stored == nullptr)
        return;

    // Position and size come from `recorded`, the last bounds seen while the window was up, not
    // from getBounds during teardown.
    const auto position = ui::storedPositionOf (*this, recorded);
    stored->setIntValue (keys::MainWindowPositionX, position.x);
    stored->setIntValue (keys::MainWindowPositionY, position.y);
    stored->setIntValue (keys::MainWindowWidth, recorded.getWidth());
    stored->setIntValue (keys::MainWindowHeight, recorded.getHeight());
}

void MainAppWindow::recordBounds()
{
    recorded = getBounds();
}

void MainAppWindow::resized()
{
    juce::DocumentWindow::resized();
    recordBounds();
}

void MainAppWindow::moved()
{
    juce::DocumentWindow::moved();
    recordBounds();
}

void MainAppWindow::closeButtonPressed()
{
    // The window is neither hidden nor deleted here; whatever happens next is up to requestQuit.
    x58064_application::requestQuit();
}

namespace x58064_ui
{
// ---- ApplicationShell

juce::ApplicationCommandManager& ApplicationShell::getCommandManager()
{
    return x58064_menu::ApplicationMenuManager::getInstance()->getCommandManager();
}

juce::ApplicationCommandTarget* ApplicationShell::getCommandTarget()
{
    return &x58064_menu::ApplicationMenuManager::getInstance()->getCommandTarget();
}

ui::MainWindowShell::ButtonCommands ApplicationShell::getButtonCommands (ui::mainwindow::MainPage page)
{
    // The patterns page gets the program transfer commands; every other page gets the sample ones.
    if (page == ui::mainwindow::MainPage::patterns)
        return { midiSendProgram, midiReceiveProgram };
    return { midiSendSample, midiReceiveSample };
}

void ApplicationShell::performFileDrop (ui::mainwindow::FileDropAction action, const juce::StringArray& paths)
{
    using Action = ui::mainwindow::FileDropAction;

    juce::Array<juce::File> files;
    for (const auto& path : paths)
        files.add (juce::File (path));
    // An empty drop ends here, so getFirst below always has a file.
    if (files.isEmpty())
        return;

    x58064_application::FileDropProcessor drops;
    switch (action)
    {
        // Library and preset drops use only the first file; any further paths are ignored.
        case Action::openLibrary: drops.dropLibraryFile (files.getFirst()); break;
        case Action::installPreset: drops.dropPresetFile (files.getFirst()); break;
        case Action::loadPrograms: drops.dropProgramFilesOnPrograms (files); break;
        case Action::loadSamples: drops.dropSampleFilesOnSamples (files); break;
        case Action::importWavs: drops.dropWavFilesOnSamples (files); break;
        case Action::none: break;
    }
}

// ---- MainWindowManager

MainWindowManager::~MainWindowManager()
{
    if (window != nullptr)
    {
        window->setLookAndFeel (nullptr);
        window.reset();
    }
}

void MainWindowManager::createMainWindow()
{
    if (window != nullptr)
        return;

    window = std::make_unique<MainAppWindow> (shell);
    // The window's constructor set its own look, so after construction this swaps in the manager's
    // look.
    if (&window->getLookAndFeel() != &lookAndFeel)
        window->setLookAndFeel (&lookAndFeel);
    // Ports are opened only once the window exists.
    midi::MidiDeviceManager::getInstance()->openPorts();
}

void MainWindowManager::deleteMainWindow()
{
    if (window == nullptr)
        return;

    // The device manager may already be gone at shut-down; the ports are closed before the window
    // goes.
    if (auto* devices = midi::MidiDeviceManager::getInstanceWithoutCreating())
        devices->closePorts();
    window.reset();
}

// ---- TooltipWindowManager

TooltipWindowManager::~TooltipWindowManager()
{
    // `watched` is a SafePointer, so a component deleted earlier reads as null here and is
    // skipped.
    if (watched != nullptr)
        stopWatching (*watched);
}

void TooltipWindowManager::watch (juce::Component& window)
{
    // Only one component is watched at a time; a new one replaces the old.
    if (watched != nullptr)
        stopWatching (*watched);
    watched = &window;
    // true also delivers the events of every child, so the buttons inside count as movement.
    window.addMouseListener (this, true);
}

void TooltipWindowManager::stopWatching (juce::Component& window)
{
    window.removeMouseListener (this);
    if (watched == &window)
        watched = nullptr;
    // Also drops the tooltip window and stops the timer, even when `window` was not the watched
    // one.
    pointerRested();
}

void TooltipWindowManager::pointerMoved()
{
    // Made lazily on the first movement after a rest.
    if (tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<juce::TooltipWindow>();
    // startTimer restarts the countdown, so the tooltip window lives until the pointer has been
    // still for restMilliseconds (10000 ms).
    startTimer (restMilliseconds);
}

void TooltipWindowManager::pointerRested()
{
    stopTimer();
    tooltipWindow.reset();
}
} // namespace x58064_ui
