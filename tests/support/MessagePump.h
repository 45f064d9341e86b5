#pragma once

#include <juce_events/juce_events.h>

namespace testsupport
{
// Delivers every message posted so far (asynchronous updates among them) on this thread.
inline void pumpMessages (int milliseconds = 20)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace testsupport
