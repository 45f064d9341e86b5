#pragma once

#include "data/ListenerHolder.h"
#include "data/Singleton.h"

#include <juce_events/juce_events.h>

namespace data
{
// The shape of every process-wide broadcaster and status object: a singleton that is deleted at
// shut-down, holds its observers and tells them about a change later, on the message thread.
// Several triggers before the message thread gets to the notice give one pass over the
// observers, in the order they registered.
template <typename Derived, typename Observer>
class AsyncBroadcaster : public Singleton<Derived>,
                         public ListenerHolder<Observer>,
                         public juce::DeletedAtShutdown,
                         private juce::AsyncUpdater
{
public:
    ~AsyncBroadcaster() override { cancelPendingUpdate(); }

protected:
    AsyncBroadcaster() = default;

    // Schedules one notice for every observer.
    void triggerNotice() { triggerAsyncUpdate(); }

    // Calls one observer's callback with the current state.
    virtual void deliverNotice (Observer& observer) = 0;

private:
    void handleAsyncUpdate() override
    {
        this->callListeners ([this] (Observer& observer) { deliverNotice (observer); });
    }
};
} // namespace data

namespace data
{
// A broadcaster whose observers have one callback without arguments.
template <typename Derived, typename Observer, void (Observer::*callback)()>
class NoticeBroadcaster : public AsyncBroadcaster<Derived, Observer>
{
public:
    // Announces a change; the observers hear of it later, on the message thread.
    void notifyChange() { this->triggerNotice(); }

private:
    void deliverNotice (Observer& observer) override { (observer.*callback)(); }
};
} // namespace data
