#pragma once

#include "midi/CQLXMidi.h"
#include "midi/MidiCommunicationResult.h"
#include "midi/MidiMessageQueue.h"
#include "midi/SysExMessages.h"
#include "platform/midi/Clock.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>

namespace midi
{
class MidiDeviceManager;
}

namespace x58064_midi
{
// Where a task talks to the instrument: the port it listens to and sends through, the clock of its
// time-outs and pauses, and the instrument's family code, which every reply must carry.
struct MidiConnection
{
    CQLXMidi& port;
    platform::Clock& clock;
    int familyCode = instrument::familyCode;

    // The device manager's port, clock and family code.
    static MidiConnection of (midi::MidiDeviceManager& manager);
};

// One kind of request-and-reply exchange with the instrument. A task listens to the port for its
// whole life and keeps every complete exclusive message it hears in a queue of its own; an
// exchange empties the queue, sends one message and waits for a reply of the kinds it expects.
//
// Threads: construction, exchanges and destruction on one thread (the process's); the port calls
// the task's inbox on its receive thread. The inbox is a member, not a base, so that it leaves
// the port before any part of the task is torn down.
class MidiCommunicationTask
{
public:
    explicit MidiCommunicationTask (const MidiConnection& connection);
    virtual ~MidiCommunicationTask();

    MidiCommunicationTask (const MidiCommunicationTask&) = delete;
    MidiCommunicationTask& operator= (const MidiCommunicationTask&) = delete;

    // The instrument's channel (0 to 15), which the device inquiry finds; 0 until it is set.
    int getChannel() const noexcept { return channel; }
    void setChannel (int newChannel) noexcept { channel = newChannel & 0x0F; }

    // Takes messages from the queue until one of the expected kinds arrives, and returns it; the
    // others are dropped, and so is a numbered dump (program, sample header or sample data) whose
    // number is not `expectedNumber` (when that is 0 or more). The time-out starts again whenever
    // a part of an unfinished exclusive message arrives, so a long reply is never cut off while it
    // is still coming; whole messages of other kinds do not prolong it. No reply in time: the
    // empty analysis (kind 1).
    AnalyzedInformation waitForReply (std::initializer_list<int> expectedKinds, std::uint32_t timeoutMs,
                                      std::size_t expectedDataCount = 0, int expectedNumber = -1);

protected:
    // One exchange: empties the queue, sends the message, waits for the reply as above and
    // returns its result: 0 for a reply of an expected kind, 3 for none, 9 for a broken dump,
    // `refusalResult` for a refusal, 8 for memory full. The reply is left in `reply`. With a family
    // code that cannot travel in a message nothing is sent and the result is 4.
    int exchange (const Bytes& message, std::initializer_list<int> expectedKinds, std::uint32_t timeoutMs,
                  int refusalResult, AnalyzedInformation& reply, std::size_t expectedDataCount = 0, int expectedNumber = -1);

    SysExGenerator makeGenerator() const { return SysExGenerator (channel, familyCode); }
    int getFamilyCode() const noexcept { return familyCode; }
    platform::Clock& getClock() const noexcept { return clock; }

private:
    // What the port's receive thread hands over: every complete exclusive message, and a count of
    // the parts of exclusive messages not yet complete, which tells that a long one is still arriving.
    struct Inbox final : CQLXMidiListener
    {
        void OnSysEx (CQLXMidi* source, const CQLXMidiMessage& message) override;
        void OnSysExData (CQLXMidi* source, int count, const std::uint8_t* bytes) override;

        midi::MidiMessageQueue queue;
        juce::WaitableEvent somethingArrived;
        std::atomic<std::uint32_t> partsArrived { 0 };
    };

    CQLXMidi& port;
    platform::Clock& clock;
    const int familyCode;
    int channel = 0;
    Inbox inbox;
};
} // namespace x58064_midi
