#include "midi/ReplySync.h"

#include "midi/InstrumentIdentity.h"
#include "midi/SysExMessages.h"

#include <algorithm>

namespace x58064_midi
{
namespace
{
constexpr int barrierNumbers = 200; // the instrument's sample slots
} // namespace

ReplySync::ReplySync (CQLXMidi& portToHear) : port (portToHear)
{
    port.AddListener (this);
}

ReplySync::~ReplySync()
{
    port.RemoveListener (this);
}

void ReplySync::listenAgain()
{
    port.RemoveListener (this);
    port.AddListener (this);
}

void ReplySync::subscribe (Subscriber& subscriber)
{
    const std::lock_guard<std::mutex> guard (lock);
    subscribers.push_back (&subscriber);
}

void ReplySync::unsubscribe (Subscriber& subscriber)
{
    const std::lock_guard<std::mutex> guard (lock);
    subscribers.erase (std::remove (subscribers.begin(), subscribers.end(), &subscriber), subscribers.end());
}

bool ReplySync::isInStep()
{
    const std::lock_guard<std::mutex> guard (stepLock);
    return inStep;
}

void ReplySync::messageSent (const std::uint8_t* bytes, std::size_t count)
{
    // F0 <maker> 3n 00 <family> <family> 1E <number low 7 bits> <number high 7 bits> F7
    if (count != messageSize::sampleRequest || bytes[1] != instrument::manufacturerId || bytes[6] != function::sampleHeaderRequest)
        return;
    // As a reply's number is read: the first byte and the lowest bit of the second.
    const auto number = bytes[7] | ((bytes[8] & 1) << 7);
    const std::lock_guard<std::mutex> guard (stepLock);
    owedHeaderNumbers.set (static_cast<std::size_t> (number));
}

void ReplySync::replyTaken()
{
    const std::lock_guard<std::mutex> guard (stepLock);
    inStep = true;
    owedHeaderNumbers.reset();
}

void ReplySync::replyMissed()
{
    const std::lock_guard<std::mutex> guard (stepLock);
    inStep = false;
}

int ReplySync::takeBarrierNumber()
{
    const std::lock_guard<std::mutex> guard (stepLock);
    for (int tried = 0; tried < barrierNumbers; ++tried)
    {
        const auto number = nextBarrier;
        nextBarrier = (nextBarrier + 1) % barrierNumbers;
        if (! owedHeaderNumbers.test (static_cast<std::size_t> (number)))
            return number;
    }

    // Every number owed: the next in turn is the one asked for longest ago.
    owedHeaderNumbers.reset();
    const auto number = nextBarrier;
    nextBarrier = (nextBarrier + 1) % barrierNumbers;
    return number;
}

void ReplySync::OnSysEx (CQLXMidi*, const CQLXMidiMessage& message)
{
    const std::lock_guard<std::mutex> guard (lock);
    for (auto* subscriber : subscribers)
        subscriber->messageArrived (message);
}

void ReplySync::OnSysExData (CQLXMidi*, int count, const std::uint8_t* bytes)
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
        for (auto* subscriber : subscribers)
            subscriber->replyPartArrived();
    }
}
} // namespace x58064_midi
