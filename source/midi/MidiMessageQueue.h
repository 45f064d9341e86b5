#pragma once

#include "midi/CQLXMidiMessage.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace midi
{
// Carries received messages from the receive thread (which pushes) to one consumer thread (which
// pops). The count may be read without the lock, because only the consumer removes messages.
class MidiMessageQueue
{
public:
    virtual ~MidiMessageQueue() = default;

    // Appends a copy, or the message itself.
    void push (const CQLXMidiMessage& message);
    void push (CQLXMidiMessage&& message);

    // Moves the oldest message into `message` and removes it; false (and `message` untouched)
    // when the queue is empty.
    bool pop (CQLXMidiMessage& message);

    void clear();

    int size() const noexcept { return count.load(); }

private:
    std::mutex lock;
    std::deque<CQLXMidiMessage> messages;
    std::atomic<int> count { 0 };
};
} // namespace midi
