#include "midi/MidiCommunicationTask.h"

#include "midi/MidiDeviceManager.h"

#include <algorithm>
#include <limits>

namespace x58064_midi
{
namespace Kind = AnalyzedInformationKind;
namespace Result = midi::MidiCommunicationResult;

MidiConnection MidiConnection::of (midi::MidiDeviceManager& manager)
{
    return { manager.getMidi(), manager.getEnvironment().clock, manager.getTargetFamilyCode() };
}

MidiCommunicationTask::MidiCommunicationTask (const MidiConnection& connection)
    : port (connection.port), clock (connection.clock), familyCode (connection.familyCode)
{
    port.AddListener (&inbox);
}

MidiCommunicationTask::~MidiCommunicationTask()
{
    port.RemoveListener (&inbox);
}

void MidiCommunicationTask::Inbox::OnSysEx (CQLXMidi*, const CQLXMidiMessage& message)
{
    queue.push (message);
    somethingArrived.signal();
}

void MidiCommunicationTask::Inbox::OnSysExData (CQLXMidi*, int count, const std::uint8_t* bytes)
{
    // The last part of a message ends with its 0xF7 and comes with the whole message, which the
    // wait judges by itself: only a message that is still arriving keeps the wait going.
    if (count > 0 && bytes[count - 1] != 0xF7)
        ++partsArrived;
    somethingArrived.signal();
}

AnalyzedInformation MidiCommunicationTask::waitForReply (std::initializer_list<int> expectedKinds, std::uint32_t timeoutMs,
                                                         std::size_t expectedDataCount, int expectedNumber)
{
    const MidiMessageAnalyzer analyzer (familyCode);
    const auto isExpected = [&] (int kind) {
        return std::find (expectedKinds.begin(), expectedKinds.end(), kind) != expectedKinds.end();
    };

    auto start = clock.getMillisecondCounter();
    auto partsSeen = inbox.partsArrived.load();

    for (;;)
    {
        CQLXMidiMessage message;
        while (inbox.queue.pop (message))
        {
            const auto number = analyzer.getDumpNumber (message.GetData(), message.GetLength());
            if (expectedNumber >= 0 && number >= 0 && number != expectedNumber)
                continue; // a dump of another item, late or unasked for

            auto reply = analyzer.analyze (message, expectedDataCount);
            if (isExpected (reply.kind))
                return reply;
        }

        const auto partsNow = inbox.partsArrived.load();
        if (partsNow != partsSeen)
        {
            partsSeen = partsNow;
            start = clock.getMillisecondCounter();
        }

        const std::uint32_t elapsed = clock.getMillisecondCounter() - start;
        if (elapsed >= timeoutMs)
            return AnalyzedInformation::empty();

        // At most as long as an int holds: a longer pause would become negative, which waits for ever.
        const auto left = std::min<std::uint32_t> (timeoutMs - elapsed, std::numeric_limits<int>::max());
        clock.wait (inbox.somethingArrived, static_cast<int> (left));
    }
}

int MidiCommunicationTask::exchange (const Bytes& message, std::initializer_list<int> expectedKinds, std::uint32_t timeoutMs,
                                     int refusalResult, AnalyzedInformation& reply, std::size_t expectedDataCount,
                                     int expectedNumber)
{
    if (! instrument::isValidIdentityCode (familyCode))
    {
        reply = AnalyzedInformation::empty();
        return Result::wrongTargetDevice;
    }

    inbox.queue.clear();
    port.Send (CQLXMidiMessage (message.data(), static_cast<std::uint32_t> (message.size())));
    reply = waitForReply (expectedKinds, timeoutMs, expectedDataCount, expectedNumber);

    switch (reply.kind)
    {
        case Kind::nothing: return Result::timeout;
        case Kind::brokenDump: return Result::messageBroken;
        case Kind::refusal: return refusalResult;
        case Kind::memoryFull: return Result::memoryFull;
        default: return Result::noError;
    }
}
} // namespace x58064_midi
