#include "support/MidiTestSupport.h"

#include "midi/InstrumentIdentity.h"
#include "platform/midi/AlsaSequencerLogic.h"
#include "support/ThreadSanitizerSuites.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace
{
using namespace platform::midi;
using namespace platform::midi::alsa;
using miditest::Bytes;

constexpr unsigned int subsRead = capabilitySubscribeRead;
constexpr unsigned int subsWrite = capabilitySubscribeWrite;

// A sequencer as a table of clients and their ports, answering queries as alsa-lib does.
class FakeDirectory final : public SequencerDirectory
{
public:
    struct Port
    {
        unsigned int capability;
        std::string name;
    };

    std::map<int, std::map<int, Port>> clients;
    int countedClients = -1; // what the system reports; -1: the number of clients

    int getNumClients() override { return countedClients >= 0 ? countedClients : static_cast<int> (clients.size()); }

    bool queryNextClient (int client, int& nextClient, int& numPorts) override
    {
        const auto next = clients.upper_bound (client);
        if (next == clients.end())
            return false;
        nextClient = next->first;
        numPorts = static_cast<int> (next->second.size());
        return true;
    }

    bool queryNextPort (int client, int port, int& nextPort, unsigned int& capability, std::string& name) override
    {
        const auto& ports = clients.at (client);
        const auto next = ports.upper_bound (port);
        if (next == ports.end())
            return false;
        nextPort = next->first;
        capability = next->second.capability;
        name = next->second.name;
        return true;
    }
};

FakeDirectory makeTypicalSystem()
{
    FakeDirectory directory;
    directory.clients[0] = { { 0, { 0, "Timer" } }, { 1, { subsRead, "Announce" } } };
    directory.clients[14] = { { 0, { subsRead | subsWrite, "Midi Through Port-0" } } };
    directory.clients[20] = { { 0, { subsRead | subsWrite, "pindo sample MIDI 1" } },
                              { 1, { subsWrite, "pindo sample MIDI 2" } } };
    directory.clients[128] = { { 0, { 0, "our own port" } } };
    directory.clients[129] = { { 3, { subsWrite, "Midi Through Port-0" } } };
    return directory;
}

TEST (MidiAlsaSequencer, ListsInputsAsTheFrameworkDoes)
{
    auto directory = makeTypicalSystem();
    const std::vector<MidiDeviceInfo> expected { { "Midi Through Port-0", "14-0" }, { "pindo sample MIDI 1", "20-0" } };
    EXPECT_EQ (listSequencerPorts (directory, true), expected);
}

TEST (MidiAlsaSequencer, ListsOutputsAsTheFrameworkDoesAndNumbersEqualNames)
{
    auto directory = makeTypicalSystem();
    const std::vector<MidiDeviceInfo> expected { { "Midi Through Port-0 (1)", "14-0" },
                                                 { "pindo sample MIDI 1", "20-0" },
                                                 { "pindo sample MIDI 2", "20-1" },
                                                 { "Midi Through Port-0 (2)", "129-3" } };
    EXPECT_EQ (listSequencerPorts (directory, false), expected);
}

TEST (MidiAlsaSequencer, WalksOnlyAsManyClientsAsTheSystemCounts)
{
    auto directory = makeTypicalSystem();
    directory.countedClients = 2; // the walk starts after client 0: clients 14 and 20
    const std::vector<MidiDeviceInfo> expected { { "Midi Through Port-0", "14-0" },
                                                 { "pindo sample MIDI 1", "20-0" },
                                                 { "pindo sample MIDI 2", "20-1" } };
    EXPECT_EQ (listSequencerPorts (directory, false), expected);
}

TEST (MidiAlsaSequencer, KeepsEachByteOfANameAsOneCharacter)
{
    FakeDirectory directory;
    directory.clients[24] = { { 0, { subsRead, "Caf\xE9" } } };
    const auto devices = listSequencerPorts (directory, true);
    ASSERT_EQ (devices.size(), 1u);
    EXPECT_EQ (devices[0].name, juce::String (juce::CharPointer_UTF8 ("Caf\xC3\xA9")));
}

TEST (MidiAlsaSequencer, ReadsPortIdentifiers)
{
    int client = 0, port = 0;
    EXPECT_TRUE (parsePortIdentifier ("20-1", client, port));
    EXPECT_EQ (client, 20);
    EXPECT_EQ (port, 1);
    for (const auto* bad : { "", "20", "-1", "20-", "a-1", "20-1-2", "99999-1" })
        EXPECT_FALSE (parsePortIdentifier (bad, client, port)) << bad;
}

TEST (MidiAlsaSequencer, CutsLongExclusiveMessagesIntoSmallEvents)
{
    // A note, an exclusive message of 602 bytes, a program change.
    std::vector<std::uint8_t> bytes { 0x90, 0x40, 0x7F };
    const auto exclusive = miditest::makeExclusive (602);
    bytes.insert (bytes.end(), exclusive.begin(), exclusive.end());
    bytes.insert (bytes.end(), { 0xC0, 0x05 });

    const auto pieces = splitForSequencer (bytes.data(), bytes.size(), 256);
    ASSERT_EQ (pieces.size(), 5u);
    const std::size_t expected[][3] = { { 0, 3, 0 }, { 3, 256, 1 }, { 259, 256, 1 }, { 515, 90, 1 }, { 605, 2, 0 } };
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        EXPECT_EQ (pieces[i].offset, expected[i][0]) << i;
        EXPECT_EQ (pieces[i].size, expected[i][1]) << i;
        EXPECT_EQ (pieces[i].exclusive, expected[i][2] == 1) << i;
    }
}

