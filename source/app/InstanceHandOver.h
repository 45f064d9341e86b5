#pragma once

#include "platform/InstanceChannel.h"

#include <juce_events/juce_events.h>

#include <deque>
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

/** The arguments of later starts, handled one after another in the order they arrived, each only
    once `mayHandleNow` agrees (no dialog is open, the program is not on its way out): arguments
    that arrive while a dialog is open, or while an earlier start's file asks its questions, wait
    until the last dialog has closed, and none is dropped. Message thread only. */
class HandOverQueue final : private juce::Timer
{
public:
    using Handle = std::function<void (const juce::StringArray&)>;
    using MayHandleNow = std::function<bool()>;

    HandOverQueue (Handle handle, MayHandleNow mayHandleNow);
    ~HandOverQueue() override;

    /** Handled at once when nothing waits and nothing is in the way, else later. */
    void add (const juce::StringArray& arguments);

    size_t getNumWaiting() const noexcept { return waiting.size(); }

    /** How often the queue looks again while something waits. */
    static constexpr int lookIntervalMs = 50;

private:
    void timerCallback() override { handleWhatMay(); }
    void handleWhatMay();

    const Handle handle;
    const MayHandleNow mayHandleNow;
    std::deque<juce::StringArray> waiting;
    bool handling = false; // one start's arguments are being handled: their dialogs may be open or not yet
};
} // namespace x58064_application
