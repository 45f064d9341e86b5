#pragma once

#include "midi/CQLXMidi.h"
#include "platform/midi/Clock.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace x58064_midi
{
// Which request each reply of the instrument answers. The instrument answers every request and
// dump with one reply, in the order they reached it; acknowledgements, refusals and memory-full
// replies carry no number, so only that order tells which request one of them answers. The
// ledger of a connection hears every message of its port once, keeps the requests that still
// await their reply, oldest first, and lets each reply of the instrument pay off the oldest that
// a reply of its kind answers (the older ones were lost on their way: their replies would have
// come first). A
// reply that arrives after its request's wait gave up is so never taken for the answer to a later
// request. A request that reached the instrument and is never answered can only be told from one
// whose reply is late by waiting: a later request that hears only the reply that paid off the
// earlier one takes it as its own when its own wait ends (see tookEarlierReply), and stays
// awaited as doubtful, for its own reply may still come. The request after it that, in turn, takes
// the reply that paid off a doubtful one is answered: two replies that late in a row are not
// taken for a loss.
//
// What is awaited is forgotten when it can no longer be right: at each device inquiry (replies
// come in order, so nothing sent before it is answered after its reply), and after a quiet period
// (nothing sent, nothing heard) of twice the longest time-out among the awaited requests.
//
// The communication tasks take their messages from the ledger, each marked with the request it
// answers, and hear of the parts of long replies still arriving.
//
// Threads: the port calls the ledger on its receive thread; tasks subscribe, send and unsubscribe
// on their own threads. One lock guards the awaited requests and the subscribers; the port's
// listener lock may be held when it is taken, never the other way round. A subscriber is never
// called after unsubscribe has returned.
class ReplyLedger final : private CQLXMidiListener
{
public:
    // A request sent; 0 stands for none.
    using Ticket = std::uint64_t;

    class Subscriber
    {
    public:
        virtual ~Subscriber() = default;

        // A whole exclusive message, and the request it answers: 0 when it is no reply of the
        // instrument or no request awaited it.
        virtual void messageArrived (const CQLXMidiMessage& message, Ticket answers) = 0;

        // A part of an exclusive message of the instrument's maker that is still arriving.
        virtual void replyPartArrived() = 0;
    };

    // Listens to the port from now on.
    ReplyLedger (CQLXMidi& port, platform::Clock& clock);
    ~ReplyLedger() override;

    // Listens again after the port's listeners were cleared.
    void listenAgain();

    void subscribe (Subscriber& subscriber);
    void unsubscribe (Subscriber& subscriber);

    // A request or dump for the instrument of this family goes out now (call it just before the
    // send) and waits `timeoutMs` for a reply of one of the kinds (AnalyzedInformationKind).
    Ticket requestSent (int familyCode, std::uint32_t timeoutMs, std::initializer_list<int> expectedKinds);

    // The request's wait ended with only the reply that paid off `paidOff`, an earlier request,
    // which it takes as its own (see above).
    void tookEarlierReply (Ticket ticket, Ticket paidOff);

    // A device inquiry goes out: no reply of what was sent before can come after its answer.
    void forgetAwaited();

    int getNumAwaited();

private:
    struct Awaited
    {
        Ticket ticket;
        int familyCode;
        std::uint32_t timeoutMs;
        std::uint32_t answeredBy; // the functions of the replies that answer it, one bit each
        bool doubtful = false;     // it took an earlier request's reply as its own
    };

    void OnSysEx (CQLXMidi* source, const CQLXMidiMessage& message) override;
    void OnSysExData (CQLXMidi* source, int count, const std::uint8_t* bytes) override;

    // Under the lock: forgets what is awaited after a quiet period, and notes activity now.
    void noteActivity();

    CQLXMidi& port;
    platform::Clock& clock;

    std::mutex lock; // everything below
    std::vector<Subscriber*> subscribers;
    std::deque<Awaited> awaited;
    std::deque<Ticket> doubtfulPaidOff; // the latest doubtful requests a reply paid off
    Ticket lastTicket = 0;
    std::uint32_t lastActivity = 0;

    // Receive thread only: what the message whose parts are arriving begins with.
    enum class Part { betweenMessages, afterStart, fromTheMaker, fromAnother } partState = Part::betweenMessages;
};
} // namespace x58064_midi