TEST (MidiAlsaSequencer, AStatusByteEndsAnExclusivePiece)
{
    const std::vector<std::uint8_t> bytes { 0xF0, 0x01, 0x02, 0x90, 0x40, 0x7F };
    const auto pieces = splitForSequencer (bytes.data(), bytes.size(), 256);
    ASSERT_EQ (pieces.size(), 2u);
    EXPECT_TRUE (pieces[0].exclusive);
    EXPECT_EQ (pieces[0].size, 3u);
    EXPECT_FALSE (pieces[1].exclusive);
    EXPECT_EQ (pieces[1].size, 3u);
}

TEST (MidiAlsaSequencer, PacesTheBytesAfterABurst)
{
    miditest::TestClock clock;
    const std::atomic<bool> notCancelled { false };
    TransmissionPacer pacer (clock, 1000.0, 100.0); // 1,000 bytes a second, bursts of 100

    const auto start = clock.getMillisecondCounter();
    EXPECT_TRUE (pacer.waitToSend (100, notCancelled));
    EXPECT_EQ (clock.getMillisecondCounter(), start) << "the burst goes at once";

    EXPECT_TRUE (pacer.waitToSend (50, notCancelled));
    EXPECT_GE (clock.getMillisecondCounter() - start, 50u);
    EXPECT_LE (clock.getMillisecondCounter() - start, 60u);

    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE (pacer.waitToSend (100, notCancelled));
    EXPECT_GE (clock.getMillisecondCounter() - start, 1050u);
    EXPECT_LE (clock.getMillisecondCounter() - start, 1100u);
}

TEST (MidiAlsaSequencer, PacingStopsWhenCancelled)
{
    miditest::TestClock clock;
    std::atomic<bool> cancelled { false };
    TransmissionPacer pacer (clock, 1000.0, 100.0);
    EXPECT_TRUE (pacer.waitToSend (100, cancelled));

    clock.onSleep = [&] (int) { cancelled = true; };
    EXPECT_FALSE (pacer.waitToSend (100, cancelled));
}

// A destination that stops reading answers every event with "try again". The retries must leave
// the sequencer free between attempts: listing and closing ports need it, and closing the port is
// what ends the retries.
TEST (MidiAlsaSequencer, RetriesAFullDestinationWithoutHoldingTheSequencer)
{
    miditest::TestClock clock;
    std::mutex sequencerLock;
    std::atomic<bool> cancelled { false };
    std::atomic<int> attempts { 0 };

    std::thread closer ([&] {
        while (attempts < 3)
            std::this_thread::yield();
        const std::lock_guard<std::mutex> guard (sequencerLock); // what listing or closing a port does
        cancelled = true;
    });

    const auto full = [&] { ++attempts; return -EAGAIN; };
    EXPECT_FALSE (outputRetryingWhileFull (sequencerLock, full, cancelled, clock));
    closer.join();

    cancelled = false;
    int calls = 0;
    const auto takenOnTheThirdTry = [&] { return ++calls < 3 ? -EAGAIN : 0; };
    EXPECT_TRUE (outputRetryingWhileFull (sequencerLock, takenOnTheThirdTry, cancelled, clock));
    EXPECT_EQ (calls, 3);

    calls = 0;
    const auto gone = [&] { ++calls; return -ENXIO; };
    EXPECT_FALSE (outputRetryingWhileFull (sequencerLock, gone, cancelled, clock));
    EXPECT_EQ (calls, 1) << "only a full destination is tried again";
}

