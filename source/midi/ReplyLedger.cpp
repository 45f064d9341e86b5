/*
 * Keeps the requests that await a reply from the instrument and matches each incoming exclusive
 * message against them. requestSent adds an entry with a new ticket. OnSysEx removes a matched
 * entry with all older ones and hands each subscriber the message with the answering ticket.
 * OnSysExData tells subscribers when a long reply from the maker is still arriving. noteActivity
 * forgets everything after a long quiet spell. doubtfulPaidOff records answered doubtful requests,
 * so tookEarlierReply can settle requests that asked about them.
 */
#include "midi/ReplyLedger.h"

#include "midi/InstrumentIdentity.h"
#include "midi/SysExMessages.h"

#include <algorithm>

namespace x58064_midi
{
namespace
{
namespace Kind = AnalyzedInformationKind;

// Enough for the waits that can still ask about one: the requests sent since it was paid off.
constexpr std::size_t maxDoubtfulKept = 16;

// One bit for each function of a reply of the instrument; 0 for any other function.
std::uint32_t replyBit (int functionCode)
{
    // Each reply function has its own bit, so a request can expect several kinds at once as an OR
    // of bits.
    switch (functionCode)
    {
        case function::acknowledgement: return 1u << 0;
        case function::refusal: return 1u << 1;
        case function::memoryFull: return 1u << 2;
        case function::currentProgramDump: return 1u << 3;
        case function::programDump: return 1u << 4;
        case function::sampleHeaderDump: return 1u << 5;
        case function::sampleDataDump: return 1u << 6;
        default: return 0;
    }
}

// The bits of the replies of these kinds; a broken dump is a dump of its function.
std::uint32_t replyBits (std::initializer_list<int> kinds)
{
    std::uint32_t bits = 0;
    for (const auto kind : kinds)
    {
        switch (kind)
        {
            case Kind::acknowledgement: bits |= replyBit (function::acknowledgement); break;
            case Kind::refusal: bits |= replyBit (function::refusal); break;
            case Kind::memoryFull: bits |= replyBit (function::memoryFull); break;
            case Kind::currentProgramDump: bits |= replyBit (function::currentProgramDump); break;
            case Kind::programDump: bits |= replyBit (function::programDump); break;
            case Kind::sampleHeaderDump: bits |= replyBit (function::sampleHeaderDump); break;
            case Kind::sampleDataDump: bits |= replyBit (function::sampleDataDump); break;
            default: break;
        }
    }
    return bits;
}

struct Reply
{
    int familyCode = -1; // -1: not a reply of the instrument's maker
    std::uint32_t bit = 0;
};

Reply analyseReply (const CQLXMidiMessage& message)
{
    const auto* bytes = message.GetData();
    if (message.GetLength() < messageSize::header + 1 || bytes[0] != 0xF0 || bytes[1] != instrument::manufacturerId
        || (bytes[2] & 0xF0) != 0x30)
        return {};

    const auto bit = replyBit (bytes[6] & 0x7F);
    if (bit == 0)
        return {};
    // The family code is two bytes. Example: bytes[4] 0x01 and bytes[5] 0x02 give 0x0102, which is
    // 258.
    return { (bytes[4] << 8) | bytes[5], bit };
}
} // namespace

ReplyLedger::ReplyLedger (CQLXMidi& portToHear, platform::Clock& clockToUse)
    : port (portToHear), clock (clockToUse), lastActivity (clock.getMillisecondCounter())
{
    port.AddListener (this);
}

ReplyLedger::~ReplyLedger()
{
    port.RemoveListener (this);
}

void ReplyLedger::listenAgain()
{
    port.RemoveListener (this);
    port.AddListener (this);
}

void ReplyLedger::subscribe (Subscriber& subscriber)
{
    const std::lock_guard<std::mutex> guard (lock);
    subscribers.push_back (&subscriber);
}

void ReplyLedger::unsubscribe (Subscriber& subscriber)
{
    const std::lock_guard<std::mutex> guard (lock);
    subscribers.erase (std::remove (subscribers.begin(), subscribers.end(), &subscriber), subscribers.end());
}

ReplyLedger::Ticket ReplyLedger::requestSent (int familyCode, std::uint32_t timeoutMs, std::initializer_list<int> expectedKinds)
{
    const std::lock_guard<std::mutex> guard (lock);
    noteActivity();
    // Tickets count up from 1, so 0 can stand for no ticket in OnSysEx.
    awaited.push_back ({ ++lastTicket, familyCode, timeoutMs, replyBits (expectedKinds) });
    return lastTicket;
}

void ReplyLedger::tookEarlierReply (Ticket ticket, Ticket paidOff)
{
    const std::lock_guard<std::mutex> guard (lock);
    const auto request = std::find_if (awaited.begin(), awaited.end(), [ticket] (const Awaited& a) { return a.ticket == ticket; });
    if (request == awaited.end())
        return;

    // If the earlier reply it took had paid off a doubtful request, this request is settled and
    // removed. Otherwise it stays, marked doubtful, and can still be answered.
    if (std::find (doubtfulPaidOff.begin(), doubtfulPaidOff.end(), paidOff) != doubtfulPaidOff.end())
        awaited.erase (request);
    else
        request->doubtful = true;
}

void ReplyLedger::forgetAwaited()
{
    const std::lock_guard<std::mutex> guard (lock);
    awaited.clear();
    doubtfulPaidOff.clear();
    noteActivity();
}

int ReplyLedger::getNumAwaited()
{
    const std::lock_guard<std::mutex> guard (lock);
    return static_cast<int> (awaited.size());
}

void ReplyLedger::noteActivity()
{
    const auto now = clock.getMillisecondCounter();
    if (! awaited.empty())
    {
        const auto longest = std::max_element (awaited.begin(), awaited.end(), [] (const Awaited& a, const Awaited& b) {
                                 return a.timeoutMs < b.timeoutMs;
                             })->timeoutMs;
        // Example: with a longest timeout of 500 ms, more than 1000 ms without activity clears
        // every awaited request and the doubtful record.
        const auto quietPeriod = 2 * static_cast<std::uint64_t> (longest);
        if (now - lastActivity > quietPeriod)
        {
            awaited.clear();
            doubtfulPaidOff.clear();
        }
    }
    lastActivity = now;
}

void ReplyLedger::OnSysEx (CQLXMidi*, const CQLXMidiMessage& message)
{
    const std::lock_guard<std::mutex> guard (lock);

    Ticket answers = 0;
    const auto reply = analyseReply (message);
    if (reply.familyCode >= 0)
    {
        noteActivity();
        // The oldest awaited request of the same family that expects this kind of reply is the one
        // answered.
        const auto answered = std::find_if (awaited.begin(), awaited.end(), [&reply] (const Awaited& request) {
            return request.familyCode == reply.familyCode && (request.answeredBy & reply.bit) != 0;
        });
        if (answered != awaited.end())
        {
            answers = answered->ticket;
            if (answered->doubtful)
            {
                doubtfulPaidOff.push_back (answers);
                // Only the newest maxDoubtfulKept paid-off tickets are kept.
                if (doubtfulPaidOff.size() > maxDoubtfulKept)
                    doubtfulPaidOff.pop_front();
            }
            // Requests older than the answered one are erased along with it.
            awaited.erase (awaited.begin(), answered + 1);
        }
    }

    // Every message reaches the subscribers, from the maker or not, with answers 0 when it settled
    // nothing.
    for (auto* subscriber : subscribers)
        subscriber->messageArrived (message, answers);
}

void ReplyLedger::OnSysExData (CQLXMidi*, int count, const std::uint8_t* bytes)
{
    if (count <= 0)
        return;

    int index = 0;
    // A part that begins with 0xF0 starts a new message. The byte after it decides whether the
    // message is the maker's. That byte can fall in the next part when this part holds only the
    // 0xF0.
    if (bytes[0] == 0xF0)
    {
        partState = Part::afterStart;
        index = 1;
    }
    if (partState == Part::afterStart && index < count)
        partState = bytes[index] == instrument::manufacturerId ? Part::fromTheMaker : Part::fromAnother;

    // The last part ends with the 0xF7 and comes with the whole message, which is judged whole.
    const bool stillArriving = bytes[count - 1] != 0xF7;
    const bool fromTheMaker = partState == Part::fromTheMaker;
    if (! stillArriving)
        partState = Part::betweenMessages;

    if (stillArriving && fromTheMaker)
    {
        const std::lock_guard<std::mutex> guard (lock);
        noteActivity(); // a long reply is on its way: not quiet
        for (auto* subscriber : subscribers)
            subscriber->replyPartArrived();
    }
}
} // namespace x58064_midi
