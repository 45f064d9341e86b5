/*
 * Backs the clock interface with the framework's sleep, event wait and millisecond counter.
 */
#include "platform/midi/Clock.h"

namespace platform
{
namespace
{
class SystemClock final : public Clock
{
public:
    void sleep (int milliseconds) override { juce::Thread::sleep (milliseconds); }

    bool wait (juce::WaitableEvent& event, int milliseconds) override { return event.wait (milliseconds); }

    std::uint32_t getMillisecondCounter() override { return juce::Time::getMillisecondCounter(); }
};
} // namespace

Clock& Clock::getSystemClock()
{
    // A function-local static, built on the first call and shared by every caller.
    static SystemClock clock;
    return clock;
}
} // namespace platform
