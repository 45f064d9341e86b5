#include "app/InstanceHandOver.h"

#include "application/CommandLine.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace x58064_application
{
InstanceHandOver::InstanceHandOver (const juce::File& folder)
    : channel (folder)
{
}

InstanceHandOver::~InstanceHandOver()
{
    *alive = false;
}

bool InstanceHandOver::handOverOrListen (const juce::String& commandLine, std::function<void (const juce::String&)> handle,
                                         const juce::File& workingFolder)
{
    // Received on the channel's thread, handled on the message thread while this object lives.
    auto receiver = [handle = std::move (handle), alive = alive] (const juce::String& message) {
        juce::MessageManager::callAsync ([handle, alive, message] {
            if (*alive)
                handle (message);
        });
    };

    switch (channel.listenOrFindRunning (std::move (receiver)))
    {
        case platform::InstanceChannel::Role::first:
            return false;

        case platform::InstanceChannel::Role::unavailable:
            std::cerr << "Cannot make sure that only one instance runs: no private folder at "
                      << channel.getFolder().getFullPathName() << std::endl;
            return false;

        case platform::InstanceChannel::Role::other:
            break;
    }

    const auto message = commandline::withAbsolutePaths (commandLine, workingFolder);
    if (platform::InstanceChannel::send (channel.getFolder(), message, handOverTimeoutMilliseconds)
        != platform::InstanceChannel::SendResult::delivered)
        std::cerr << "The program runs already but did not take this command line." << std::endl;
    return true;
}
} // namespace x58064_application
