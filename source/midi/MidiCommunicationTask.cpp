#include "midi/MidiCommunicationTask.h"

#include "midi/MidiDeviceManager.h"

#include <algorithm>
#include <optional>
#include <limits>

namespace x58064_midi
{
namespace Kind = AnalyzedInformationKind;
namespace Result = midi::MidiCommunicationResult;

MidiConnection MidiConnection::of (midi::MidiDeviceManager& manager)
{
    return { manager.getMidi(), manager.getEnvironment().clock, manager.getReplyLedger(), manager.getTargetFamilyCode() };
}

MidiCommunicationTask::MidiCommunicationTask (const MidiConnection& connection)
    : port (connection.port), clock (connection.clock), replies (connection.replies), familyCode (connection.familyCode)
{
    replies.subscribe (inbox);
}

MidiCommunicationTask::~MidiCommunicationTask()
{
    replies.unsubscribe (inbox);
}

void MidiCommunicationTask::Inbox::messageArrived (const CQLXMidiMessage& message, ReplyLedger::Ticket answers)
{
    if (! listening.load())
        return;
    CQLXMidiMessage copy (message);
    copy.SetUserValue (static_cast<std::uintptr_t> (answers));
    queue.push (std::move (copy));
    somethingArrived.signal();
}

void MidiCommunicationTask::Inbox::replyPartArrived()
{
    if (! listening.load())
        return;
    ++partsArrived;
    somethingArrived.signal();
}

AnalyzedInformation MidiCommunicationTask::waitForReply (std::initializer_list<int> expectedKinds, std::uint32_t timeoutMs,
                                                         std::size_t expectedDataCount, int expectedNumber)
{
    inbox.listening = true;
    auto reply = awaitReply (expectedKinds, timeoutMs, expectedDataCount, expectedNumber, 0);
    stopListening();
    return reply;
}

void MidiCommunicationTask::stopListening()
{
    inbox.listening = false;
    inbox.queue.clear();
}

AnalyzedInformation MidiCommunicationTask::awaitReply (std::initializer_list<int> expectedKinds, std::uint32_t timeoutMs,
                                                       std::size_t expectedDataCount, int expectedNumber, ReplyLedger::Ticket ticket)
{
    const MidiMessageAnalyzer analyzer (familyCode);
    const auto isExpected = [&] (int kind) {
        return std::find (expectedKinds.begin(), expectedKinds.end(), kind) != expectedKinds.end();
    };

    // A reply that paid off an earlier request still awaited: it is this request's own if the
    // earlier one was lost on its way, which only the end of this wait without a reply tells.
    std::optional<AnalyzedInformation> standIn;
    ReplyLedger::Ticket standInPaidOff = 0;

    auto start = clock.getMillisecondCounter();
    auto partsSeen = inbox.partsArrived.load();

    for (;;)
    {
        CQLXMidiMessage message;
        while (inbox.queue.pop (message))
        {
            const auto answers = static_cast<ReplyLedger::Ticket> (message.GetUserValue());
            const bool answersEarlier = answers != 0 && answers < ticket;
            if (answers != ticket && ! answersEarlier)
                continue; // the answer to another request, or to none this wait may take

            const auto number = analyzer.getDumpNumber (message.GetData(), message.GetLength());
            if (expectedNumber >= 0 && number >= 0 && number != expectedNumber)
                continue; // a dump of another item, late or unasked for

            auto reply = analyzer.analyze (message, expectedDataCount);
            if (! isExpected (reply.kind))
                continue;
            if (! answersEarlier)
                return reply;
            standIn = std::move (reply);
            standInPaidOff = answers;
        }

        const auto partsNow = inbox.partsArrived.load();
        if (partsNow != partsSeen)
        {
            partsSeen = partsNow;
            start = clock.getMillisecondCounter();
        }

        const std::uint32_t elapsed = clock.getMillisecondCounter() - start;
        if (elapsed >= timeoutMs)
        {
            if (! standIn)
                return AnalyzedInformation::empty();
            // No second reply came: the earlier request was lost, and the reply was this one's.
            replies.tookEarlierReply (ticket, standInPaidOff);
            return *standIn;
        }

        // At most as long as an int holds: a longer pause would become negative, which waits for ever.
        const auto left = std::min<std::uint32_t> (timeoutMs - elapsed, std::numeric_limits<int>::max());
        clock.wait (inbox.somethingArrived, static_cast<int> (left));
    }
}

int MidiCommunicationTask::exchange (const Bytes& message, std::initializer_list<int> expectedKinds, std::uint32_t timeoutMs,
                                     int refusalResult, AnalyzedInformation& reply, std::size_t expectedDataCount,
                                     int expectedNumber)
{
    return send (message, expectedKinds, timeoutMs, refusalResult, reply, expectedDataCount, expectedNumber, true);
}

int MidiCommunicationTask::exchangeInquiry (const Bytes& message, std::initializer_list<int> expectedKinds,
                                            std::uint32_t timeoutMs, AnalyzedInformation& reply)
{
    return send (message, expectedKinds, timeoutMs, Result::refusedWhileReceiving, reply, 0, -1, false);
}

int MidiCommunicationTask::send (const Bytes& message, std::initializer_list<int> expectedKinds, std::uint32_t timeoutMs,
                                 int refusalResult, AnalyzedInformation& reply, std::size_t expectedDataCount,
                                 int expectedNumber, bool answeredInOrder)
{
    if (! instrument::isValidIdentityCode (familyCode))
    {
        reply = AnalyzedInformation::empty();
        return Result::wrongTargetDevice;
    }

    inbox.queue.clear();
    inbox.listening = true;
    ReplyLedger::Ticket ticket = 0;
    if (answeredInOrder)
        ticket = replies.requestSent (familyCode, timeoutMs, expectedKinds);
    else
        replies.forgetAwaited();

    port.Send (CQLXMidiMessage (message.data(), static_cast<std::uint32_t> (message.size())));
    reply = awaitReply (expectedKinds, timeoutMs, expectedDataCount, expectedNumber, ticket);
    stopListening();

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
