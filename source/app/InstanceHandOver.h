#pragma once

#include "platform/InstanceChannel.h"

#include <functional>
#include <memory>

namespace x58064_application
{
/** One running instance per user: a second start hands its command line to the running instance
    and ends. Held by the application object for its whole run.

    The framework's own single-instance lock cannot carry a command line on this system, so the
    application allows more than one instance to the framework and calls handOverOrListen first
    thing in initialise. Message thread only. */
class InstanceHandOver
{
public:
    /** The folder name under the user's runtime folder. */
    static constexpr const char* channelName = "pindo-sample-librarian";

    explicit InstanceHandOver (const juce::File& folder = platform::InstanceChannel::getDefaultFolder (channelName));

    /** Stops listening; command lines that arrived but were not yet handled are dropped. */
    ~InstanceHandOver();

    /** When another instance runs: sends it this start's command line, with every path made
        absolute against the working folder, and returns true: this start must end (a message on
        the standard error says so when the running instance did not take it). Otherwise this
        instance is the running one from now on: every command line handed over later goes to
        `handle` on the message thread, and the result is false. */
    bool handOverOrListen (const juce::String& commandLine, std::function<void (const juce::String&)> handle,
                           const juce::File& workingFolder = juce::File::getCurrentWorkingDirectory());

    /** How long a second start waits for the running instance to listen and answer. */
    static constexpr int handOverTimeoutMilliseconds = 5000;

private:
    platform::InstanceChannel channel;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
} // namespace x58064_application
