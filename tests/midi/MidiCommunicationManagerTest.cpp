/*
 * Tests the background sender of the current program, and the manager that sequences it with
 * transfers run through a progress dialog, against an emulated instrument on a virtual bus.
 * MidiBackgroundSenderTest builds an AsyncCurrentProgramTransmitter whose processes send over the
 * fixture's bus. HeldInstrument blocks the instrument on the first current program dump, so a test
 * can act while a send is in progress. MidiCommunicationManagerTest reuses that fixture and points
 * the manager singleton at the same bus. It also swaps in InstantDialog, which runs each transfer
 * at once and records the state it found when shown.
 */
#include "support/MidiTestSupport.h"

#include "application/CurrentData.h"
#include "data/DataCenter.h"
#include "midi/MidiCommunicationManager.h"
#include "midi/processes/TransmitProcesses.h"
#include "support/InstrumentOnBus.h"
#include "support/SharedState.h"
#include "support/ThreadSanitizerSuites.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <random>

namespace
{
using namespace x58064_midi;
using testsupport::EmulatedInstrument;
using Behaviour = EmulatedInstrument::Behaviour;
using Bytes = std::vector<std::uint8_t>;

// The byte compared at index 6 of each logged message to pick out current program dumps, and the
// message kind that HeldInstrument holds on.
constexpr int currentProgramDump = 0x41;

// Fills a whole program block with seeded random bytes. The tests rebuild an expected program by
// calling this again with the same seed, so equal seeds must give equal blocks.
x58064_data::ProgramData makeProgram (unsigned seed)
{
    x58064_data::ProgramData program;
    auto block = miditest::randomBytes (x58064_data::programBlockSize, seed);
    program.setBinary (block.data(), block.size());
    return program;
}

Bytes bytesOf (const x58064_data::ProgramData& program) { return Bytes (program.block.begin(), program.block.end()); }

// Holds the instrument at the first current program it hears until the test lets it go on, so
// that the test acts while a send is in progress.
class HeldInstrument
{
public:
    explicit HeldInstrument (EmulatedInstrument& instrument)
    {
        Behaviour hold;
        // The first arrival sets holding, wakes waitUntilHolding and then blocks the instrument's
        // thread until release clears holding. heldOnce lets every later arrival through at once.
        hold.onArrival = [this] {
            std::unique_lock<std::mutex> guard (lock);
            if (heldOnce)
                return;
            heldOnce = holding = true;
            changed.notify_all();
            changed.wait (guard, [this] { return ! holding; });
        };
        instrument.setBehaviour (currentProgramDump, hold);
    }

    // Releasing on destruction keeps a held arrival from waiting forever when a test leaves early
    // through a failed assertion.
    ~HeldInstrument() { release(); }

    bool waitUntilHolding()
    {
        std::unique_lock<std::mutex> guard (lock);
        // Returns false after five seconds without an arrival, so the tests get a failed assertion
        // instead of a hang.
        return changed.wait_for (guard, std::chrono::seconds (5), [this] { return holding; });
    }

    void release()
    {
        const std::lock_guard<std::mutex> guard (lock);
        holding = false;
        changed.notify_all();
    }

    // Lets the instrument go on after a while, from another thread, for a test whose own thread blocks.
    std::thread releaseLater (int milliseconds)
    {
        // The thread captures this, so the caller must join it before the HeldInstrument goes
        // away.
        return std::thread ([this, milliseconds] {
            std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
            release();
        });
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    bool heldOnce = false, holding = false;
};

class MidiBackgroundSenderTest : public ::testing::Test
{
protected:
    AsyncCurrentProgramTransmitter::ProcessMaker sendOverTheBus()
    {
        // Each request becomes a TransmitCurrentProgramProcess that talks through the fixture's
        // device manager, so the emulated instrument hears every send.
        return [this] (const x58064_data::ProgramData& program) {
            return std::make_unique<TransmitCurrentProgramProcess> (program, MidiConnection::of (world.manager));
        };
    }

    // The current program dumps the instrument heard, by their program's first byte.
    std::vector<Bytes> currentProgramsHeard()
    {
        std::vector<Bytes> blocks;
        for (const auto& message : instrument.getLog())
            if (message.size() > 6 && message[6] == currentProgramDump)
                blocks.push_back (message);
        return blocks;
    }