// A sequencer that holds a script of events for our client, some of them overruns.
class SimulatedSequencerInput final : public SequencerInput
{
public:
    struct Step
    {
        Result result;
        int port = 0;
        Bytes bytes;
    };

    std::deque<Step> steps;

    Result readEvent (int& port, std::vector<std::uint8_t>& bytes) override
    {
        if (steps.empty())
            return Result::none;
        auto step = std::move (steps.front());
        steps.pop_front();
        port = step.port;
        bytes = std::move (step.bytes);
        return step.result;
    }

    void event (int port, const Bytes& bytes) { steps.push_back ({ Result::event, port, bytes }); }
    void overrun() { steps.push_back ({ Result::overrun, 0, {} }); }
};

// Everything `received` holds, written as "1: F0 01" for bytes of port 1 and "1: lost" or "*: lost"
// for losses.
std::vector<std::string> takeAll (ReceivedInput& received)
{
    static int endMarkPort = 1000; // a loss on a port nobody uses, once each, ends the list
    const auto end = endMarkPort++;
    received.addLoss (end);

    std::vector<std::string> written;
    ReceivedInput::Item item;
    while (received.waitAndTake (item) && item.port != end)
    {
        auto text = (item.port == ReceivedInput::everyPort ? std::string ("*") : std::to_string (item.port)) + ":";
        if (item.lost)
            text += " lost";
        for (const auto byte : item.bytes)
            text += " " + juce::String::toHexString (byte).paddedLeft ('0', 2).toUpperCase().toStdString();
        written.push_back (text);
    }
    return written;
}

TEST (MidiAlsaSequencer, DrainsEverythingTheSequencerHoldsAndMarksAnOverrun)
{
    SimulatedSequencerInput sequencer;
    sequencer.event (1, { 0xF0, 0x01, 0x02 });
    sequencer.event (2, { 0x90, 0x40, 0x7F });
    sequencer.event (1, { 0x03, 0x04 });
    sequencer.overrun();
    sequencer.overrun();
    sequencer.event (1, { 0x05, 0xF7 });
    sequencer.event (1, {}); // an event that stands for no bytes
    sequencer.event (1, { 0xF0, 0x06, 0xF7 });

    ReceivedInput received (1024);
    const std::atomic<bool> notStopped { false };
    drainSequencer (sequencer, received, notStopped);

    EXPECT_TRUE (sequencer.steps.empty());
    EXPECT_EQ (takeAll (received), (std::vector<std::string> { "1: F0 01 02", "2: 90 40 7F", "1: 03 04", "*: lost", "1: 05 F7",
                                                               "1: F0 06 F7" }));
}

TEST (MidiAlsaSequencer, BytesThatFindNoRoomAreMarkedLostForTheirPortOnly)
{
    SimulatedSequencerInput sequencer;
    sequencer.event (1, { 0xF0, 0x01, 0x02, 0x03 });
    sequencer.event (2, { 0x90, 0x40, 0x7F });
    sequencer.event (1, { 0x04, 0x05, 0x06 }); // no room: lost
    sequencer.event (1, { 0x07, 0x08, 0x09 }); // lost too, under the same mark
    sequencer.event (2, { 0xC0, 0x05 });        // fits

    ReceivedInput received (9);
    const std::atomic<bool> notStopped { false };
    drainSequencer (sequencer, received, notStopped);
    EXPECT_EQ (takeAll (received), (std::vector<std::string> { "1: F0 01 02 03", "2: 90 40 7F", "1: lost", "2: C0 05" }));

    // Taken bytes make room again.
    received.add (1, Bytes { 0x0A, 0xF7 }.data(), 2);
    EXPECT_EQ (takeAll (received), (std::vector<std::string> { "1: 0A F7" }));
}

