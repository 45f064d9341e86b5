/*
 * Keeps received messages in arrival order under one mutex. count changes under the same lock with
 * each push, pop and clear, so size can read it without locking.
 */
#include "midi/MidiMessageQueue.h"

namespace midi
{
void MidiMessageQueue::push (const CQLXMidiMessage& message)
{
    const std::lock_guard<std::mutex> guard (lock);
    messages.push_back (message);
    ++count;
}

void MidiMessageQueue::push (CQLXMidiMessage&& message)
{
    const std::lock_guard<std::mutex> guard (lock);
    messages.push_back (std::move (message));
    ++count;
}

bool MidiMessageQueue::pop (CQLXMidiMessage& message)
{
    const std::lock_guard<std::mutex> guard (lock);
    if (messages.empty())
        return false;
    message = std::move (messages.front());
    messages.pop_front();
    --count;
    return true;
}

void MidiMessageQueue::clear()
{
    const std::lock_guard<std::mutex> guard (lock);
    messages.clear();
    count = 0;
}
} // namespace midi
