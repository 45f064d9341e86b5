#pragma once

#include "midi/CQLXMidi.h"
#include "midi/MidiCommunicationResult.h"
#include "midi/MidiMessageQueue.h"
#include "midi/ReplySync.h"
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
// Where a task talks to the instrument: the port it sends through, the clock of its time-outs and
// pauses, the connection's ReplySync, through which it hears the port and knows whether a reply
// is still owed, and the instrument's family code, which every reply must carry.
struct MidiConnection
{
    CQLXMidi& port;
    platform::Clock& clock;
    ReplySync& replies;
    int familyCode = instrument::familyCode;

    // The device manager's port, clock, ReplySync and family code.
    static MidiConnection of (midi::MidiDeviceManager& manager);
};

// One kind of request-and-reply exchange with the instrument. An exchange empties the task's
// queue, sends one message and waits for a reply of the kinds it expects; from just before the
// send until the wait ends the task keeps every complete exclusive message it hears in its queue,
// and at no other time. When the connection is out of step (an earlier wait ended without its
// reply), a barrier goes first and the message goes out only once the barrier's own answer has
// arrived, so the reply an exchange takes is always the answer to its own message (see ReplySync;
// the device inquiry is the one exchange without a barrier, see exchangeInquiry).
//
// Threads: construction, exchanges and destruction on one thread (the process's); the ReplySync
// calls the task's inbox on the port's receive thread. The inbox is a member, not a base, so
// that it leaves the ReplySync before any part of the task is torn down.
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

protected:
    // Listens from now on and takes messages until one of the expected kinds arrives, and returns
    // it; the others are dropped, and so is a numbered dump (program, sample header or sample
    // data) whose number is not `expectedNumber` (when that is 0 or more). The time-out starts
    // again whenever a part of an unfinished exclusive message of the instrument's maker arrives,
    // so a long reply is never cut off while it is still coming; whole messages and other
    // devices' messages do not prolong it. No reply in time: the empty analysis (kind 1).
    // It leaves the ReplySync as it is (a reply taken or missed is not noted): exchanges use it
    // through sendAndWait, and only tests call it on its own.
    AnalyzedInformation waitForReply (std::initializer_list<int> expectedKinds, std::uint32_t timeoutMs,
                                      std::size_t expectedDataCount = 0, int expectedNumber = -1);

    // One exchange: brings the connection back in step when it is not (a barrier that is not
    // answered in time ends the exchange with 3 before its message goes out), empties the queue,
    // sends the message, waits for the reply as above and returns its result: 0 for a reply of an
    // expected kind, 3 for none, 9 for a broken dump, `refusalResult` for a refusal, 8 for memory
    // full. The reply is left in `reply`. With a family code that cannot travel in a message
    // nothing is sent and the result is 4.
    int exchange (const Bytes& message, std::initializer_list<int> expectedKinds, std::uint32_t timeoutMs,
                  int refusalResult, AnalyzedInformation& reply, std::size_t expectedDataCount = 0, int expectedNumber = -1);

    // The device inquiry's exchange, as above but without a barrier first: the inquiry finds the
    // channel that barriers go out on, and an instrument set to another channel since it was last
    // found would answer no barrier, so nothing could ever reach it again. Only an identity reply
    // answers the inquiry, and no other message has one, so no late reply to another request can
    // be taken for it (a late reply to an earlier inquiry tells the same identity). Its reply does
    // not bring the connection back in step: only a barrier's proves that nothing is owed.
    int exchangeInquiry (const Bytes& message, std::uint32_t timeoutMs, AnalyzedInformation& reply);

    // The channel the device inquiry found, which the connection's barriers use from now on.
    void setInstrumentChannel (int newChannel) noexcept;

    SysExGenerator makeGenerator() const { return SysExGenerator (channel, familyCode); }
    int getFamilyCode() const noexcept { return familyCode; }
    platform::Clock& getClock() const noexcept { return clock; }

private:
    // What the port hands over while the task listens: every complete exclusive message, and a
    // count of the parts of the maker's exclusive messages not yet complete, which tells that a
    // long reply is still arriving.
    struct Inbox final : ReplySync::Subscriber
    {
        void messageArrived (const CQLXMidiMessage& message) override;
        void replyPartArrived() override;

        std::atomic<bool> listening { false };
        midi::MidiMessageQueue queue;
        juce::WaitableEvent somethingArrived;
        std::atomic<std::uint32_t> partsArrived { 0 };
    };

    // Sends the message and waits for a reply as waitForReply does.
    AnalyzedInformation sendAndWait (const Bytes& message, std::initializer_list<int> expectedKinds, std::uint32_t timeoutMs,
                                     std::size_t expectedDataCount, int expectedNumber);
    AnalyzedInformation awaitReply (std::initializer_list<int> expectedKinds, std::uint32_t timeoutMs,
                                    std::size_t expectedDataCount, int expectedNumber);
    // Sends a barrier and waits for its own answer, dropping every other reply; true once it came.
    bool bringInStep();
    void startListening();
    void stopListening();

    CQLXMidi& port;
    platform::Clock& clock;
    ReplySync& replies;
    const int familyCode;
    int channel = 0;
    Inbox inbox;
};
} // namespace x58064_midi
