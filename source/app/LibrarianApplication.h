#pragma once

#include "app/ApplicationStartup.h"
#include "app/InstanceHandOver.h"
#include "app/SignalledQuit.h"
#include "platform/QuitSignals.h"
#include "ui/DefaultLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The application: starts everything in order (see x58064_application::startApplication), keeps
// one instance per user (a later start's file opens once no dialog is open), asks before it quits,
// ends when a signal asks it to (SIGTERM, SIGHUP, SIGINT: the open dialogs close first, then the
// question about unsaved changes) and shuts down cleanly. The program makes it with
// the factory presets it carries; a build against an emulated instrument makes it with its own
// MIDI environment. Message thread only.
class LibrarianApplication : public juce::JUCEApplication
{
public:
    explicit LibrarianApplication (x58064_application::StartupEnvironment environment);

    // Runs the application that `create` makes, as the framework's main function does, when the
    // display answers. Without one it says so in one line on the standard error and returns 1,
    // before the framework, any window, thread or MIDI port starts (the framework would go on
    // without a screen and crash at the first window). Such a start hands nothing over to a
    // running instance either: it ends the same way whatever else runs.
    static int run (int argc, const char** argv, juce::JUCEApplicationBase* (*create)());

    const juce::String getApplicationName() override { return JUCE_APPLICATION_NAME_STRING; }
    const juce::String getApplicationVersion() override { return JUCE_APPLICATION_VERSION_STRING; }

    // The framework's own single-instance lock cannot hand a command line over on this system:
    // the hand-over channel keeps one instance per user instead (see initialise).
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override { x58064_application::requestQuit(); }

    // From a signal that asks the program to end until the quit goes the usual way (see
    // SignalledQuit).
    bool isEndingOnASignal() const noexcept { return signalledQuit.isUnderWay(); }

private:
    const x58064_application::StartupEnvironment environment;
    x58064_application::ApplicationStartupProcess startupProcess;
    x58064_ui::DefaultLookAndFeel lookAndFeel;
    std::unique_ptr<x58064_application::HandOverQueue> handOverQueue;
    std::unique_ptr<x58064_application::InstanceHandOver> handOver;
    x58064_application::SignalledQuit signalledQuit;
    std::unique_ptr<platform::QuitSignals> quitSignals; // until the application object goes
};
