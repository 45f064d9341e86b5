/*
 * Carries out one request-and-reply exchange with the instrument. exchange first checks the family
 * code and, when the ReplySync says the connection is out of step, sends a barrier. It then calls
 * sendAndWait: startListening opens the inbox, the message is noted to the ReplySync and sent,
 * awaitReply drains the inbox until an expected kind arrives or time runs out, and stopListening
 * closes it. On the port's receive thread the inbox queues messages, counts parts and signals an
 * event that wakes the process thread. The outcome is written back to the ReplySync through
 * replyTaken or replyMissed.
 */
#include "midi/MidiCommunicationTask.h"

#include "midi/MidiDeviceManager.h"

#include <algorithm>
#include <limits>

namespace x58064_midi
{
namespace Kind = AnalyzedInformationKind;
namespace Result = midi::MidiCommunicationResult;

namespace
{
// How long a barrier waits for its answer, as long as the device inquiry: a short request.
constexpr std::uint32_t barrierTimeoutMs = 3000;
} // namespace

MidiConnection MidiConnection::of (midi::MidiDeviceManager& manager)
{
    return { manager.getMidi(), manager.getEnvironment().clock, manager.getReplySync(), manager.getTargetFamilyCode() };
}

MidiCommunicationTask::MidiCommunicationTask (const MidiConnection& connection)
    : port (connection.port), clock (connection.clock), replies (connection.replies), familyCode (connection.familyCode)
{
    // The inbox stays subscribed for the task's whole life, but it keeps messages only while
    // listening is set.
    replies.subscribe (inbox);
}

MidiCommunicationTask::~MidiCommunicationTask()
{
    replies.unsubscribe (inbox);
}

void MidiCommunicationTask::Inbox::messageArrived (const CQLXMidiMessage& message)
{
    // Outside an exchange every message is dropped, so nothing stale waits in the queue for the
    // next exchange.
    if (! listening.load())
        return;
    queue.push (message);
    // The signal ends the timed wait in awaitReply early, so a reply is handled as soon as it is
    // queued.
    somethingArrived.signal();
}

void MidiCommunicationTask::Inbox::replyPartArrived()
{
    if (! listening.load())
        return;
    // Only the count changes here; awaitReply compares it with the value it last saw in order to
    // restart its time-out.
    ++partsArrived;
    somethingArrived.signal();
}

AnalyzedInformation MidiCommunicationTask::waitForReply (std::initializer_list<int> expectedKinds, std::uint32_t timeoutMs,
                                                         std::size_t expectedDataCount, int expectedNumber)
{
    startListening();
    auto reply = awaitReply (expectedKinds, timeoutMs, expectedDataCount, expectedNumber);
    stopListening();
    return reply;
}

// Listening starts before the send so that a reply arriving quickly is not missed.
void MidiCommunicationTask::startListening()
{
    // Not while a message is being handed out: the reply that ended the previous exchange, of
    // this task or another, may still be on its way to the other subscribers.
    replies.betweenMessages ([this] {
        inbox.queue.clear();
        inbox.listening = true;
    });
}

void MidiCommunicationTask::stopListening()
{
    inbox.listening = false;
    inbox.queue.clear();
}

AnalyzedInformation MidiCommunicationTask::awaitReply (std::initializer_list<int> expectedKinds, std::uint32_t timeoutMs,
                                                       std::size_t expectedDataCount, int expectedNumber)
{
    const MidiMessageAnalyzer analyzer (familyCode);
    const auto isExpected = [&] (int kind) {
        return std::find (expectedKinds.begin(), expectedKinds.end(), kind) != expectedKinds.end();
    };

    auto start = clock.getMillisecondCounter();
    // The snapshot is taken here so that parts counted before this wait do not restart the
    // time-out.
    auto partsSeen = inbox.partsArrived.load();

    for (;;)
    {
        CQLXMidiMessage message;
        while (inbox.queue.pop (message))
        {
            const auto number = analyzer.getDumpNumber (message.GetData(), message.GetLength());
            // With expectedNumber 5, a dump numbered 7 is skipped, while a message whose number
            // comes back negative always goes on to analysis.
            if (expectedNumber >= 0 && number >= 0 && number != expectedNumber)
                continue; // a dump of another item, unasked for

            auto reply = analyzer.analyze (message, expectedDataCount);
            // A message of any other kind is dropped, and the loop moves on to the next queued
            // message.
            if (isExpected (reply.kind))
                return reply;
        }

        const auto partsNow = inbox.partsArrived.load();
        // A new part restarts the clock. With a 5000 ms time-out and a part arriving at 4000 ms,
        // the wait may last up to 5000 ms more.
        if (partsNow != partsSeen)
        {
            partsSeen = partsNow;
            start = clock.getMillisecondCounter();
        }

        const std::uint32_t elapsed = clock.getMillisecondCounter() - start;
        // The caller sees the empty analysis, whose kind is nothing.
        if (elapsed >= timeoutMs)
            return AnalyzedInformation::empty();

        // At most as long as an int holds: a longer pause would become negative, which waits for ever.
        const auto left = std::min<std::uint32_t> (timeoutMs - elapsed, std::numeric_limits<int>::max());
        // The wait ends early when the inbox signals, and the loop then drains the queue again.
        // For example, with a 5000 ms time-out and 1200 ms elapsed, the wait is at most 3800 ms.
        clock.wait (inbox.somethingArrived, static_cast<int> (left));
    }
}

AnalyzedInformation MidiCommunicationTask::sendAndWait (const Bytes& message, std::initializer_list<int> expectedKinds,
                                                        std::uint32_t timeoutMs, std::size_t expectedDataCount, int expectedNumber)
{
    startListening();
    // The ReplySync is told of the message before the port sends it, so the record exists before
    // any answer can come back.
    replies.messageSent (message.data(), message.size());
    port.Send (CQLXMidiMessage (message.data(), static_cast<std::uint32_t> (message.size())));
    auto reply = awaitReply (expectedKinds, timeoutMs, expectedDataCount, expectedNumber);
    stopListening();
    return reply;
}

bool MidiCommunicationTask::bringInStep()
{
    // Only the header dump that names the barrier's own number answers it; whatever arrives
    // before it answers something sent earlier, and is dropped.
    const auto number = replies.takeBarrierNumber();
    // The barrier is a sample header request built on the ReplySync's channel, not on this task's
    // channel.
    const auto barrier = SysExGenerator (replies.getChannel(), familyCode).createSampleHeaderRequest (number);
    const auto answer = sendAndWait (barrier, { Kind::sampleHeaderDump }, barrierTimeoutMs, 0, number);
    if (answer.kind != Kind::sampleHeaderDump)
        return false;
    // The ReplySync is told only after the barrier's own numbered answer has arrived; a time-out
    // leaves the connection out of step.
    replies.barrierAnswered();
    return true;
}

void MidiCommunicationTask::setInstrumentChannel (int newChannel) noexcept
{
    setChannel (newChannel);
    // Both channels are set so that later barriers also go out on the channel the inquiry found.
    replies.setChannel (newChannel);
}

int MidiCommunicationTask::exchange (const Bytes& message, std::initializer_list<int> expectedKinds, std::uint32_t timeoutMs,
                                     int refusalResult, AnalyzedInformation& reply, std::size_t expectedDataCount,
                                     int expectedNumber)
{
    // The reply is cleared first, so every early return leaves it empty.
    reply = AnalyzedInformation::empty();
    if (! instrument::isValidIdentityCode (familyCode))
        return Result::wrongTargetDevice;

    // bringInStep runs only when the connection is out of step. If it fails, the result is 3 and
    // the message never goes out.
    if (! replies.isInStep() && ! bringInStep())
        return Result::timeout;

    reply = sendAndWait (message, expectedKinds, timeoutMs, expectedDataCount, expectedNumber);
    if (reply.kind == Kind::nothing)
    {
        replies.replyMissed();
        return Result::timeout;
    }

    replies.replyTaken();
    // refusalResult is chosen by the caller, for example 5 for requests and 6 for writes. Any
    // expected kind that is not listed here, such as a dump or an acknowledgement, counts as
    // success.
    switch (reply.kind)
    {
        case Kind::brokenDump: return Result::messageBroken;
        case Kind::refusal: return refusalResult;
        case Kind::memoryFull: return Result::memoryFull;
        default: return Result::noError;
    }
}

int MidiCommunicationTask::exchangeInquiry (const Bytes& message, std::uint32_t timeoutMs, AnalyzedInformation& reply)
{
    reply = AnalyzedInformation::empty();
    if (! instrument::isValidIdentityCode (familyCode))
        return Result::wrongTargetDevice;

    // The in-step state is read before the send, so it records the state the inquiry started from.
    const bool wasInStep = replies.isInStep();
    reply = sendAndWait (message, { Kind::identityReply }, timeoutMs, 0, -1);
    if (reply.kind == Kind::nothing)
    {
        replies.replyMissed();
        return Result::timeout;
    }

    // Out of step, the reply proves nothing about what is still owed, and the connection stays so.
    if (wasInStep)
        replies.replyTaken();
    return Result::noError;
}
} // namespace x58064_midi