    // Declared before the reference below, which binds to its instrument, because members are
    // built in declaration order.
    testsupport::InstrumentOnBus world;
    EmulatedInstrument& instrument = world.instrument;
};

TEST_F (MidiBackgroundSenderTest, FiveQuickSelectionsSendTheFirstAndThenOnlyTheLast)
{
    HeldInstrument held (instrument);
    AsyncCurrentProgramTransmitter sender (sendOverTheBus());

    // While the first send is held, requests 2 to 5 arrive. The test expects two dumps, the second
    // carrying seed 5, so the sender must keep only the newest pending request rather than queue
    // all four.
    sender.request (makeProgram (1));
    ASSERT_TRUE (held.waitUntilHolding());
    for (unsigned seed : { 2u, 3u, 4u, 5u })
        sender.request (makeProgram (seed));
    held.release();

    ASSERT_TRUE (miditest::waitUntil ([&] { return ! sender.isRunning(); }));
    EXPECT_EQ (currentProgramsHeard().size(), 2u);
    EXPECT_EQ (instrument.getCurrentProgram(), bytesOf (makeProgram (5)));
}

// However the requests fall against the thread's end, the newest one reaches the instrument and
// nothing stays pending.
TEST_F (MidiBackgroundSenderTest, TheNewestRequestIsAlwaysSent)
{
    AsyncCurrentProgramTransmitter sender (sendOverTheBus());
    // A fixed seed keeps the gaps reproducible. Each gap is 0 to 2999 microseconds, so requests
    // can fall during a send or after the thread has ended. The last seed is 100 + 59 = 159.
    std::mt19937 random (17);
    for (unsigned round = 0; round < 60; ++round)
    {
        sender.request (makeProgram (100 + round));
        std::this_thread::sleep_for (std::chrono::microseconds (random() % 3000));
    }
    ASSERT_TRUE (miditest::waitUntil ([&] { return ! sender.isRunning(); }));
    EXPECT_EQ (instrument.getCurrentProgram(), bytesOf (makeProgram (159)));
}

TEST_F (MidiBackgroundSenderTest, AFailedSendIsDroppedAndTheNextOneGoesOut)
{
    AsyncCurrentProgramTransmitter sender (sendOverTheBus());
    Behaviour refuse;
    refuse.refuse = true;
    // The instrument refuses one message, picked by its index. The test expects the sender to
    // carry on and still deliver program 2.
    instrument.setBehaviourForMessage (2, refuse);

    sender.request (makeProgram (1));
    ASSERT_TRUE (miditest::waitUntil ([&] { return ! sender.isRunning(); }));
    sender.request (makeProgram (2));
    ASSERT_TRUE (miditest::waitUntil ([&] { return ! sender.isRunning(); }));
    EXPECT_EQ (instrument.getCurrentProgram(), bytesOf (makeProgram (2)));
}

TEST_F (MidiBackgroundSenderTest, DestroyingTheSenderDuringASendWaitsForItAndDropsThePending)
{
    HeldInstrument held (instrument);
    // Declared outside the block so it can be joined after the sender's destructor. That
    // destructor blocks this thread until the releaser frees the instrument 30 milliseconds later.
    std::thread releaser;
    {
        AsyncCurrentProgramTransmitter sender (sendOverTheBus());
        sender.request (makeProgram (1));
        if (! held.waitUntilHolding())
            FAIL() << "the send did not start";
        sender.request (makeProgram (2));
        releaser = held.releaseLater (30);
    } // the destructor returns once the send in progress has ended
    releaser.join();
    // Only program 1 arrives and only one dump is heard, so the pending program 2 was dropped
    // rather than sent.
    EXPECT_EQ (instrument.getCurrentProgram(), bytesOf (makeProgram (1)));
    EXPECT_EQ (currentProgramsHeard().size(), 1u);
}

//==============================================================================
// Stands in for the progress dialog: runs the process at once on the calling thread and notes
// what it found when the dialog would have shown.
struct InstantDialog final : ProcessDialog
{
    int runModal (const juce::String& title, midi::MidiCommunicationProcess& process) override
    {
        ++runs;
        lastTitle = title;
        // Both flags are read before the process runs, so they show the state the manager set up
        // before opening the dialog.
        senderWasRunning = MidiCommunicationManager::getInstance()->getTransmitter().isRunning();
        busyDuringRun = MidiCommunicationManager::getInstance()->isBusy();
        if (onShow)
            onShow();
        // Returns 0 on success and 1 otherwise, the values the manager tests expect from the
        // transfer starters.
        return process.isSucceeded (process.execute()) ? 0 : 1;
    }

    int runs = 0;
    juce::String lastTitle;
    bool senderWasRunning = true, busyDuringRun = false;
    std::function<void()> onShow;
};

class MidiCommunicationManagerTest : public MidiBackgroundSenderTest
{
protected:
    MidiCommunicationManagerTest()
    {
        // Called in both the constructor and the destructor, so each test starts and ends with
        // shared state freshly reset.
        testsupport::resetSharedStateForTesting();
        manager().useDeviceManagerForTesting (world.manager);
        manager().setProcessDialog (&dialog);
    }

    ~MidiCommunicationManagerTest() override { testsupport::resetSharedStateForTesting(); }

    static MidiCommunicationManager& manager() { return *MidiCommunicationManager::getInstance(); }

