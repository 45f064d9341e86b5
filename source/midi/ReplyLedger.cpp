#include "midi/ReplyLedger.h"

#include "midi/InstrumentIdentity.h"
#include "midi/SysExMessages.h"

#include <algorithm>

namespace x58064_midi
{
namespace
{
// The family code of a reply of the instrument's maker (a dump, acknowledgement, refusal or
// memory full); -1 for any other message.
int replyFamilyCode (const CQLXMidiMessage& message)
{
    const auto* bytes = message.GetData();
    if (message.GetLength() < messageSize::header + 1 || bytes[0] != 0xF0 || bytes[1] != instrument::manufacturerId
        || (bytes[2] & 0xF0) != 0x30)
        return -1;

    switch (bytes[6] & 0x7F)
    {
        case function::acknowledgement:
        case function::refusal:
        case function::memoryFull:
        case function::currentProgramDump:
        case function::programDump:
        case function::sampleHeaderDump:
        case function::sampleDataDump:
            return (bytes[4] << 8) | bytes[5];
        default:
            return -1;
    }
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

ReplyLedger::Ticket ReplyLedger::requestSent (int familyCode, std::uint32_t timeoutMs)
{
    const std::lock_guard<std::mutex> guard (lock);
    noteActivity();
    awaited.push_back ({ ++lastTicket, familyCode, timeoutMs });
    return lastTicket;
}

void ReplyLedger::forgetAwaited()
{
    const std::lock_guard<std::mutex> guard (lock);
    awaited.clear();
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
        const auto quietPeriod = 2 * static_cast<std::uint64_t> (longest);
        if (now - lastActivity > quietPeriod)
            awaited.clear();
    }
    lastActivity = now;
}

void ReplyLedger::OnSysEx (CQLXMidi*, const CQLXMidiMessage& message)
{
    const std::lock_guard<std::mutex> guard (lock);

    Ticket answers = 0;
    const auto familyCode = replyFamilyCode (message);
    if (familyCode >= 0)
    {
        noteActivity();
        if (! awaited.empty() && awaited.front().familyCode == familyCode)
        {
            answers = awaited.front().ticket;
            awaited.pop_front();
        }
    }

    for (auto* subscriber : subscribers)
        subscriber->messageArrived (message, answers);
}

void ReplyLedger::OnSysExData (CQLXMidi*, int count, const std::uint8_t* bytes)
{
    if (count <= 0)
        return;

    int index = 0;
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
