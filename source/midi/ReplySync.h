#pragma once

#include "midi/CQLXMidi.h"

#include <atomic>
#include <bitset>
#include <cstdint>
#include <mutex>
#include <vector>

namespace x58064_midi
{
// Whether every reply the instrument owes has arrived, and the port's messages for the tasks.
//
// The instrument takes its messages one after another and answers each with at most one reply, in
// the order the messages reached it; its replies carry no request number. So a reply can be
// paired with its request only while nothing else is owed: the connection is *in step* when every
// message sent has had its reply, or can no longer have one. In step, a task sends its message,
// and whatever reply of the instrument arrives next is the answer to that message.
//
// A wait that ends without a reply leaves the connection out of step: the reply may still come,
// as late as it likes. Before the next message goes out, the task sends a barrier (see
// MidiCommunicationTask): a sample header request for a sample number of the barrier's own,
// whose answer, a header dump, carries that number back. Every message before the barrier was
// answered before it (or never will be), so once the barrier's own header dump has arrived, with
// every earlier reply dropped, the connection is in step again. The barrier's number is one that no
// header request sent since the connection was last in step asked for (an earlier barrier or a
// sample header receive), so no reply still owed can carry it. A barrier that is not answered in
// time leaves the connection out of step, and the next one gets another number. Only after 200
// header requests in a row have gone unanswered (each after a time-out of its own, ten minutes
// at the least) is every slot's number taken; the barriers then go on with the next number in
// turn, so that an instrument that answers again is found in step again. The device inquiry
// alone goes out without a barrier, since it finds the channel the barriers are sent on; its
// answer, an identity reply, is one no other message has, and an answered inquiry leaves the
// connection in step or out of step as it found it (MidiCommunicationTask::exchangeInquiry).
//
// All of this rests on one rule, which a change must never break: while the connection is out of
// step, only barriers and device inquiries go out. Any other message sent then could be answered
// by a reply still owed to an earlier one, of the same kind and indistinguishable from its own
// answer. MidiCommunicationTask keeps the rule: its port's one Send is in sendAndWait, which
// exchange reaches only once the connection is in step again or for the barrier itself, and
// exchangeInquiry only for the inquiry; nothing else sends through the connection's port.
//
// Threads: the port calls this object on its receive thread; tasks subscribe, send and
// unsubscribe on their own threads, one exchange at a time for the whole connection (the
// transfer lock). One lock guards the subscribers; the port's listener lock may be held when it
// is taken, never the other way round. A subscriber is never called after unsubscribe returned.
class ReplySync final : private CQLXMidiListener
{
public:
    class Subscriber
    {
    public:
        virtual ~Subscriber() = default;

        // A whole exclusive message.
        virtual void messageArrived (const CQLXMidiMessage& message) = 0;

        // A part of an exclusive message of the instrument's maker that is still arriving.
        virtual void replyPartArrived() = 0;
    };

    // Listens to the port from now on; in step, since nothing was sent yet.
    explicit ReplySync (CQLXMidi& port);
    ~ReplySync() override;

    // Listens again after the port's listeners were cleared.
    void listenAgain();

    void subscribe (Subscriber& subscriber);
    void unsubscribe (Subscriber& subscriber);

    // Runs `change` while no message is being handed to the subscribers: a subscriber that starts
    // listening in it hears no part of a message whose handing out had begun before.
    template <typename Change>
    void betweenMessages (Change&& change)
    {
        const std::lock_guard<std::mutex> guard (lock);
        change();
    }

    bool isInStep();

    // A message goes out to the instrument now.
    void messageSent (const std::uint8_t* bytes, std::size_t count);

    // In step, an exchange took its reply: every message sent has been answered.
    void replyTaken();

    // A wait ended without a reply: it may still come.
    void replyMissed();

    // The barrier's own answer arrived: nothing sent before it can be answered any more.
    void barrierAnswered() { replyTaken(); }

    // A sample number for the next barrier, 0 to 199, that no reply still owed can carry (see
    // above for when every number is owed).
    int takeBarrierNumber();

    // The instrument's channel as the latest device inquiry found it, for the barriers.
    void setChannel (int channel) noexcept { instrumentChannel = channel & 0x0F; }
    int getChannel() const noexcept { return instrumentChannel.load(); }

private:
    void OnSysEx (CQLXMidi* source, const CQLXMidiMessage& message) override;
    void OnSysExData (CQLXMidi* source, int count, const std::uint8_t* bytes) override;

    CQLXMidi& port;
    std::atomic<int> instrumentChannel { 0 };

    std::mutex stepLock; // the three below
    bool inStep = true;
    int nextBarrier = 0;
    std::bitset<256> owedHeaderNumbers; // of the header requests sent since the connection was last in step

    std::mutex lock; // the subscribers
    std::vector<Subscriber*> subscribers;

    // Receive thread only: what the message whose parts are arriving begins with.
    enum class Part { betweenMessages, afterStart, fromTheMaker, fromAnother } partState = Part::betweenMessages;
};
} // namespace x58064_midi
