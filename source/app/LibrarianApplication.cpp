#include "app/LibrarianApplication.h"

#include "platform/Display.h"
#include "ui/ModalDialogState.h"

#include <iostream>

LibrarianApplication::LibrarianApplication (x58064_application::StartupEnvironment startupEnvironment)
    : environment (std::move (startupEnvironment)), startupProcess (environment.midi)
{
}

int LibrarianApplication::run (int argc, const char** argv, juce::JUCEApplicationBase* (*create)())
{
    if (! platform::canOpenDisplay())
    {
        const auto name = platform::displayName();
        std::cerr << "No display could be opened: "
                  << (name.empty() ? std::string ("DISPLAY is not set") : "the display \"" + name + "\" does not answer") << "."
                  << std::endl;
        return 1;
    }

    juce::JUCEApplicationBase::createInstance = create;
    return juce::JUCEApplicationBase::main (argc, argv);
}

void LibrarianApplication::initialise (const juce::String&)
{
    // A request to end from outside closes what is open and then goes the way of the window's
    // close button.
    quitSignals = std::make_unique<platform::QuitSignals> ([this] (int) {
        if (! juce::MessageManager::getInstance()->hasStopMessageBeenSent())
            signalledQuit.begin();
    });

    // The arguments as the system gives them: the framework's one-text form cannot keep a double
    // quote in a file name.
    const auto arguments = getCommandLineParameterArray();

    handOver = environment.instanceFolder == juce::File()
                   ? std::make_unique<x58064_application::InstanceHandOver>()
                   : std::make_unique<x58064_application::InstanceHandOver> (environment.instanceFolder);

    // A later start's file waits while a dialog is open, and while the program is on its way out.
    handOverQueue = std::make_unique<x58064_application::HandOverQueue> (
        [this] (const juce::StringArray& otherArguments) { x58064_application::processCommandLine (otherArguments, startupProcess); },
        [this] {
            return ! ui::isAnyDialogOpen() && ! signalledQuit.isUnderWay() && ! juce::MessageManager::getInstance()->hasStopMessageBeenSent();
        });

    using Start = x58064_application::InstanceHandOver::Start;
    const auto start = handOver->handOverOrListen (arguments, [this] (const juce::StringArray& otherArguments) {
        handOverQueue->add (otherArguments);
    });
    if (start != Start::runsHere)
    {
        setApplicationReturnValue (start == Start::handedOver ? 0 : 1);
        quit();
        return;
    }

    x58064_application::startApplication (arguments, environment, startupProcess, lookAndFeel);
}

void LibrarianApplication::shutdown()
{
    handOver.reset();
    handOverQueue.reset();
    x58064_application::shutDownApplication();
}

void LibrarianApplication::anotherInstanceStarted (const juce::String& commandLine)
{
    x58064_application::processCommandLine (commandLine, startupProcess);
}
