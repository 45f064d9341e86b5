#pragma once

#include <algorithm>
#include <vector>

// An ordered list of observers that the holder does not own. A pointer added twice is called
// twice. The walk tolerates observers that add or remove observers (themselves included) from
// inside a callback: it works on the list as it stood when the walk began and skips entries
// removed meanwhile.
template <typename T>
class ListenerHolder
{
public:
    virtual ~ListenerHolder() = default;

    void addListener (T* listener) { listeners.push_back (listener); }

    void removeListener (T* listener)
    {
        auto found = std::find (listeners.begin(), listeners.end(), listener);
        if (found != listeners.end())
            listeners.erase (found);
    }

    int getNumListeners() const noexcept { return static_cast<int> (listeners.size()); }

    template <typename Callback>
    void callListeners (Callback&& callback)
    {
        const auto snapshot = listeners;
        std::vector<T*> alreadyCalled;
        alreadyCalled.reserve (snapshot.size());

        for (auto* listener : snapshot)
        {
            // Still registered as often as it has been called so far plus this call?
            const auto registered = std::count (listeners.begin(), listeners.end(), listener);
            const auto called = std::count (alreadyCalled.begin(), alreadyCalled.end(), listener);
            if (registered <= called)
                continue;

            alreadyCalled.push_back (listener);
            callback (*listener);
        }
    }

private:
    std::vector<T*> listeners;
};
