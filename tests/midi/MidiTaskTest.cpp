/*
 * Runs the MIDI communication tasks against an emulated instrument on a virtual bus whose clock
 * the tests read. It checks how each exchange's reply, missing reply or malformed reply becomes a
 * result code, and how long each wait lasts in emulated milliseconds. The fixture holds one
 * InstrumentOnBus world, a reference to its instrument and a connection, and each test drives the
 * tasks through them. Behaviours set on the instrument, per function or per message counted from
 * 1, decide how it answers. The groups cover device inquiry, reply mapping, broken replies,
 * transfers, stale and unsolicited replies, in-order answering with barriers after a time-out,
 * resends, very long time-outs and destroying a task while replies arrive.
 */
#include "support/MidiTestSupport.h"

#include "midi/MidiCommunicationTasks.h"
#include "support/InstrumentOnBus.h"
#include "support/ThreadSanitizerSuites.h"
#include "support/WaitingTask.h"


#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace x58064_midi;
using testsupport::EmulatedInstrument;
using Behaviour = EmulatedInstrument::Behaviour;
namespace Result = midi::MidiCommunicationResult;

using miditest::randomBytes;

// A program block as a program record keeps it: the name terminator (byte 48) is 0.
Bytes randomProgram (unsigned seed)
{
    // A seeded random block of 7936 bytes. The same seed always gives the same bytes, so a test
    // can build the expected block again.
    auto block = randomBytes (7936, seed);
    block[48] = 0;
    return block;
}

// Base fixture. Each test gets a new world, so behaviours, logs and the clock start afresh.
class MidiTaskTest : public ::testing::Test
{
protected:
    // Channel 6 is the channel that inquiries are expected to report and that receivers are set
    // to. The other identity fields keep their defaults.
    MidiTaskTest()
    {
        EmulatedInstrument::Identity identity;
        identity.channel = 6;
        instrument.setIdentity (identity);
    }

    // Milliseconds on the clock since `start`.
    std::uint32_t since (std::uint32_t start) const { return world.clock.now.load() - start; }
    // Both read the emulated clock, not wall time. since() subtracts unsigned values, so it stays
    // right even if the counter wraps.
    std::uint32_t now() const { return world.clock.now.load(); }

