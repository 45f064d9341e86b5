#pragma once

#include "file/FactoryPresetArchive.h"
#include "midi/MidiDeviceManager.h"
#include "platform/midi/MidiEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The application's start-up and shut-down, in the order the application object runs them. Apart
// from the application object so that tests run every step without starting an application.
// Message thread only.
namespace x58064_application
{
// What the program brings along, and where it meets the machine. The program passes the factory
// presets and leaves the rest; a build that runs against an emulated instrument passes its own
// MIDI environment and instance folder.
struct StartupEnvironment
{
    x58064_file::FactoryPresetArchive factoryPresets; // installed when the preset folder lists none
    platform::midi::MidiEnvironment* midi = nullptr;  // null: the system's (ALSA)
    juce::File instanceFolder;                        // of the single-instance hand-over; empty: the user's
};

// Waits for the first instrument search and then receives the library from the instrument once
// (command 21), unless a file from a command line came first or "AutoReceive" is false. After
// every later search it only opens the ports. Listens to the device manager from its construction
// to its destruction.
class ApplicationStartupProcess final : public midi::MidiDeviceManagerListener,
                                        private juce::AsyncUpdater
{
public:
    // The localised texts are loaded first, on this thread, before any other thread starts; then
    // the device manager is made (its MIDI receive thread starts), on `midiEnvironment` when one
    // is given.
    explicit ApplicationStartupProcess (platform::midi::MidiEnvironment* midiEnvironment = nullptr);
    ~ApplicationStartupProcess() override;

    // A library, pattern or sample file came from a command line: nothing is received.
    void setFileOpened() noexcept { fileOpened = true; }
    bool isFileOpened() const noexcept { return fileOpened; }
    bool isStartupDone() const noexcept { return startupDone; }

    // The last step of the start-up: the preset window when "ShowPresetWindow" is absent or true;
    // then the instrument search, or in manual port mode the after-search step right away.
    void startAfterLaunch();

    void deviceScanFinished() override { triggerAsyncUpdate(); }

    // What follows a search (and, in manual mode, the start-up): the ports are opened; the first
    // time only, the library is received. Runs from the asynchronous update; tests call it.
    void afterSearch();

private:
    void handleAsyncUpdate() override { afterSearch(); }

    bool fileOpened = false;
    bool startupDone = false;
};

// The system before any window: preference defaults, the singletons in order, the instrument's
// identity, fonts, MIDI and list settings, the factory presets when the preset folder lists none
// and no preset file there holds them, the framework's words in Japanese, the undo limits, an
// empty library and the preset library.
void setUpApplication (const x58064_file::FactoryPresetArchive& factoryPresets);

// The whole start-up after the single-instance check: the interface language and typeface,
// setUpApplication, the removal of the drag folders earlier runs left more than a day ago, the
// shell's connections (the progress dialog, the preset window of the Option menu), the main
// window with the ports, the command line, the application's look-and-feel as the default, and
// startAfterLaunch.
void startApplication (const juce::StringArray& arguments, const StartupEnvironment& environment, ApplicationStartupProcess& process,
                       juce::LookAndFeel& applicationLookAndFeel);

// The arguments of the start or of a second start, or a command line as one text: opens the file
// they name.
void processCommandLine (const juce::StringArray& arguments, ApplicationStartupProcess& process);
void processCommandLine (const juce::String& commandLine, ApplicationStartupProcess& process);

// The quit rule: the main window comes to the front; the application quits only when a quit may
// go on (see mayQuit).
void requestQuit();

// Before the windows and singletons go: the background sender stops and its thread is joined,
// the ports are closed and the main window deleted (it stores its bounds), the shell's
// connections are undone and the default look-and-feel reset. A communication thread runs only
// inside its progress dialog, which waits for it before it closes, and a quit is refused while
// one runs.
void shutDownApplication();
} // namespace x58064_application