    InstantDialog dialog;
};

TEST_F (MidiCommunicationManagerTest, ACommandTransferWaitsForARunningBackgroundSend)
{
    HeldInstrument held (instrument);
    manager().requestCurrentProgramTransmission (makeProgram (1));
    ASSERT_TRUE (held.waitUntilHolding());
    // Program 2 is still pending when the command transfer begins. The single dump expected below
    // shows that the transfer discards it.
    manager().requestCurrentProgramTransmission (makeProgram (2)); // dropped by the command

    Bytes currentProgramAtShow;
    dialog.onShow = [&] { currentProgramAtShow = instrument.getCurrentProgram(); };
    // writeSelectedPrograms blocks this thread until the held send ends, so the release must come
    // from another thread.
    auto releaser = held.releaseLater (30);
    x58064_data::LibraryData library;
    library.getProgramData (3) = makeProgram (3);
    EXPECT_EQ (manager().writeSelectedPrograms ({ 3 }, library), 0);
    releaser.join();

    // The dialog found the sender stopped and the instrument already holding program 1, so the
    // transfer began only after the background send ended.
    EXPECT_FALSE (dialog.senderWasRunning);
    EXPECT_EQ (currentProgramAtShow, bytesOf (makeProgram (1))) << "the send had ended";
    EXPECT_EQ (currentProgramsHeard().size(), 1u) << "what was pending is dropped";
    EXPECT_EQ (instrument.getProgram (3), bytesOf (makeProgram (3)));
}

TEST_F (MidiCommunicationManagerTest, TheStartersRunTheirTransferMarkedBusy)
{
    instrument.setProgram (5, bytesOf (makeProgram (55)));
    x58064_data::LibraryData destination;
    EXPECT_EQ (manager().receiveSelectedPrograms ({ 5 }, destination), 0);
    EXPECT_TRUE (dialog.busyDuringRun);
    EXPECT_FALSE (manager().isBusy());
    EXPECT_EQ (destination.getProgramData (5).block, makeProgram (55).block);

    // Refusing the messages that the instrument keys by 0x1D makes the second receive fail with 1.
    // It still went through the dialog, hence two runs, and busy is cleared after a failure too.
    Behaviour refuse;
    refuse.refuse = true;
    instrument.setBehaviour (0x1D, refuse);
    EXPECT_EQ (manager().receiveSelectedPrograms ({ 5 }, destination), 1);
    EXPECT_FALSE (manager().isBusy());
    EXPECT_EQ (dialog.runs, 2);
}

TEST_F (MidiCommunicationManagerTest, NoCurrentProgramIsSentWhileACommandTransferRuns)
{
    manager().setBusy (true);
    manager().requestCurrentProgramTransmission (makeProgram (1));
    EXPECT_FALSE (manager().getTransmitter().isRunning());
    manager().setBusy (false);
    // Nothing is heard even after busy is cleared, so a request made while busy is dropped, not
    // kept for later.
    EXPECT_EQ (instrument.getNumMessagesHeard(), 0);
}

// The manager is the current program's sender: selecting a program of the library sends it.
TEST_F (MidiCommunicationManagerTest, SelectingAProgramSendsItUnlessACommandTransferRuns)
{
    manager(); // registers itself with the current program
    x58064_data::DataCenter::getInstance()->library.getProgramData (7) = makeProgram (7);
    x58064_data::DataCenter::getInstance()->library.getProgramData (8) = makeProgram (8);

    // Selecting program 8 while busy must not start a send. The final count of one dump confirms
    // it is not sent later either.
    manager().setBusy (true);
    x58064_data::CurrentProgramData::getInstance()->selectLibraryProgram (8);
    EXPECT_FALSE (manager().getTransmitter().isRunning());
    manager().setBusy (false);

    x58064_data::CurrentProgramData::getInstance()->selectLibraryProgram (7);
    ASSERT_TRUE (miditest::waitUntil ([&] { return instrument.getCurrentProgram() == bytesOf (makeProgram (7)); }));
    ASSERT_TRUE (miditest::waitUntil ([&] { return ! manager().getTransmitter().isRunning(); }));
    EXPECT_EQ (currentProgramsHeard().size(), 1u);
}

TEST_F (MidiCommunicationManagerTest, WithoutAProgressDialogATransferFails)
{
    manager().setProcessDialog (nullptr);
    x58064_data::LibraryData destination;
    // Without a dialog, the transfer returns 1 before any message goes out.
    EXPECT_EQ (manager().receiveLibrary (destination), 1);
    EXPECT_EQ (instrument.getNumMessagesHeard(), 0);
}

TEST_F (MidiCommunicationManagerTest, DeletingTheManagerDuringABackgroundSendWaitsForIt)
{
    HeldInstrument held (instrument);
    manager().requestCurrentProgramTransmission (makeProgram (1));
    ASSERT_TRUE (held.waitUntilHolding());
    auto releaser = held.releaseLater (30);
    // Resetting the singleton blocks until the held send ends, which the releaser allows after 30
    // milliseconds, and program 1 still arrives.
    MidiCommunicationManager::resetInstanceForTesting();
    releaser.join();
    EXPECT_EQ (instrument.getCurrentProgram(), bytesOf (makeProgram (1)));
}
} // namespace

ALSO_UNDER_THREAD_SANITIZER (MidiBackgroundSenderTest);
ALSO_UNDER_THREAD_SANITIZER (MidiCommunicationManagerTest);
