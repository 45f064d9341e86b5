#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace platform
{
// Time as the MIDI code sees it: pauses, waits with a time-out and a millisecond counter. The
// system clock is the real one; tests hand in a clock of their own, so that a 1,500 ms time-out
// passes in a few milliseconds and a pause can be used to act at a chosen moment.
class Clock
{
public:
    virtual ~Clock() = default;

    // Pauses the calling thread.
    virtual void sleep (int milliseconds) = 0;

    // Waits until the event is signalled or the time has passed; true when it was signalled.
    virtual bool wait (juce::WaitableEvent& event, int milliseconds) = 0;

    // A counter that advances by one every millisecond and wraps around at 2^32.
    virtual std::uint32_t getMillisecondCounter() = 0;

    // The real clock, shared by everything that is not given another one.
    static Clock& getSystemClock();
};
} // namespace platform