    // Waits until every reply has reached the tasks.
    void settle()
    {
        // At most about 5000 real one-millisecond sleeps. If the world has still not settled, the
        // loop simply ends and the test goes on.
        for (int i = 0; i < 5000 && ! world.isSettled(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    // Each task built here gets a connection of its own from the world's manager, not the
    // fixture's `connection`.
    template <typename Task>
    Task makeTask()
    {
        return Task (MidiConnection::of (world.manager));
    }

    // This is declared first, so it is built before `instrument` and `connection`, which both
    // refer to it. Reordering these members would bind them to a world not yet constructed.
    testsupport::InstrumentOnBus world;
    EmulatedInstrument& instrument = world.instrument;
    MidiConnection connection = MidiConnection::of (world.manager);
};

//==============================================================================
class MidiTaskDeviceInquiry : public MidiTaskTest
{
};

// The instrument hears exactly one message, the inquiry, and the channel from its reply ends up in
// getChannel.
TEST_F (MidiTaskDeviceInquiry, TakesTheChannelFromTheInstrumentsReply)
{
    DeviceInquiry inquiry (connection);
    EXPECT_EQ (inquiry.inquire(), Result::noError);
    EXPECT_EQ (inquiry.getChannel(), 6);
    EXPECT_EQ (instrument.getLog(), (std::vector<Bytes> { { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 } }));
}

// A different member code is accepted, while a wrong family or maker is refused at once. An
// identity reply one byte longer or shorter is not taken at all, so the 3000 ms inquiry wait runs
// out.
TEST_F (MidiTaskDeviceInquiry, ChecksMakerAndFamilyButNotTheMember)
{
    struct Case { const char* name; Behaviour behaviour; int memberCode; int expected; std::uint32_t elapsed; };
    const Case cases[] {
        { "another member", {}, 0x0123, Result::noError, 0 },
        { "another family", [] { Behaviour b; b.wrongFamily = true; return b; }(), 1, Result::wrongTargetDevice, 0 },
        { "another maker", [] { Behaviour b; b.wrongMaker = true; return b; }(), 1, Result::wrongTargetDevice, 0 },
        { "sixteen bytes", [] { Behaviour b; b.identityLengthChange = 1; return b; }(), 1, Result::timeout, 3000 },
        { "fourteen bytes", [] { Behaviour b; b.identityLengthChange = -1; return b; }(), 1, Result::timeout, 3000 },
        { "silent", [] { Behaviour b; b.silent = true; return b; }(), 1, Result::timeout, 3000 },
    };
    // All cases share the fixture's instrument. Each one sets the member code and the inquiry
    // behaviour before its inquiry, so nothing carries over from the previous case.
    for (const auto& c : cases)
    {
        auto identity = instrument.getIdentity();
        identity.memberCode = c.memberCode;
        instrument.setIdentity (identity);
        instrument.setBehaviour (EmulatedInstrument::deviceInquiry, c.behaviour);

        DeviceInquiry inquiry (connection);
        const auto start = now();
        EXPECT_EQ (inquiry.inquire(), c.expected) << c.name;
        EXPECT_EQ (since (start), c.elapsed) << c.name;
        // A failed inquiry leaves the channel at 0, and only a success yields the instrument's 6.
        EXPECT_EQ (inquiry.getChannel(), c.expected == Result::noError ? 6 : 0) << c.name;
    }
}

// With family code 0x0280, both the inquiry and a program receive fail with wrongTargetDevice, and
// no message reaches the instrument.
TEST_F (MidiTaskDeviceInquiry, AFamilyCodeThatCannotTravelSendsNothing)
{
    connection.familyCode = 0x0280;
    DeviceInquiry inquiry (connection);
    EXPECT_EQ (inquiry.inquire(), Result::wrongTargetDevice);
    ProgramDataReceiver receiver (connection);
    EXPECT_EQ (receiver.receive (0), Result::wrongTargetDevice);
    EXPECT_EQ (instrument.getNumMessagesHeard(), 0);
}

//==============================================================================
// Every exchange against every way the instrument can answer.
struct ReplyCase
{
    // Selects the call in run(). `reply` is only a label for failure messages.
    const char* exchange;
    int function; // of the request or dump the exchange sends
    const char* reply;
    // Applied to the instrument's handling of `function` before the exchange runs.
    Behaviour behaviour;
    int expected;
    std::uint32_t elapsed; // on the clock
};

// Shorthands for the behaviours used in the table below and in later tests.
Behaviour silent() { Behaviour b; b.silent = true; return b; }
Behaviour refusing() { Behaviour b; b.refuse = true; return b; }
Behaviour full() { Behaviour b; b.memoryFull = true; return b; }
Behaviour truncated() { Behaviour b; b.truncateBy = 1; return b; }
Behaviour late (std::uint32_t ms) { Behaviour b; b.delayMs = ms; return b; }

// Lets gtest print a parameter as "exchange / reply" when a case fails.
std::ostream& operator<< (std::ostream& out, const ReplyCase& c) { return out << c.exchange << " / " << c.reply; }

// run() maps an exchange name to one task call and returns its result code.
class MidiTaskReplies : public MidiTaskTest, public ::testing::WithParamInterface<ReplyCase>
{
protected:
    int run (const char* exchange)
    {
        const std::string name (exchange);
        // 200 bytes of PCM with length 100, the same two bytes a frame as the other samples here.
        x58064_data::SampleData sample;
        sample.pcm.replace (randomBytes (200, 3));
        sample.information.setLength (100);

        // Every exchange works on number 4. The sample data receive asks for 0 bytes.
        if (name == "current program receive") return makeTask<CurrentProgramReceiver>().receive();
        if (name == "current program send") return makeTask<CurrentProgramTransmitter>().transmit (x58064_data::ProgramData());
        if (name == "program receive") return makeTask<ProgramDataReceiver>().receive (4);
        if (name == "program send") return makeTask<ProgramDataTransmitter>().transmit (4, x58064_data::ProgramData());
        if (name == "sample header receive") return makeTask<SampleInfoReceiver>().receive (4);
        if (name == "sample data receive") return makeTask<SampleDataReceiver>().receive (4, 0);
        if (name == "sample header send") return makeTask<SampleInfoTransmitter>().transmit (4, sample.information);
        if (name == "sample data send") return makeTask<SampleDataTransmitter>().transmit (4, sample);
        if (name == "sample delete") return makeTask<SampleDeleter>().deleteSample (4);
        // An unknown name fails the test. The -1 is not compared as a meaningful result.
        ADD_FAILURE() << "no exchange " << name;
        return -1;
    }
};

TEST_P (MidiTaskReplies, MapTheReplyToTheResult)
{
    const auto& c = GetParam();
    // Sample 4 exists, so the header and data receives and the delete have something to work on.
    instrument.setSample (4, "Four", Bytes (10, 0x11));
    instrument.setBehaviour (c.function, c.behaviour);

    const auto start = now();
    EXPECT_EQ (run (c.exchange), c.expected);
    EXPECT_EQ (since (start), c.elapsed);
    // Even after a time-out there is only one message, because a barrier would only precede the
    // next exchange and there is none here.
    EXPECT_EQ (instrument.getNumMessagesHeard(), 1) << "one message an exchange";
}

// Waits in this table: receives and current program send 5000 ms, program send, header send and
// delete 3000 ms, and sample data send 10000 ms for this small sample. late(4999) succeeds after
// 4999 ms, and late(5001) ends at the 5000 ms time-out. A memory-full answer to a current program
// send, and program dumps of another family or maker, are not taken as replies, so they end in
// time-outs.
INSTANTIATE_TEST_SUITE_P (Midi, MidiTaskReplies, ::testing::Values (
    ReplyCase { "current program receive", 0x11, "dump", {}, Result::noError, 0 },
    ReplyCase { "current program receive", 0x11, "none", silent(), Result::timeout, 5000 },
    ReplyCase { "current program receive", 0x11, "refusal", refusing(), Result::refusedWhileReceiving, 0 },
    ReplyCase { "current program receive", 0x11, "short dump", truncated(), Result::messageBroken, 0 },
    ReplyCase { "current program receive", 0x11, "late but in time", late (4999), Result::noError, 4999 },
    ReplyCase { "current program receive", 0x11, "too late", late (5001), Result::timeout, 5000 },
    ReplyCase { "current program send", 0x41, "acknowledgement", {}, Result::noError, 0 },
    ReplyCase { "current program send", 0x41, "none", silent(), Result::timeout, 5000 },
    ReplyCase { "current program send", 0x41, "refusal", refusing(), Result::refusedWhileWriting, 0 },
    ReplyCase { "current program send", 0x41, "memory full (not expected)", full(), Result::timeout, 5000 },
    ReplyCase { "program receive", 0x1D, "dump", {}, Result::noError, 0 },
    ReplyCase { "program receive", 0x1D, "none", silent(), Result::timeout, 5000 },
    ReplyCase { "program receive", 0x1D, "refusal", refusing(), Result::refusedWhileReceiving, 0 },
    ReplyCase { "program receive", 0x1D, "short dump", truncated(), Result::messageBroken, 0 },
    ReplyCase { "program receive", 0x1D, "another family", [] { Behaviour b; b.wrongFamily = true; return b; }(), Result::timeout, 5000 },
    ReplyCase { "program receive", 0x1D, "another maker", [] { Behaviour b; b.wrongMaker = true; return b; }(), Result::timeout, 5000 },
    ReplyCase { "program send", 0x4D, "acknowledgement", {}, Result::noError, 0 },
    ReplyCase { "program send", 0x4D, "none", silent(), Result::timeout, 3000 },
    ReplyCase { "program send", 0x4D, "refusal", refusing(), Result::refusedWhileWriting, 0 },
    ReplyCase { "sample header receive", 0x1E, "dump", {}, Result::noError, 0 },
    ReplyCase { "sample header receive", 0x1E, "none", silent(), Result::timeout, 5000 },
    ReplyCase { "sample header receive", 0x1E, "refusal", refusing(), Result::refusedWhileReceiving, 0 },
    ReplyCase { "sample header receive", 0x1E, "short dump", truncated(), Result::messageBroken, 0 },
    ReplyCase { "sample header receive", 0x1E, "huge length", [] { Behaviour b; b.hugeSampleLength = true; return b; }(), Result::messageBroken, 0 },
    ReplyCase { "sample data receive", 0x1F, "dump", {}, Result::noError, 0 },
    ReplyCase { "sample data receive", 0x1F, "none", silent(), Result::timeout, 5000 },
    ReplyCase { "sample data receive", 0x1F, "refusal", refusing(), Result::refusedWhileReceiving, 0 },
    ReplyCase { "sample header send", 0x4E, "acknowledgement", {}, Result::noError, 0 },
    ReplyCase { "sample header send", 0x4E, "none", silent(), Result::timeout, 3000 },
    ReplyCase { "sample header send", 0x4E, "refusal", refusing(), Result::refusedWhileWriting, 0 },
    ReplyCase { "sample header send", 0x4E, "memory full", full(), Result::memoryFull, 0 },
    ReplyCase { "sample data send", 0x4F, "acknowledgement", {}, Result::noError, 0 },
    ReplyCase { "sample data send", 0x4F, "none", silent(), Result::timeout, 10000 },
    ReplyCase { "sample data send", 0x4F, "refusal", refusing(), Result::refusedWhileWriting, 0 },
    ReplyCase { "sample delete", 0x4E, "acknowledgement", {}, Result::noError, 0 },
    ReplyCase { "sample delete", 0x4E, "none", silent(), Result::timeout, 3000 },
    ReplyCase { "sample delete", 0x4E, "refusal", refusing(), Result::refusedWhileWriting, 0 },
    ReplyCase { "sample delete", 0x4E, "memory full", full(), Result::memoryFull, 0 }));

//==============================================================================
// A write answered with a cut-short dump ends at once with "broken", whichever dump it is: it is
// the instrument's answer, not silence.
class MidiTaskBrokenReplies : public MidiTaskTest
{
};

// Each write is answered with a short dump of each of three dump functions, whether or not it
// matches the write, and every combination must end as messageBroken.
TEST_F (MidiTaskBrokenReplies, EndEveryWriteAtOnce)
{
    x58064_data::SampleData sample;
    sample.pcm.replace (randomBytes (200, 3));
    sample.information.setLength (100);

    // run takes the connection, so each pass can use the fresh world built for it.
    struct Write { const char* name; int function; std::function<int (const MidiConnection&)> run; };
    const Write writes[] {
        { "current program send", 0x41, [] (auto& c) { return CurrentProgramTransmitter (c).transmit (x58064_data::ProgramData()); } },
        { "program send", 0x4D, [] (auto& c) { return ProgramDataTransmitter (c).transmit (4, x58064_data::ProgramData()); } },
        { "sample header send", 0x4E, [&] (auto& c) { return SampleInfoTransmitter (c).transmit (4, sample.information); } },
        { "sample data send", 0x4F, [&] (auto& c) { return SampleDataTransmitter (c).transmit (4, sample); } },
        { "sample delete", 0x4E, [] (auto& c) { return SampleDeleter (c).deleteSample (4); } },
    };
    // 5 writes times 3 dump functions gives 15 passes, each in a world of its own, so no reply or
    // time-out from an earlier pass reaches the next.
    for (const auto& write : writes)
        for (const auto dump : { 0x41, 0x4D, 0x4E })
        {
            testsupport::InstrumentOnBus fresh;
            Behaviour broken;
            broken.brokenDumpFunction = dump;
            // The short dump answers the write's own function, the one the write sends.
            fresh.instrument.setBehaviour (write.function, broken);

            const auto start = fresh.clock.now.load();
            EXPECT_EQ (write.run (MidiConnection::of (fresh.manager)), Result::messageBroken) << write.name << ", short dump " << dump;
            // 0 ms elapsed: the broken dump ends the wait at once instead of letting it run out.
            EXPECT_EQ (fresh.clock.now.load() - start, 0u) << write.name << ", short dump " << dump;
        }
}

//==============================================================================
class MidiTaskTransfers : public MidiTaskTest
{
};

TEST_F (MidiTaskTransfers, ProgramsTravelBothWays)
{
    const auto block = randomProgram (5);
    instrument.setProgram (9, block);
    auto receiver = makeTask<ProgramDataReceiver>();
    receiver.setChannel (6);
    ASSERT_EQ (receiver.receive (9), Result::noError);
    // std::equal starts from the original block, so only the block's length of program.block is
    // compared.
    EXPECT_TRUE (std::equal (block.begin(), block.end(), receiver.program.block.begin()));
    // The request as logged carries function 0x1D and number 9 in bytes 6 and 7. Byte 2 is 0x36
    // for channel 6, just as 0x39 is for channel 9 in the reply-order test.
    EXPECT_EQ (instrument.getLog().back(), (Bytes { 0xF0, 0x7D, 0x36, 0x00, 0x02, 0x58, 0x1D, 0x09, 0xF7 }));

    auto transmitter = makeTask<ProgramDataTransmitter>();
    // The program just received is sent back into slot 2, and the instrument's slot must then hold
    // the original block.
    ASSERT_EQ (transmitter.transmit (2, receiver.program), Result::noError);
    EXPECT_EQ (instrument.getProgram (2), block);

    // The same program is written as the current program and then read back through a
    // current-program receive.
    auto currentTransmitter = makeTask<CurrentProgramTransmitter>();
    ASSERT_EQ (currentTransmitter.transmit (receiver.program), Result::noError);
    EXPECT_EQ (instrument.getCurrentProgram(), block);
    auto currentReceiver = makeTask<CurrentProgramReceiver>();
    ASSERT_EQ (currentReceiver.receive(), Result::noError);
    EXPECT_EQ (currentReceiver.program.block, receiver.program.block);
}

TEST_F (MidiTaskTransfers, SamplesTravelBothWaysWithinTheMemory)
{
    const auto pcm = randomBytes (30000, 6);
    // The instrument takes 30000 bytes of PCM with level 40000 and speed 20000. The assert fails
    // if it refuses the sample.
    ASSERT_TRUE (instrument.setSample (150, "Snare", pcm, 40000, 20000));

    auto headerReceiver = makeTask<SampleInfoReceiver>();
    ASSERT_EQ (headerReceiver.receive (150), Result::noError);
    EXPECT_EQ (headerReceiver.information.getName(), "Snare");
    // 30000 bytes at two bytes a frame give 15000 frames.
    EXPECT_EQ (headerReceiver.information.getLength(), 15000u);
    EXPECT_EQ (headerReceiver.information.getLevel(), 40000);
    EXPECT_EQ (headerReceiver.information.getSpeed(), 20000);

    auto dataReceiver = makeTask<SampleDataReceiver>();
    // Asking for exactly the PCM size succeeds, and the reply's payload holds those bytes.
    ASSERT_EQ (dataReceiver.receive (150, pcm.size()), Result::noError);
    EXPECT_EQ (dataReceiver.lastReply.payload, pcm);
    EXPECT_EQ (dataReceiver.receive (150, pcm.size() + 2), Result::messageBroken) << "fewer bytes than the header promised";

    x58064_data::SampleData sample;
    sample.information = headerReceiver.information;
    sample.pcm.replace (pcm);
    // The header goes first, then the data, both into slot 3. The header received from slot 150 is
    // reused.
    ASSERT_EQ (makeTask<SampleInfoTransmitter>().transmit (3, sample.information), Result::noError);
    ASSERT_EQ (makeTask<SampleDataTransmitter>().transmit (3, sample), Result::noError);
    EXPECT_EQ (instrument.getSample (3).pcm, pcm);
    // Equal records show that the header's fields reached slot 3 unchanged.
    EXPECT_EQ (instrument.getSample (3).record, instrument.getSample (150).record);
    // Two samples of 15000 frames now use memory.
    EXPECT_EQ (instrument.getBlocksUsed(), 2 * EmulatedInstrument::blocksFor (15000));

    // Deleting slot 150 frees only its own blocks, leaving those of slot 3.
    ASSERT_EQ (makeTask<SampleDeleter>().deleteSample (150), Result::noError);
    EXPECT_EQ (instrument.getSample (150).getLength(), 0u);
    EXPECT_EQ (instrument.getBlocksUsed(), EmulatedInstrument::blocksFor (15000));

    // The rest of the memory is too small for a sample of the whole memory.
    x58064_data::SampleInformation whole;
    whole.setLength (static_cast<std::uint32_t> (instrument::longestSampleFrames));
    // With one sample still in memory, a header for the longest possible sample is answered with
    // memoryFull.
    EXPECT_EQ (makeTask<SampleInfoTransmitter>().transmit (4, whole), Result::memoryFull);
}

TEST_F (MidiTaskTransfers, ALongReplyKeepsTheWaitGoingWhileItArrives)
{
    // 40,000 bytes of PCM arrive in 23 chunks of at most 2,048 bytes.
    const auto pcm = randomBytes (40000, 7);
    instrument.setSample (1, "Long", pcm);

    Behaviour slow;
    slow.chunkPauseMs = 4000; // each pause within the time-out, the whole reply far beyond it
    instrument.setBehaviour (0x1F, slow);
    auto receiver = makeTask<SampleDataReceiver>();
    const auto start = now();
    ASSERT_EQ (receiver.receive (1, pcm.size()), Result::noError);
    // 23 chunks leave 22 pauses, so 22 × 4000 = 88000 ms pass, far beyond the 5000 ms receive
    // time-out, yet each pause stays below it.
    EXPECT_EQ (since (start), 22u * 4000);
    EXPECT_EQ (receiver.lastReply.payload, pcm);

    // 5001 ms is longer than the 5000 ms receive time-out, so the first pause already ends the
    // wait.
    slow.chunkPauseMs = 5001;
    instrument.setBehaviour (0x1F, slow);
    EXPECT_EQ (receiver.receive (1, pcm.size()), Result::timeout);
}

TEST_F (MidiTaskTransfers, SampleDataSendWaitsOneSecondForEvery20000Bytes)
{
    // One second for every 20000 bytes, never below 10000 ms. 150000 bytes would give 7500 ms and
    // is raised to 10000, 200000 gives exactly 10000, 260000 gives 13000, and 9095688 gives
    // 454784.4, which is truncated to 454784.
    EXPECT_EQ (replyTimeout::forSampleDataDump (150000), 10000u);
    EXPECT_EQ (replyTimeout::forSampleDataDump (200000), 10000u);
    EXPECT_EQ (replyTimeout::forSampleDataDump (260000), 13000u);
    EXPECT_EQ (replyTimeout::forSampleDataDump (9095688), 454784u);
    // Reckoned in single precision, which rounds some sizes down and others up.
    EXPECT_EQ (replyTimeout::forSampleDataDump (320020), 16000u);
    // The exact quotients are 16001, 16002 and 16008, against the expected 16000, 16002 and 16007.
    EXPECT_EQ (replyTimeout::forSampleDataDump (320040), 16002u);
    EXPECT_EQ (replyTimeout::forSampleDataDump (320160), 16007u);

    x58064_data::SampleData sample;
    sample.pcm.replace (Bytes (227500, 0x40)); // 260,010 bytes packed
    // 227500 bytes at two bytes a frame give 113750 frames.
    sample.information.setLength (113750);
    // The data dump gets no answer, so the wait runs its full time-out.
    instrument.setBehaviour (0x4F, silent());
    const auto start = now();
    EXPECT_EQ (makeTask<SampleDataTransmitter>().transmit (0, sample), Result::timeout);
    // 260010 packed bytes divided by 20 give 13000.5, which becomes 13000 ms.
    EXPECT_EQ (since (start), 13000u);
}

//==============================================================================
// Replies that belong to another request.
class MidiTaskStaleReplies : public MidiTaskTest
{
};

// With numberOffset 1, each reply is a dump for a number one off from the one asked for, so every
// receive below ignores it and runs out its wait.
TEST_F (MidiTaskStaleReplies, ADumpOfAnotherNumberIsNotTaken)
{
    instrument.setProgram (5, randomProgram (8));
    Behaviour wrong;
    wrong.numberOffset = 1;
    // The same offset applies to program, sample header and sample data dumps.
    for (int function : { 0x1D, 0x1E, 0x1F })
        instrument.setBehaviour (function, wrong);

    EXPECT_EQ (makeTask<ProgramDataReceiver>().receive (4), Result::timeout);
    EXPECT_EQ (makeTask<SampleInfoReceiver>().receive (4), Result::timeout);
    EXPECT_EQ (makeTask<SampleDataReceiver>().receive (4, 0), Result::timeout);
}

TEST_F (MidiTaskStaleReplies, ALateProgramDoesNotLandInTheNextSlot)
{
    const auto zero = randomProgram (9), one = randomProgram (10);
    instrument.setProgram (0, zero);
    instrument.setProgram (1, one);
    instrument.setBehaviourForMessage (1, late (5500)); // after the first wait has given up
    instrument.setBehaviourForMessage (2, late (1000)); // and before the second reply

    auto receiver = makeTask<ProgramDataReceiver>();
    // Timeline: request 0 at 0 ms, time-out at 5000, request 1 sent at 5000. Program 0 arrives at
    // 5500 and program 1 at 6000, and only the latter may be taken.
    EXPECT_EQ (receiver.receive (0), Result::timeout);
    ASSERT_EQ (receiver.receive (1), Result::noError);
    EXPECT_TRUE (std::equal (one.begin(), one.end(), receiver.program.block.begin()));
}

// The first message is acknowledged twice and the second is refused. If the left-over
// acknowledgement were taken, the second transmit would report noError.
TEST_F (MidiTaskStaleReplies, AnAcknowledgementLeftOverIsNotTakenForTheNextOne)
{
    Behaviour twice;
    twice.duplicate = true;
    instrument.setBehaviourForMessage (1, twice);
    instrument.setBehaviourForMessage (2, refusing());

    auto transmitter = makeTask<SampleInfoTransmitter>();
    x58064_data::SampleInformation information;
    // No time-out happens here, so the second transmit goes out without a barrier.
    EXPECT_EQ (transmitter.transmit (0, information), Result::noError);
    settle(); // the second acknowledgement is in the queue now
    EXPECT_EQ (transmitter.transmit (1, information), Result::refusedWhileWriting);
}

// Only a message that is still arriving keeps the wait going. Whole messages of other kinds, from
// a device that talks every two seconds, must not: the inquiry would never end.
TEST_F (MidiTaskStaleReplies, WholeMessagesOfOtherKindsDoNotProlongTheWait)
{
    instrument.setBehaviour (EmulatedInstrument::deviceInquiry, silent());
    // The same acknowledgement bytes are used by the tests below that send unsolicited messages.
    const Bytes acknowledgement { 0xF0, 0x7D, 0x36, 0x00, 0x02, 0x58, 0x23, 0xF7 };
    // The instrument sends them unasked at 2000, 4000 and 6000 ms on the clock.
    for (std::uint32_t at : { 2000u, 4000u, 6000u })
        instrument.sendUnsolicited (acknowledgement, at);

    DeviceInquiry inquiry (connection);
    const auto start = now();
    EXPECT_EQ (inquiry.inquire(), Result::timeout);
    // Exactly 3000 ms: the acknowledgement at 2000 did not extend the inquiry's wait.
    EXPECT_EQ (since (start), 3000u);
}

TEST_F (MidiTaskStaleReplies, OtherKindsAreDroppedWhileWaiting)
{
    instrument.setSample (2, "Two", Bytes (8, 1));
    // The header dump for sample 2 comes 2000 ms after the request, and the unsolicited
    // acknowledgement comes at 1000, before it.
    instrument.setBehaviour (0x1E, late (2000));
    instrument.sendUnsolicited (Bytes { 0xF0, 0x7D, 0x36, 0x00, 0x02, 0x58, 0x23, 0xF7 }, 1000);

    auto receiver = makeTask<SampleInfoReceiver>();
    const auto start = now();
    EXPECT_EQ (receiver.receive (2), Result::noError);
    // The acknowledgement at 1000 neither ends the wait nor is returned. The result comes from the
    // header at 2000.
    EXPECT_EQ (since (start), 2000u);
    EXPECT_EQ (receiver.information.getName(), "Two");
}

// Another device streams a long message of its own, a part every two seconds: only parts of the
// instrument maker's messages keep a wait going, so the inquiry still gives up after three seconds.
TEST_F (MidiTaskStaleReplies, AnotherDevicesLongMessageDoesNotProlongTheWait)
{
    instrument.setBehaviour (EmulatedInstrument::deviceInquiry, silent());
    // Parts as a port delivers them: a full input buffer each.
    auto first = Bytes (CQLXMidi::inputBufferSize, 0x11);
    // Only the first part opens a system exclusive message with 0xF0, and its second byte differs
    // from the instrument's messages. The later parts have no start byte, and a lone 0xF7 at 12000
    // ends the message.
    first[0] = 0xF0;
    first[1] = 0x41;
    instrument.sendUnsolicited (first, 1000);
    // Parts arrive at 3000, 5000, 7000, 9000 and 11000 ms.
    for (std::uint32_t at = 3000; at <= 11000; at += 2000)
        instrument.sendUnsolicited (Bytes (CQLXMidi::inputBufferSize, 0x11), at);
    instrument.sendUnsolicited (Bytes { 0xF7 }, 12000);

    DeviceInquiry inquiry (connection);
    const auto start = now();
    EXPECT_EQ (inquiry.inquire(), Result::timeout);
    EXPECT_EQ (since (start), 3000u);
}

// A task keeps what it hears only while one of its exchanges waits: nothing heard before a wait
// is taken for its reply.
TEST_F (MidiTaskStaleReplies, AnIdleTaskKeepsNothing)
{
    // WaitingTask lets the test call waitForReply directly, with no request sent first.
    auto transmitter = makeTask<testsupport::WaitingTask<ProgramDataTransmitter>>();
    const Bytes acknowledgement { 0xF0, 0x7D, 0x36, 0x00, 0x02, 0x58, 0x23, 0xF7 };
    // 1000 acknowledgements arrive while no wait is running.
    for (int i = 0; i < 1000; ++i)
        instrument.sendUnsolicited (acknowledgement);
    // Lets all of them reach the task before the wait starts, so none is still in flight.
    settle();

    const auto start = now();
    // The wait finds nothing and runs its full 3000 ms.
    EXPECT_EQ (transmitter.waitForReply ({ AnalyzedInformationKind::acknowledgement }, 3000).kind, AnalyzedInformationKind::nothing);
    EXPECT_EQ (since (start), 3000u);
}

//==============================================================================
// The instrument answers in order, each message once at most, as late as it likes. After a wait
// that ended without its reply, a barrier (a sample header request of a number of its own) goes
// before the next message, and every reply before the barrier's own answer is dropped: a late
// reply never answers a later request, and one lost reply costs one time-out.
class MidiTaskReplyOrder : public MidiTaskTest
{
protected:
    // The instrument answers in the order it hears, so a late answer holds back every answer after
    // it.
    MidiTaskReplyOrder() { instrument.setAnswersInOrder (true); }

    // 2000 random bytes from seed 13, with length 1000. A test below builds the same bytes again
    // to compare them with what the instrument holds.
    x58064_data::SampleData makeSample()
    {
        x58064_data::SampleData sample;
        sample.pcm.replace (randomBytes (2000, 13));
        sample.information.setLength (1000);
        return sample;
    }

    // What the instrument heard, in words: "header 3", "barrier 0", "data 3".
    std::vector<std::string> heard()
    {
        std::vector<std::string> words;
        for (const auto& m : instrument.getLog())
        {
            // The number comes from bytes 7 and 8 as two 7-bit parts, low part first. A message of
            // 8 bytes or fewer gets no number.
            const auto number = m.size() > 8 ? std::to_string (m[7] | (m[8] << 7)) : std::string();
            // The function byte is at index 6. Shorter messages, such as the 6-byte inquiry, come
            // out as "other".
            switch (m.size() > 6 ? m[6] : 0)
            {
                // A barrier is a sample header request, function 0x1E, which is why it shows up
                // under that function.
                case 0x1E: words.push_back ("barrier " + number); break;
                case 0x4E: words.push_back ("header " + number); break;
                case 0x4F: words.push_back ("data " + number); break;
                default: words.push_back ("other"); break;
            }
        }
        return words;
    }
};

TEST_F (MidiTaskReplyOrder, OneLostReplyCostsOneTimeOut)
{
    // Message 1, header 0, is never answered.
    instrument.setBehaviourForMessage (1, silent());
    const auto sample = makeSample();
    auto headerSender = makeTask<SampleInfoTransmitter>();

    auto start = now();
    EXPECT_EQ (headerSender.transmit (0, sample.information), Result::timeout);
    EXPECT_EQ (since (start), 3000u);

    start = now();
    // This exchange sends barrier 0 before header 1. Both are answered at once, so no time passes.
    EXPECT_EQ (headerSender.transmit (1, sample.information), Result::noError);
    EXPECT_EQ (headerSender.transmit (2, sample.information), Result::noError);
    EXPECT_EQ (since (start), 0u);
    EXPECT_EQ (heard(), (std::vector<std::string> { "header 0", "barrier 0", "header 1", "header 2" }));
}

// Whatever the late reply says, it is dropped before the barrier's answer, and the next exchange
// gets its own reply.
TEST_F (MidiTaskReplyOrder, ALateReplyNeverAnswersTheNextRequest)
{
    struct Case { const char* name; Behaviour late; Behaviour next; int expected; };
    // A reply that comes 5100 ms late, after the 3000 ms header wait, with a change of what it
    // says applied on top.
    const auto lateAnd = [] (auto change) { auto b = late (5100); change (b); return b; };
    const Case cases[] {
        { "late acknowledgement, refused next", late (5100), refusing(), Result::refusedWhileWriting },
        { "late refusal, acknowledged next", lateAnd ([] (Behaviour& b) { b.refuse = true; }), {}, Result::noError },
        { "late memory full, acknowledged next", lateAnd ([] (Behaviour& b) { b.memoryFull = true; }), {}, Result::noError },
        { "late acknowledgement, memory full next", late (5100), full(), Result::memoryFull },
        { "late acknowledgement, lost next", late (5100), silent(), Result::timeout },
    };
    for (const auto& c : cases)
    {
        testsupport::InstrumentOnBus fresh;
        fresh.instrument.setAnswersInOrder (true);
        // Message 1 is header 0, message 2 is barrier 0 and message 3 is header 1.
        fresh.instrument.setBehaviourForMessage (1, c.late);
        fresh.instrument.setBehaviourForMessage (3, c.next); // after the barrier
        const auto sample = makeSample();
        SampleInfoTransmitter headerSender (MidiConnection::of (fresh.manager));
        EXPECT_EQ (headerSender.transmit (0, sample.information), Result::timeout) << c.name;
        EXPECT_EQ (headerSender.transmit (1, sample.information), c.expected) << c.name;
        // Three messages in every case: header 0, the barrier and header 1, with no extra resend.
        EXPECT_EQ (fresh.instrument.getNumMessagesHeard(), 3) << c.name;
    }
}

// A time-out for a sample header, its resend and the data: each late reply is dropped by the
// barrier before the next try, and the data the instrument refuses is never taken for sent.
TEST_F (MidiTaskReplyOrder, ALateAcknowledgementDoesNotTurnARefusedDumpIntoSuccess)
{
    // Header 0 is acknowledged 5100 ms later, after its 3000 ms wait has ended.
    instrument.setBehaviourForMessage (1, late (5100));
    instrument.setBehaviourForMessage (3, late (3500)); // the resend, after the barrier
    // Every data dump is refused, and the refusal comes 10500 ms later, after the 10000 ms data
    // wait for this small sample.
    instrument.setBehaviour (0x4F, [] { auto b = late (10500); b.refuse = true; return b; }());

    const auto sample = makeSample();
    auto headerSender = makeTask<SampleInfoTransmitter>();
    auto dataSender = makeTask<SampleDataTransmitter>();
    EXPECT_EQ (headerSender.transmit (0, sample.information), Result::timeout);
    EXPECT_EQ (headerSender.transmit (0, sample.information), Result::timeout);
    // The third try goes out after barrier 1 and is answered at once.
    EXPECT_EQ (headerSender.transmit (0, sample.information), Result::noError);
    EXPECT_EQ (dataSender.transmit (0, sample), Result::timeout);
    // The second data try goes out after barrier 2, and the first try's late refusal must not pass
    // for its answer.
    EXPECT_EQ (dataSender.transmit (0, sample), Result::timeout);
    // The instrument's sample 0 must not hold the PCM that makeSample built.
    EXPECT_NE (instrument.getSample (0).pcm, randomBytes (2000, 13)) << "the refused data are not on the instrument";
    EXPECT_EQ (heard(), (std::vector<std::string> { "header 0", "barrier 0", "header 0", "barrier 1", "header 0", "data 0",
                                                    "barrier 2", "data 0" }));
}

// A barrier answered too late ends its exchange with a time-out before the message goes out; the
// next barrier has a number of its own, so the late answer of the first cannot pass for it.
TEST_F (MidiTaskReplyOrder, ABarrierAnsweredLateIsToldFromTheNext)
{
    instrument.setBehaviourForMessage (1, late (8000)); // still on its way when the second barrier is answered
    instrument.setBehaviourForMessage (2, late (3500));
    const auto sample = makeSample();
    auto headerSender = makeTask<SampleInfoTransmitter>();

    // Header 0's wait ends at 3000 ms.
    EXPECT_EQ (headerSender.transmit (0, sample.information), Result::timeout);
    auto start = now();
    // Barrier 0's answer comes 3500 ms after it went out, so this exchange times out at 3000
    // without sending header 1.
    EXPECT_EQ (headerSender.transmit (1, sample.information), Result::timeout);
    EXPECT_EQ (since (start), 3000u);
    EXPECT_EQ (heard(), (std::vector<std::string> { "header 0", "barrier 0" })) << "nothing goes out before the barrier's answer";

    start = now();
    // Barrier 1 goes out first, and header 2 is sent only after barrier 1 is answered.
    EXPECT_EQ (headerSender.transmit (2, sample.information), Result::noError);
    EXPECT_EQ (since (start), 2000u) << "until the first header's answer, the first barrier's and its own";
    EXPECT_EQ (heard(), (std::vector<std::string> { "header 0", "barrier 0", "barrier 1", "header 2" }));
}

// However long the instrument stays silent, the barriers go on, and once it answers again the
// connection is in step again.
TEST_F (MidiTaskReplyOrder, AnInstrumentThatAnswersAgainIsFoundInStepAfterAnyNumberOfBarriers)
{
    // Neither header sends nor barriers are answered, so every exchange after the first fails at
    // its barrier.
    instrument.setBehaviour (0x4E, silent());
    instrument.setBehaviour (0x1E, silent());
    const auto sample = makeSample();
    auto headerSender = makeTask<SampleInfoTransmitter>();
    for (int i = 0; i < 250; ++i) // more than the 200 numbers a barrier can have
        ASSERT_EQ (headerSender.transmit (0, sample.information), Result::timeout) << i;
    // 1 header plus 249 barriers makes 250 messages.
    EXPECT_EQ (instrument.getNumMessagesHeard(), 250) << "the header once, then a barrier each time";

    // From here on the instrument answers everything again.
    instrument.clearBehaviours();
    // A barrier, then header 0, both answered.
    EXPECT_EQ (headerSender.transmit (0, sample.information), Result::noError);
    const auto start = now();
    EXPECT_EQ (headerSender.transmit (1, sample.information), Result::noError);
    // 0 ms: the connection is in step, so no barrier wait comes first.
    EXPECT_EQ (since (start), 0u);
}

// The device inquiry goes out at once, however out of step the connection is: it finds the
// channel that the barriers must go out on. An instrument set to another channel during a time-out
// answers no barrier on its old one, and without the inquiry first it could never be reached again.
TEST_F (MidiTaskReplyOrder, AnInstrumentOnAnotherChannelAfterATimeOutIsFoundAgain)
{
    auto identity = instrument.getIdentity();
    // From now on the instrument ignores messages that are not on its own channel.
    identity.hearsOnlyItsChannel = true;
    instrument.setIdentity (identity);
    const auto sample = makeSample();

    DeviceInquiry inquiry (connection);
    ASSERT_EQ (inquiry.inquire(), Result::noError);
    SampleInfoTransmitter headerSender (connection);
    // The sender uses channel 6, which the inquiry reported.
    headerSender.setChannel (inquiry.getChannel());
    // Message 1 is the inquiry, so message 2, header 0, goes unanswered.
    instrument.setBehaviourForMessage (2, silent());
    ASSERT_EQ (headerSender.transmit (0, sample.information), Result::timeout);

    // The instrument moves to channel 9 after the time-out, so it would not answer a barrier on
    // channel 6.
    identity.channel = 9;
    instrument.setIdentity (identity);
    DeviceInquiry again (connection);
    // The inquiry goes out with no barrier first, as the second "other" straight after "header 0"
    // in the log shows.
    EXPECT_EQ (again.inquire(), Result::noError);
    EXPECT_EQ (again.getChannel(), 9);
    SampleInfoTransmitter nextSender (connection);
    nextSender.setChannel (again.getChannel());
    EXPECT_EQ (nextSender.transmit (1, sample.information), Result::noError);
    EXPECT_EQ (heard(), (std::vector<std::string> { "other", "header 0", "other", "barrier 0", "header 1" }));
    // Log entry 3 is the barrier, and byte 2 being 0x39 shows it went out on channel 9.
    EXPECT_EQ (instrument.getLog()[3][2], 0x39) << "the barrier goes out on the channel the inquiry found";
}

//==============================================================================
class MidiTaskResend : public MidiTaskTest
{
protected:
    // The clock at each program request the instrument hears.
    std::vector<std::uint32_t> requestTimes()
    {
        // `times` is written from onArrival and read here, so both take the same lock.
        const std::lock_guard<std::mutex> guard (lock);
        return times;
    }

    void recordRequests (Behaviour behaviour)
    {
        // Records the clock each time a program request arrives. The behaviour given is otherwise
        // kept as passed.
        behaviour.onArrival = [this] { const std::lock_guard<std::mutex> guard (lock); times.push_back (now()); };
        instrument.setBehaviour (0x1D, behaviour);
    }

    std::mutex lock;
    std::vector<std::uint32_t> times;
};

TEST_F (MidiTaskResend, ResendsSixSecondsAfterASilentTryAndGivesUpAfterThree)
{
    recordRequests (silent());
    auto receiver = makeTask<ProgramDataReceiver>();
    const auto start = now();
    // The argument is the program number, 3. The retry count is the task's own.
    EXPECT_EQ (receiver.receiveWithRetry (3), Result::timeout);
    // Four requests 6000 ms apart: the first try and three resends.
    EXPECT_EQ (requestTimes(), (std::vector<std::uint32_t> { start, start + 6000, start + 12000, start + 18000 }));
    // The last request at 18000 plus its 5000 ms wait gives 23000.
    EXPECT_EQ (since (start), 23000u);
}

TEST_F (MidiTaskResend, StopsAtTheFirstDump)
{
    recordRequests ({});
    // Message 1 is refused and message 2 answered with a short dump. Both lead to a resend.
    instrument.setBehaviourForMessage (1, refusing());
    instrument.setBehaviourForMessage (2, truncated());
    const auto block = randomProgram (11);
    instrument.setProgram (3, block);

    auto receiver = makeTask<ProgramDataReceiver>();
    EXPECT_EQ (receiver.receiveWithRetry (3), Result::noError);
    // The third request brings the dump, and no fourth request is sent.
    EXPECT_EQ (instrument.getNumMessagesHeard(), 3);
    EXPECT_TRUE (std::equal (block.begin(), block.end(), receiver.program.block.begin()));
}

TEST_F (MidiTaskResend, ACancelBetweenTriesEndsIt)
{
    std::atomic<bool> cancelled { false };
    Behaviour cancelOnArrival = silent();
    // The first request's arrival raises the cancel flag. The request itself stays unanswered.
    cancelOnArrival.onArrival = [&] { cancelled = true; };
    instrument.setBehaviour (0x1D, cancelOnArrival);

    auto receiver = makeTask<ProgramDataReceiver>();
    // The cancel check is passed as the second argument. It ends the retries with canceled after
    // one request.
    EXPECT_EQ (receiver.receiveWithRetry (3, [&] { return cancelled.load(); }), Result::canceled);
    EXPECT_EQ (instrument.getNumMessagesHeard(), 1);
}

//==============================================================================
// A wait hands the clock what is left of its time-out, however long that is: a time-out of more
// than 2^31 ms must not turn into a negative pause, which waits for ever.
TEST (MidiTaskWait, LongTimeOutsReachTheClockAsLongPauses)
{
    // A clock that never sleeps in real time. It advances its counter by each pause it is asked to
    // wait.
    struct RecordingClock final : platform::Clock
    {
        void sleep (int) override {}
        bool wait (juce::WaitableEvent&, int milliseconds) override
        {
            // Keeps the shortest pause asked for, so a zero or negative pause shows up in the
            // check below.
            shortest = std::min (shortest, milliseconds);
            // A pause of 0 or less still advances the counter by 0x7FFFFFFF, so the loop can end
            // while `shortest` keeps the bad value.
            now += milliseconds > 0 ? static_cast<std::uint32_t> (milliseconds) : 0x7FFFFFFFu;
            // The event is never signalled, so every pause runs to its end.
            return false;
        }
        std::uint32_t getMillisecondCounter() override { return now; }

        std::uint32_t now = 0xFFFFFF00u; // the counter wraps around during the wait
        int shortest = std::numeric_limits<int>::max();
    } clock;

    // Its own bus, port and ReplySync, with no instrument, so no reply can ever arrive.
    platform::midi::VirtualMidiBus bus;
    CQLXMidi port (bus);
    ReplySync replies (port);
    testsupport::WaitingTask<MidiCommunicationTask> task ({ port, clock, replies });
    // The longest possible time-out, 0xFFFFFFFF ms.
    EXPECT_EQ (task.waitForReply ({ AnalyzedInformationKind::acknowledgement }, 0xFFFFFFFFu).kind, AnalyzedInformationKind::nothing);
    EXPECT_GT (clock.shortest, 0);
    // Unsigned arithmetic makes the wrapped counter give the plain sum. No int pause exceeds
    // 0x7FFFFFFF, so reaching 0xFFFFFFFF takes at least three pauses.
    EXPECT_EQ (clock.now - 0xFFFFFF00u, 0xFFFFFFFFu);
}

//==============================================================================
TEST (MidiTaskLifetime, ATaskDestroyedWhileRepliesArriveIsNotCalledAgain)
{
    testsupport::InstrumentOnBus world;
    // A 200000-byte sample, so its dump arrives in many parts.
    world.instrument.setSample (0, "Big", randomBytes (200000, 12));
    Behaviour flood;
    flood.duplicate = true;
    // Every sample data request is answered twice, so replies keep coming.
    world.instrument.setBehaviour (0x1F, flood);
    const auto request = SysExGenerator (0).createSampleDataRequest (0);

    for (int i = 0; i < 10; ++i)
    {
        auto task = std::make_unique<SampleDataReceiver> (MidiConnection::of (world.manager));
        // The request goes straight out on the port, not through the task.
        world.manager.getMidi().Send (CQLXMidiMessage (request.data(), static_cast<std::uint32_t> (request.size())));
        // Waits of 0, 200, up to 1800 µs, so each task is destroyed at a different point in the
        // reply stream.
        std::this_thread::sleep_for (std::chrono::microseconds (200 * i));
        task.reset();
    }
    // Up to 10000 real milliseconds for the replies to finish.
    for (int i = 0; i < 10000 && ! world.isSettled(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    // Ten requests heard, one for each task.
    EXPECT_EQ (world.instrument.getNumMessagesHeard(), 10);
}
} // namespace

// These suites also run under ThreadSanitizer.
ALSO_UNDER_THREAD_SANITIZER (MidiTaskBrokenReplies);
ALSO_UNDER_THREAD_SANITIZER (MidiTaskDeviceInquiry);
// MidiTaskLifetime and MidiTaskWait are plain TEST suites without the fixture, and they are listed
// here by name in the same way.
ALSO_UNDER_THREAD_SANITIZER (MidiTaskLifetime);
ALSO_UNDER_THREAD_SANITIZER (MidiTaskReplies);
ALSO_UNDER_THREAD_SANITIZER (MidiTaskReplyOrder);
ALSO_UNDER_THREAD_SANITIZER (MidiTaskResend);
ALSO_UNDER_THREAD_SANITIZER (MidiTaskStaleReplies);
ALSO_UNDER_THREAD_SANITIZER (MidiTaskTransfers);
ALSO_UNDER_THREAD_SANITIZER (MidiTaskWait);
