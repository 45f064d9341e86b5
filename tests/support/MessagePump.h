#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace testsupport
{
// Delivers every message posted so far on this thread (asynchronous updates among them), and what
// those post in turn a few rounds deep, however long a loaded machine takes for it; then goes on
// delivering until `milliseconds` have passed. The framework's own loop stops at its time limit
// even when messages are still waiting, which a busy machine reaches after a single message.
inline void pumpMessages (int milliseconds = 20)
{
    auto* messages = juce::MessageManager::getInstance();
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    constexpr int rounds = 4;
    for (int round = 0; round < rounds; ++round)
    {
        // Messages are delivered in the order they were posted: once this one is, so are they.
        auto reached = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([reached] { *reached = true; });
        while (! *reached)
            if (! messages->runDispatchLoopUntil (1))
                return; // the loop was told to quit
    }

    const auto left = end - juce::Time::getMillisecondCounterHiRes();
    if (left > 0)
        messages->runDispatchLoopUntil ((int) left);
}

// The common condition wait: delivers messages until the condition holds, or fails after a
// minute, a limit far beyond what any condition takes, so that a loaded machine (or a sanitizer
// build) never fails it.
inline bool waitUntil (const std::function<bool()>& condition, int limitMs = 60000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (limitMs);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        pumpMessages (2);
    }
    return true;
}
} // namespace testsupport
