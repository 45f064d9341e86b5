#pragma once

#include "platform/InstanceChannel.h"

#include <functional>
#include <memory>

namespace x58064_application
{
/** One running instance per user: a second start hands its arguments to the running instance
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

    /** Stops listening; arguments that arrived but were not yet handled are dropped. */
    ~InstanceHandOver();

    enum class Start
    {
        runsHere,      ///< this instance is the running one from now on
        handedOver,    ///< another instance runs and took the arguments: this start ends
        handOverFailed ///< another instance runs but did not take them: this start ends, unsuccessfully
    };

    /** When another instance runs: sends it what it uses of this start's arguments (those up to
        the first file of a known kind, paths made absolute against the working folder); a failure
        is explained on the standard error. Otherwise this instance is the running one: the
        arguments of every later start go to `handle` on the message thread. */
    Start handOverOrListen (const juce::StringArray& arguments, std::function<void (const juce::StringArray&)> handle,
                            const juce::File& workingFolder = juce::File::getCurrentWorkingDirectory());

    /** How long a second start waits for the running instance to listen. */
    static constexpr int handOverTimeoutMilliseconds = 5000;

private:
    platform::InstanceChannel channel;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
} // namespace x58064_application
