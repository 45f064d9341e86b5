/*
 * Checks the behaviour that callers of Singleton and ListenerHolder rely on, using only their
 * public calls. Counter's instance is shared by the whole test process, so each Singleton test
 * either resets it or deletes it before it ends. Observer counts its calls and can run a hook
 * during a notification. The hook lets the ListenerHolder tests add or remove listeners while a
 * walk is under way.
 */
#include "data/ListenerHolder.h"
#include "data/Singleton.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The value field tells a fresh instance (0) apart from the one a test set to 7 before a reset.
struct Counter : Singleton<Counter>
{
    int value = 0;
};

TEST (Singleton, CreatesOnFirstUseAndResetsForTests)
{
    // An earlier test in the same process may have left an instance behind, so this test starts by
    // resetting.
    Counter::resetInstanceForTesting();
    EXPECT_EQ (Counter::getInstanceWithoutCreating(), nullptr);

    auto* first = Counter::getInstance();
    first->value = 7;
    EXPECT_EQ (Counter::getInstance(), first);
    EXPECT_EQ (Counter::getInstanceWithoutCreating(), first);

    Counter::resetInstanceForTesting();
    EXPECT_EQ (Counter::getInstanceWithoutCreating(), nullptr);
    // The reset dropped the instance that held 7, so getInstance builds a new one whose value
    // starts at 0.
    EXPECT_EQ (Counter::getInstance()->value, 0);
    // Leaves no instance behind, so the next test starts from an empty pointer.
    Counter::resetInstanceForTesting();
}

TEST (Singleton, DeletingTheInstanceClearsThePointer)
{
    // Deleting through the returned pointer must also clear the stored pointer. Otherwise
    // getInstanceWithoutCreating would hand back freed memory.
    delete Counter::getInstance();
    EXPECT_EQ (Counter::getInstanceWithoutCreating(), nullptr);
}

// Counts each notification and then runs the optional hook, so a test can change the holder from
// inside a walk.
struct Observer
{
    std::function<void()> onCall;
    int calls = 0;
    void changed()
    {
        ++calls;
        if (onCall)
            onCall();
    }
};

void notify (ListenerHolder<Observer>& holder)
{
    holder.callListeners ([] (Observer& o) { o.changed(); });
}

TEST (ListenerHolder, CallsInRegistrationOrderAndTwiceWhenAddedTwice)
{
    ListenerHolder<Observer> holder;
    Observer a, b;
    std::vector<Observer*> order;
    a.onCall = [&] { order.push_back (&a); };
    b.onCall = [&] { order.push_back (&b); };
    // b is registered twice and the holder keeps both entries, so one walk calls b, then a, then b
    // again.
    holder.addListener (&b);
    holder.addListener (&a);
    holder.addListener (&b);
    notify (holder);
    EXPECT_EQ (order, (std::vector<Observer*> { &b, &a, &b }));

    holder.removeListener (&b); // removes the first entry only
    // The first removal took b's earlier entry, and this one takes its remaining entry, leaving
    // only a.
    holder.removeListener (&b);
    holder.removeListener (&b); // nothing left: does nothing
    order.clear();
    notify (holder);
    EXPECT_EQ (order, (std::vector<Observer*> { &a }));
}

TEST (ListenerHolder, WalkSurvivesRemovalDuringTheCall)
{
    ListenerHolder<Observer> holder;
    Observer self, other, last;
    // self removes itself during its own call, and other removes last before last's turn comes.
    // After one walk, only other is still registered.
    self.onCall = [&] { holder.removeListener (&self); };
    other.onCall = [&] { holder.removeListener (&last); };
    holder.addListener (&self);
    holder.addListener (&other);
    holder.addListener (&last);

    notify (holder);
    EXPECT_EQ (self.calls, 1);
    EXPECT_EQ (other.calls, 1);
    EXPECT_EQ (last.calls, 0); // removed before its turn
    EXPECT_EQ (holder.getNumListeners(), 1);

    // Only other remains. Its hook asks to remove last again, which is already gone, so nothing
    // changes.
    notify (holder);
    EXPECT_EQ (self.calls, 1);
    EXPECT_EQ (other.calls, 2);
}

TEST (ListenerHolder, ObserverAddedDuringTheWalkWaitsForTheNextOne)
{
    ListenerHolder<Observer> holder;
    Observer adder, added;
    // Adds the second observer only on the first call. The walk that added it must not reach it,
    // so it is first called on the next walk.
    adder.onCall = [&] { if (adder.calls == 1) holder.addListener (&added); };
    holder.addListener (&adder);
    notify (holder);
    EXPECT_EQ (added.calls, 0);
    notify (holder);
    EXPECT_EQ (added.calls, 1);
}
} // namespace
