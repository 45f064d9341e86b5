/*
 * Decides at start whether this process is the running instance: either the channel listens here,
 * or the arguments are sent to the instance already listening. Received arguments cross from the
 * channel's thread to the message thread through callAsync. A shared flag, which the destructor
 * clears, guards that crossing. HandOverQueue keeps the arguments in arrival order and hands each
 * to its handler only when the mayHandleNow predicate agrees, polling with a timer while any wait.
 */
#include "app/InstanceHandOver.h"

#include "application/CommandLine.h"
#include "file/FileNames.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace x58064_application
{
namespace
{
bool isOfAKnownKind (const juce::File& file)
{
    // The predicate that cuts the handed-over arguments at the first file whose name gives a
    // library file kind.
    return x58064_file::getLibraryFileKind (file.getFullPathName()) != x58064_file::LibraryFileKind::none;
}

const char* whyNotTaken (platform::InstanceChannel::SendResult result)
{
    return result == platform::InstanceChannel::SendResult::refused
               ? "it refused them (too long, or not valid UTF-8)"
               : "it did not answer in time";
}
} // namespace

InstanceHandOver::InstanceHandOver (const juce::File& folder)
    : channel (folder)
{
}

// Clearing the shared flag makes callbacks still queued on the message thread drop their
// arguments, since each one holds its own copy of the pointer.
InstanceHandOver::~InstanceHandOver()
{
    *alive = false;
}

InstanceHandOver::Start InstanceHandOver::handOverOrListen (const juce::StringArray& arguments,
                                                            std::function<void (const juce::StringArray&)> handle,
                                                            const juce::File& workingFolder)
{
    // Received on the channel's thread, handled on the message thread while this object lives.
    auto receiver = [handle = std::move (handle), alive = alive] (const juce::StringArray& received) {
        // alive is copied as a shared pointer, so the posted callback can still read the flag
        // after this object is gone.
        juce::MessageManager::callAsync ([handle, alive, received] {
            if (*alive)
                handle (received);
        });
    };

    switch (channel.listenOrFindRunning (std::move (receiver)))
    {
        case platform::InstanceChannel::Role::first:
            return Start::runsHere;

        // Without a private folder this start goes on as the running instance, so one instance per
        // user is not kept then.
        case platform::InstanceChannel::Role::unavailable:
            std::cerr << "Cannot make sure that only one instance runs: no private folder at "
                      << channel.getFolder().getFullPathName() << std::endl;
            return Start::runsHere;

        case platform::InstanceChannel::Role::other:
            break;
    }

    const auto handedOver = commandline::argumentsForHandOver (arguments, workingFolder, isOfAKnownKind);
    const auto result = platform::InstanceChannel::send (channel.getFolder(), handedOver, handOverTimeoutMilliseconds);
    // Any other result, refused or not answered in time, ends this start with handOverFailed.
    if (result == platform::InstanceChannel::SendResult::delivered)
        return Start::handedOver;

    std::cerr << "The program runs already, but could not be handed this start's arguments: " << whyNotTaken (result)
              << "." << std::endl;
    return Start::handOverFailed;
}

HandOverQueue::HandOverQueue (Handle handleArguments, MayHandleNow mayHandle)
    : handle (std::move (handleArguments)), mayHandleNow (std::move (mayHandle))
{
}

HandOverQueue::~HandOverQueue()
{
    stopTimer();
}

void HandOverQueue::add (const juce::StringArray& arguments)
{
    // Appending before handling keeps arrival order even when handleWhatMay runs the arguments at
    // once.
    waiting.push_back (arguments);
    handleWhatMay();
}

void HandOverQueue::handleWhatMay()
{
    // Not again from inside a handling: its questions run loops of their own, in which this is
    // called too.
    if (handling)
        return;

    while (! waiting.empty() && mayHandleNow())
    {
        // Copied before pop_front so the arguments outlive their removal from the deque.
        const auto arguments = waiting.front();
        waiting.pop_front();
        // The setter puts handling back to false when the handle returns or throws.
        const juce::ScopedValueSetter<bool> busy (handling, true);
        handle (arguments);
    }

    // The timer runs only while something waits: it is started at most once and stopped when the
    // queue empties.
    if (waiting.empty())
        stopTimer();
    else if (! isTimerRunning())
        startTimer (lookIntervalMs);
}
} // namespace x58064_application
