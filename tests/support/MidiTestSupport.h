#pragma once

#include "midi/CQLXMidi.h"
#include "midi/MidiMessageQueue.h"
#include "platform/midi/Clock.h"
#include "platform/midi/VirtualMidiBus.h"
#include "support/Bytes.h"
#include "support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace miditest
{
using testsupport::Bytes;

// A clock whose time moves only when someone pauses: a pause advances it at once, and a wait
// with a time-out lasts a few real milliseconds at most. A hook sees every pause, so a test can
// act at the moment the code under test pauses.
class TestClock final : public platform::Clock
{
public:
    std::function<void (int)> onSleep;
    int longestRealWaitMs = 20;

    void sleep (int milliseconds) override
    {
        now += static_cast<std::uint32_t> (milliseconds);
        {
            const std::lock_guard<std::mutex> guard (lock);
            pauses.push_back (milliseconds);
        }
        if (onSleep)
            onSleep (milliseconds);
    }

    bool wait (juce::WaitableEvent& event, int milliseconds) override
    {
        now += static_cast<std::uint32_t> (milliseconds);
        return event.wait (std::min (milliseconds, longestRealWaitMs));
    }

    std::uint32_t getMillisecondCounter() override { return now; }

    std::vector<int> getPauses()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return pauses;
    }

    std::atomic<std::uint32_t> now { 1000 };

private:
    std::mutex lock;
    std::vector<int> pauses;
};

// Keeps what a port layer reports, for the test thread to look at.
class RecordingListener : public CQLXMidiListener
{
public:
    void OnShortMessage (CQLXMidi*, const CQLXMidiMessage& message) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        shortMessages.emplace_back (message.GetData(), message.GetData() + message.GetLength());
    }

    void OnSysEx (CQLXMidi*, const CQLXMidiMessage& message) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        exclusiveMessages.emplace_back (message.GetData(), message.GetData() + message.GetLength());
    }

    void OnSysExData (CQLXMidi*, int count, const std::uint8_t*) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        exclusiveDataBytes += count;
    }

    void OnSendComplete (CQLXMidi*, std::uint32_t length) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        sentLengths.push_back (length);
    }

    std::vector<Bytes> getShortMessages() { const std::lock_guard<std::mutex> guard (lock); return shortMessages; }
    std::vector<Bytes> getExclusiveMessages() { const std::lock_guard<std::mutex> guard (lock); return exclusiveMessages; }
    std::vector<std::uint32_t> getSentLengths() { const std::lock_guard<std::mutex> guard (lock); return sentLengths; }
    long long getExclusiveDataBytes() { const std::lock_guard<std::mutex> guard (lock); return exclusiveDataBytes; }

private:
    std::mutex lock;
    std::vector<Bytes> shortMessages, exclusiveMessages;
    std::vector<std::uint32_t> sentLengths;
    long long exclusiveDataBytes = 0;
};

using testsupport::waitUntil;

// An exclusive message of `size` bytes: F0, data bytes counting up, F7.
inline Bytes makeExclusive (std::size_t size, std::uint8_t first = 0)
{
    Bytes bytes (size);
    bytes.front() = 0xF0;
    for (std::size_t i = 1; i + 1 < size; ++i)
        bytes[i] = static_cast<std::uint8_t> ((first + i) & 0x7F);
    bytes.back() = 0xF7;
    return bytes;
}

// `count` bytes of a fixed pseudo-random sequence.
inline Bytes randomBytes (std::size_t count, unsigned seed)
{
    std::mt19937 random (seed);
    Bytes bytes (count);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t> (random());
    return bytes;
}
} // namespace miditest
