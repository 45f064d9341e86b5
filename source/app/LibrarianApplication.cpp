#include "app/LibrarianApplication.h"

LibrarianApplication::LibrarianApplication (x58064_application::StartupEnvironment startupEnvironment)
    : environment (std::move (startupEnvironment)), startupProcess (environment.midi)
{
}

void LibrarianApplication::initialise (const juce::String& commandLine)
{
    // A request to end from outside goes the way of the window's close button.
    quitSignals = std::make_unique<platform::QuitSignals> ([this] (int) {
        if (! juce::MessageManager::getInstance()->hasStopMessageBeenSent())
            systemRequestedQuit();
    });

    handOver = environment.instanceFolder == juce::File()
                   ? std::make_unique<x58064_application::InstanceHandOver>()
                   : std::make_unique<x58064_application::InstanceHandOver> (environment.instanceFolder);

    const auto handedOver = handOver->handOverOrListen (commandLine, [this] (const juce::String& otherCommandLine) {
        anotherInstanceStarted (otherCommandLine);
    });
    if (handedOver)
    {
        quit();
        return;
    }

    x58064_application::startApplication (commandLine, environment, startupProcess, lookAndFeel);
}

void LibrarianApplication::shutdown()
{
    handOver.reset();
    x58064_application::shutDownApplication();
}

void LibrarianApplication::anotherInstanceStarted (const juce::String& commandLine)
{
    x58064_application::processCommandLine (commandLine, startupProcess);
}