// The whole road of an overrun in the middle of an exclusive message: the sequencer drops events,
// the driver marks the loss, and the port layer drops the broken message instead of stitching its
// two parts together; the next message arrives whole.
TEST (MidiAlsaSequencer, AnOverrunInTheMiddleOfAnExclusiveMessageBreaksIt)
{
    VirtualMidiBus bus;
    auto& instrument = bus.addInputDevice ("Pindo In");
    miditest::RecordingListener listener;
    CQLXMidi midi (bus);
    midi.Create ("MidiDevice");
    midi.AddListener (&listener);
    ASSERT_TRUE (midi.MidiInOpen (0));

    const auto broken = miditest::makeExclusive (600, 1);
    const auto whole = miditest::makeExclusive (300, 2);

    SimulatedSequencerInput sequencer;
    sequencer.event (0, Bytes (broken.begin(), broken.begin() + 256));
    sequencer.overrun(); // the next 256 bytes were dropped by the kernel
    sequencer.event (0, Bytes (broken.begin() + 512, broken.end()));
    sequencer.event (0, Bytes (whole.begin(), whole.begin() + 256));
    sequencer.event (0, Bytes (whole.begin() + 256, whole.end()));

    // The driver's two threads: one drains, the other hands on.
    ReceivedInput received (maxReceivedInputBytes);
    const std::atomic<bool> notStopped { false };
    drainSequencer (sequencer, received, notStopped);
    received.addLoss (99); // a loss on a port nobody uses ends the list
    ReceivedInput::Item item;
    while (received.waitAndTake (item) && item.port != 99)
    {
        if (item.lost)
            instrument.loseBytes();
        else
            instrument.send (item.bytes);
    }

    ASSERT_TRUE (miditest::waitUntil ([&] { return listener.getExclusiveMessages().size() == 1; }));
    EXPECT_EQ (listener.getExclusiveMessages()[0], whole);
    midi.MidiInClose();
    midi.RemoveListener (&listener);
}

TEST (MidiAlsaSequencer, OurBufferHoldsTheLargestMessageTheInstrumentSends)
{
    EXPECT_GT (maxReceivedInputBytes, instrument::largestMessageBytes);
}

TEST (MidiAlsaSequencer, TheSendingRateKeepsTheKernelBufferFromOverflowing)
{
    // Events fit the 4,096-byte buffer of a hardware port, bursts leave room, and the rate is
    // above the 20,000 bytes a second the instrument's time-outs count on.
    EXPECT_LE (maxExclusiveEventBytes + sendingBurstBytes, 4096.0);
    EXPECT_GT (sendingBytesPerSecond, 20000.0);
}
} // namespace

#include "platform/midi/AlsaMidiDriver.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace
{
std::vector<platform::midi::MidiDeviceInfo> frameworkList (const juce::Array<juce::MidiDeviceInfo>& available)
{
    std::vector<platform::midi::MidiDeviceInfo> devices;
    for (const auto& device : available)
        devices.push_back ({ device.name, device.identifier });
    platform::midi::numberDuplicateNames (devices);
    return devices;
}

// With a sequencer or without one (as on a machine without sound devices), the driver's lists are
// the framework's, position for position.
TEST (MidiAlsaDriver, AgreesWithTheFrameworksLists)
{
    auto driver = platform::midi::createAlsaMidiDriver();
    EXPECT_EQ (driver->getInputDevices(), frameworkList (juce::MidiInput::getAvailableDevices()));
    EXPECT_EQ (driver->getOutputDevices(), frameworkList (juce::MidiOutput::getAvailableDevices()));
}

TEST (MidiAlsaDriver, RefusesADeviceItDoesNotKnow)
{
    auto driver = platform::midi::createAlsaMidiDriver();
    EXPECT_EQ (driver->openOutput ({ "Nothing", "not-a-port" }), nullptr);
}
} // namespace

// These suites also run under ThreadSanitizer.
ALSO_UNDER_THREAD_SANITIZER (MidiAlsaDriver);
ALSO_UNDER_THREAD_SANITIZER (MidiAlsaSequencer);
