/*
 * Tests how MidiDeviceManager searches for the instrument and opens its ports, over a virtual bus
 * and a test clock. The fixture builds the manager on an environment made of that bus and clock,
 * sets the instrument's family code and counts finished searches as a listener. Its search helper
 * starts one scan and waits for the end notice. Instrument plays the device: it logs every message
 * sent to its output and answers six-byte search requests on its input with a reply built from the
 * request's echo byte. Other suites cover parameterised replies, ports chosen by name, the
 * singleton and a device renamed by a newly plugged twin.
 */
#include "support/MidiTestSupport.h"

#include "midi/InstrumentIdentity.h"
#include "midi/MidiDeviceManager.h"
#include "support/ThreadSanitizerSuites.h"

#include <gtest/gtest.h>

namespace
{
using namespace platform::midi;
using miditest::Bytes;
using miditest::waitUntil;

// The instrument's family code 0x0258 travels as 58 02, the member code 0x0001 as 01 00.
Bytes reply (std::uint8_t echo, std::uint8_t familyLow = 0x58, std::uint8_t familyHigh = 0x02,
             std::uint8_t memberLow = 0x01, std::uint8_t memberHigh = 0x00)
{
    // Fifteen bytes: the echo at index 5, the family code at 6 and 7 and the member code at 8 and
    // 9. The reply cases below alter this layout one field at a time.
    return { 0xF0, 0x7D, 0x50, 0x01, 0x00, echo, familyLow, familyHigh, memberLow, memberHigh, 0x00, 0x00, 0x00, 0x00, 0xF7 };
}

// An instrument on the bus: it hears on one output device and answers each search request on
// its input device with what `answer` makes of the request's echo byte.
struct Instrument
{
    Instrument (VirtualMidiBus& bus, const juce::String& name, int position = -1)
        : in (bus.addInputDevice (name + " In", position)), out (bus.addOutputDevice (name + " Out", position))
    {
        // Delivery may come from another thread, hence the lock on the log. A request is
        // recognised by its length of six and its four header bytes, and its byte at index 4, the
        // echo, is passed to answer.
        out.setReceiver ([this] (const std::uint8_t* bytes, std::size_t count) {
            const Bytes message (bytes, bytes + count);
            {
                const std::lock_guard<std::mutex> guard (lock);
                heard.push_back (message);
            }
            if (count == 6 && bytes[0] == 0xF0 && bytes[1] == 0x7D && bytes[2] == 0x50 && bytes[3] == 0x00 && answer)
                in.send (answer (bytes[4]));
        });
    }

    std::vector<Bytes> getHeard()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return heard;
    }

    VirtualMidiBus::InputDevice& in;
    VirtualMidiBus::OutputDevice& out;
    // Setting this to nullptr silences the instrument, so a test can send replies itself at a
    // moment it picks.
    std::function<Bytes (std::uint8_t echo)> answer = [] (std::uint8_t echo) { return reply (echo); };
    std::mutex lock;
    std::vector<Bytes> heard;
};

class MidiDeviceManagerTest : public ::testing::Test, protected midi::MidiDeviceManagerListener
{
protected:
    MidiDeviceManagerTest()
    {
        manager.setTargetFamilyCode (instrument::familyCode);
        manager.addListener (this);
    }

    ~MidiDeviceManagerTest() override { manager.removeListener (this); }

    void deviceScanFinished() override { ++searchesFinished; }

    // Runs one search to its end.
    void search()
    {
        const auto before = searchesFinished;
        manager.startScan();
        ASSERT_TRUE (waitUntil ([&] { return searchesFinished > before; }));
        EXPECT_TRUE (midi::MidiDeviceManager::isScanIdle());
    }

    // Whether the opened input is the one `device` sends on.
    bool inputIsConnectedTo (VirtualMidiBus::InputDevice& device) { return device.getNumConnections() == 1; }

    VirtualMidiBus bus;
    miditest::TestClock clock;
    // The bus serves as both sides of the environment, with the test clock taking the pauses.
    MidiEnvironment environment { bus, bus, clock };
    midi::MidiDeviceManager manager { environment };
    int searchesFinished = 0;
};

class MidiInstrumentSearch : public MidiDeviceManagerTest
{
};

TEST_F (MidiInstrumentSearch, FindsThePairAndOpensIt)
{
    // Pindo's ports sit at index 1 on each side, behind the unrelated devices. The single request
    // it hears carries echo 0x01, its output position.
    bus.addInputDevice ("Keyboard");
    bus.addOutputDevice ("Synth");
    Instrument pindo (bus, "Pindo");

    search();

    EXPECT_TRUE (manager.isDeviceFound());
    EXPECT_EQ (manager.getInputPortIndex(), 1);
    EXPECT_EQ (manager.getOutputPortIndex(), 1);
    EXPECT_EQ (pindo.getHeard(), (std::vector<Bytes> { { 0xF0, 0x7D, 0x50, 0x00, 0x01, 0xF7 } }));
    EXPECT_EQ (pindo.in.getNumConnections(), 0) << "the search closes its ports";

    ASSERT_TRUE (manager.openPorts());
    EXPECT_TRUE (inputIsConnectedTo (pindo.in));
    EXPECT_EQ (pindo.out.getNumConnections(), 1);
    // Across the search and the open, the clock records the pauses 100, 100 and 300, in that
    // order.
    EXPECT_EQ (clock.getPauses(), (std::vector<int> { 100, 100, 300 }));

    manager.closePorts();
    EXPECT_EQ (pindo.in.getNumConnections(), 0);
    EXPECT_EQ (pindo.out.getNumConnections(), 0);
}

TEST_F (MidiInstrumentSearch, RequestsGoOutOnEveryOutputWithItsPosition)
{
    auto& first = bus.addOutputDevice ("A");
    auto& second = bus.addOutputDevice ("B");
    bus.addInputDevice ("Keyboard");

    search();

    // Each output gets a request whose echo byte is its own position, 0 for A and 1 for B. With
    // nobody answering, nothing is found and nothing opens.
    EXPECT_EQ (first.takeReceivedBytes(), (Bytes { 0xF0, 0x7D, 0x50, 0x00, 0x00, 0xF7 }));
    EXPECT_EQ (second.takeReceivedBytes(), (Bytes { 0xF0, 0x7D, 0x50, 0x00, 0x01, 0xF7 }));
    EXPECT_FALSE (manager.isDeviceFound());
    EXPECT_FALSE (manager.openPorts());
}

struct ReplyCase
{
    const char* name;
    std::function<Bytes (std::uint8_t echo)> answer;
    // -1 sets no member code, so any member is accepted.
    int targetMember;
    bool accepted;
    int outputPosition; // when accepted
};

class MidiInstrumentSearchReplies : public MidiDeviceManagerTest, public ::testing::WithParamInterface<ReplyCase>
{
};

TEST_P (MidiInstrumentSearchReplies, AcceptsOnlyAFittingReply)
{
    const auto& testCase = GetParam();
    // With outputs A and B ahead of it, Pindo's output is at position 2, and its input, the only
    // one, is at 0.
    bus.addOutputDevice ("A");
    bus.addOutputDevice ("B");
    Instrument pindo (bus, "Pindo");
    pindo.answer = testCase.answer;
    manager.setTargetMemberCode (testCase.targetMember);

    search();

    EXPECT_EQ (manager.isDeviceFound(), testCase.accepted);
    EXPECT_EQ (manager.getInputPortIndex(), testCase.accepted ? 0 : -1);
    EXPECT_EQ (manager.getOutputPortIndex(), testCase.accepted ? testCase.outputPosition : -1);
}

// Each case changes one part of the reply. The member code is checked only when a target member is
// set. The family code's high bits are ignored, so D8 82 reads as 58 02 (0xD8 & 0x7F = 0x58). The
// length must be fifteen, and the manufacturer and reply-kind bytes must match. The echo picks the
// output, so a fixed echo of 1 selects B at position 1 rather than Pindo's output at 2.
const ReplyCase replyCases[] = {
    { "FittingReply", [] (std::uint8_t echo) { return reply (echo); }, -1, true, 2 },
    { "AnyMemberWhenNoneIsWanted", [] (std::uint8_t echo) { return reply (echo, 0x58, 0x02, 0x33, 0x01); }, -1, true, 2 },
    { "WantedMember", [] (std::uint8_t echo) { return reply (echo); }, 0x0001, true, 2 },
    { "OtherMember", [] (std::uint8_t echo) { return reply (echo, 0x58, 0x02, 0x02, 0x00); }, 0x0001, false, -1 },
    { "OtherFamily", [] (std::uint8_t echo) { return reply (echo, 0x58, 0x03); }, -1, false, -1 },
    { "FamilyBytesSwapped", [] (std::uint8_t echo) { return reply (echo, 0x02, 0x58); }, -1, false, -1 },
    { "HighBitsOfTheCodesIgnored", [] (std::uint8_t echo) { return reply (echo, 0xD8, 0x82); }, -1, true, 2 },
    { "EchoNamesTheOutput", [] (std::uint8_t) { return reply (0x01); }, -1, true, 1 },
    { "FourteenBytes", [] (std::uint8_t echo) { auto bytes = reply (echo); bytes.erase (bytes.begin() + 13); return bytes; }, -1, false, -1 },
    { "SixteenBytes", [] (std::uint8_t echo) { auto bytes = reply (echo); bytes.insert (bytes.begin() + 13, 0x00); return bytes; }, -1, false, -1 },
    { "OtherManufacturer", [] (std::uint8_t echo) { auto bytes = reply (echo); bytes[1] = 0x41; return bytes; }, -1, false, -1 },
    { "RequestEchoedBack", [] (std::uint8_t echo) { return Bytes { 0xF0, 0x7D, 0x50, 0x00, echo, 0xF7 }; }, -1, false, -1 },
    { "ReplyKindWrong", [] (std::uint8_t echo) { auto bytes = reply (echo); bytes[3] = 0x02; return bytes; }, -1, false, -1 },
};

INSTANTIATE_TEST_SUITE_P (Midi, MidiInstrumentSearchReplies, ::testing::ValuesIn (replyCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (MidiInstrumentSearch, TheFirstOfTwoInstrumentsWins)
{
    Instrument first (bus, "First");
    Instrument second (bus, "Second");

    search();

    // Both instruments answer, and the test expects the one at index 0 on both sides.
    EXPECT_EQ (manager.getInputPortIndex(), 0);
    EXPECT_EQ (manager.getOutputPortIndex(), 0);
    EXPECT_EQ (second.getHeard().size(), 1u) << "the second instrument was asked too, and answered";
}

TEST_F (MidiInstrumentSearch, RepliesFromManyThreadsAtOnceDecideOnce)
{
    std::vector<std::unique_ptr<Instrument>> instruments;
    for (int i = 0; i < 6; ++i)
        instruments.push_back (std::make_unique<Instrument> (bus, "Pindo " + juce::String (i)));

    // Every instrument answers from a thread of its own, all at the same moment, after the wait.
    std::vector<std::thread> threads;
    // At the 300 pause, every instrument replies from a thread of its own at once, and the hook
    // joins them before the search goes on. The automatic answers are switched off below, so these
    // are the only replies.
    clock.onSleep = [&] (int milliseconds) {
        if (milliseconds != 300)
            return;
        for (size_t i = 0; i < instruments.size(); ++i)
            threads.emplace_back ([&, i] { instruments[i]->in.send (reply (static_cast<std::uint8_t> (i))); });
        for (auto& thread : threads)
            thread.join();
    };
    for (auto& instrument : instruments)
        instrument->answer = nullptr;

    search();

    ASSERT_TRUE (manager.isDeviceFound());
    EXPECT_EQ (manager.getInputPortIndex(), manager.getOutputPortIndex()) << "input and output come from the same reply";
}

TEST_F (MidiInstrumentSearch, AReplyAfterTheWaitButBeforeTheCloseCounts)
{
    Instrument pindo (bus, "Pindo");
    pindo.answer = nullptr;
    // The reply goes out during the 300 pause, after the requests but before the search closes its
    // ports.
    clock.onSleep = [&] (int milliseconds) {
        if (milliseconds == 300)
            pindo.in.send (reply (0));
    };

    search();
    EXPECT_TRUE (manager.isDeviceFound());
}

TEST_F (MidiInstrumentSearch, AReplyAfterTheCloseIsLost)
{
    Instrument pindo (bus, "Pindo");
    pindo.answer = nullptr;

    search();
    // This reply comes after search has returned, and the test expects it to change nothing.
    pindo.in.send (reply (0));
    EXPECT_FALSE (manager.isDeviceFound());
    EXPECT_FALSE (manager.openPorts());
}

TEST_F (MidiInstrumentSearch, WithoutAnyPortTheSearchEndsAtOnceAndSaysSo)
{
    search();
    EXPECT_FALSE (manager.isDeviceFound());
    EXPECT_EQ (manager.getInputPortIndex(), -1);
    EXPECT_FALSE (manager.openPorts());
    EXPECT_EQ (searchesFinished, 1) << "no new search once one has finished";
}

TEST_F (MidiInstrumentSearch, WithInputsButNoOutputsTheSearchEndsAndClosesEverything)
{
    auto& keyboard = bus.addInputDevice ("Keyboard");
    search();
    EXPECT_FALSE (manager.isDeviceFound());
    EXPECT_EQ (keyboard.getNumConnections(), 0);
}

TEST_F (MidiInstrumentSearch, PortsThatWillNotOpenAreSkipped)
{
    auto& broken = bus.addInputDevice ("Broken");
    // The broken input at index 0 fails to open, so Pindo's input is found at 1 while its output
    // is at 0.
    broken.setOpenFails (true);
    Instrument pindo (bus, "Pindo");

    search();
    EXPECT_EQ (manager.getInputPortIndex(), 1);
    EXPECT_EQ (manager.getOutputPortIndex(), 0);
}

TEST_F (MidiInstrumentSearch, TheEchoKeepsSevenBits)
{
    // With 130 outputs ahead of it, Pindo's output is at position 130. The echo keeps seven bits,
    // 130 & 0x7F = 2, so the request carries 2 and the manager reports output 2.
    for (int i = 0; i < 130; ++i)
        bus.addOutputDevice ("Output " + juce::String (i));
    Instrument pindo (bus, "Pindo"); // output position 130

    search();
    EXPECT_EQ (pindo.getHeard()[0][4], 2);
    EXPECT_EQ (manager.getOutputPortIndex(), 2);
}

TEST_F (MidiInstrumentSearch, ADevicePluggedInAfterTheSearchDoesNotShiftThePorts)
{
    Instrument pindo (bus, "Pindo");
    search();

    // Inserting devices at position 0 moves Pindo's ports to index 1. The manager reports the new
    // index and still opens Pindo.
    bus.addInputDevice ("New Keyboard", 0);
    bus.addOutputDevice ("New Synth", 0);
    EXPECT_EQ (manager.getInputPortIndex(), 1);
    EXPECT_EQ (manager.getOutputPortIndex(), 1);

    ASSERT_TRUE (manager.openPorts());
    EXPECT_TRUE (inputIsConnectedTo (pindo.in));
    EXPECT_EQ (pindo.out.getNumConnections(), 1);
}

TEST_F (MidiInstrumentSearch, AFoundDeviceThatWasUnpluggedIsNotOpened)
{
    Instrument pindo (bus, "Pindo");
    search();
    // With the found input removed, openPorts fails and leaves no output open either.
    bus.removeInputDevice (pindo.in);
    EXPECT_FALSE (manager.openPorts());
    EXPECT_FALSE (manager.getMidi().IsMidiOutOpened());
}

TEST_F (MidiInstrumentSearch, AnOutputThatFailsToOpenClosesTheInputAgain)
{
    Instrument pindo (bus, "Pindo");
    search();
    // When the output fails to open, the test expects the input left closed.
    pindo.out.setOpenFails (true);
    EXPECT_FALSE (manager.openPorts());
    EXPECT_FALSE (manager.getMidi().IsMidiInOpened());
    EXPECT_EQ (pindo.in.getNumConnections(), 0);
}

TEST_F (MidiInstrumentSearch, AutomaticModeSearchesOnTheFirstOpen)
{
    Instrument pindo (bus, "Pindo");
    // In automatic mode, the first open finds no device, starts a search and returns false, and so
    // does a second call during that search. Once the search ends, opens succeed without another
    // search.
    EXPECT_FALSE (manager.openPorts());
    EXPECT_FALSE (midi::MidiDeviceManager::isScanIdle());
    EXPECT_FALSE (manager.openPorts()) << "a second call while the search runs";
    ASSERT_TRUE (waitUntil ([&] { return searchesFinished == 1; }));

    EXPECT_TRUE (manager.openPorts());
    EXPECT_TRUE (manager.openPorts()) << "open ports stay open";
    EXPECT_EQ (searchesFinished, 1);
}

TEST_F (MidiInstrumentSearch, ANewSearchForgetsTheOldResultUntilItEnds)
{
    Instrument pindo (bus, "Pindo");
    search();
    EXPECT_EQ (manager.getInputPortIndex(), 0);

    pindo.answer = nullptr;
    // A search that gets no reply leaves index -1, not the earlier find.
    search();
    EXPECT_FALSE (manager.isDeviceFound());
    EXPECT_EQ (manager.getInputPortIndex(), -1);
}

class MidiManualPorts : public MidiDeviceManagerTest
{
protected:
    // Without automatic search, ports come only from the names set by the test, and no search
    // runs.
    MidiManualPorts() { manager.setAutoScan (false); }
};

TEST_F (MidiManualPorts, OpensThePortsNamedByTheCaller)
{
    bus.addInputDevice ("Keyboard");
    Instrument pindo (bus, "Pindo");
    // Pindo In is the second input, after Keyboard, and Pindo Out is the only output.
    manager.setInputPortName ("Pindo In");
    manager.setOutputPortName ("Pindo Out");

    EXPECT_TRUE (manager.isDeviceFound());
    EXPECT_EQ (manager.getInputPortIndex(), 1);
    EXPECT_EQ (manager.getOutputPortIndex(), 0);
    ASSERT_TRUE (manager.openPorts());
    EXPECT_TRUE (inputIsConnectedTo (pindo.in));
    EXPECT_EQ (searchesFinished, 0);
}

TEST_F (MidiManualPorts, AnUnknownInputNameOpensNothing)
{
    Instrument pindo (bus, "Pindo");
    // Only the letter case differs from the real name, and no input is found, so names match
    // case-sensitively.
    manager.setInputPortName ("pindo in");
    manager.setOutputPortName ("Pindo Out");
    EXPECT_FALSE (manager.openPorts());
    EXPECT_EQ (pindo.in.getNumConnections(), 0);
    EXPECT_EQ (pindo.out.getNumConnections(), 0);
    EXPECT_TRUE (manager.isDeviceFound());
}

TEST_F (MidiManualPorts, AnUnknownOutputNameClosesTheInputAgain)
{
    Instrument pindo (bus, "Pindo");
    manager.setInputPortName ("Pindo In");
    // Only the output name is unknown, and the test expects no input left open.
    manager.setOutputPortName ("Nothing");
    EXPECT_FALSE (manager.openPorts());
    EXPECT_FALSE (manager.getMidi().IsMidiInOpened());
    EXPECT_EQ (pindo.in.getNumConnections(), 0);
}

TEST_F (MidiManualPorts, ClosingForgetsTheListeners)
{
    Instrument pindo (bus, "Pindo");
    manager.setInputPortName ("Pindo In");
    manager.setOutputPortName ("Pindo Out");
    ASSERT_TRUE (manager.openPorts());

    // A listener added before closePorts receives nothing after the reopen, so closing drops the
    // listeners.
    miditest::RecordingListener listener;
    manager.getMidi().AddListener (&listener);
    manager.closePorts();
    ASSERT_TRUE (manager.openPorts());
    pindo.in.send ({ 0xF0, 0x01, 0xF7 });
    testsupport::pumpMessages (20);
    EXPECT_TRUE (listener.getExclusiveMessages().empty());
}

TEST (MidiDeviceManagerSingleton, UsesTheEnvironmentGivenForNewInstances)
{
    VirtualMidiBus bus;
    miditest::TestClock clock;
    MidiEnvironment environment { bus, bus, clock };
    Instrument pindo (bus, "Pindo");

    // Instances made by getInstance use the given environment while it is set. It is cleared after
    // the reset because the environment dies with this test.
    midi::MidiDeviceManager::setEnvironmentForNewInstances (&environment);
    auto* manager = midi::MidiDeviceManager::getInstance();
    manager->setAutoScan (false);
    manager->setInputPortName ("Pindo In");
    manager->setOutputPortName ("Pindo Out");
    EXPECT_TRUE (manager->openPorts());

    // Resetting the singleton closes its ports, as the zero connection count shows.
    midi::MidiDeviceManager::resetInstanceForTesting();
    midi::MidiDeviceManager::setEnvironmentForNewInstances (nullptr);
    EXPECT_EQ (pindo.in.getNumConnections(), 0);
}
} // namespace

namespace
{
using namespace platform::midi;

// Unlike the fixture above, this one does no setup, so the test sets the family code and listener
// itself and removes the listener before the bus changes.
class MidiInstrumentSearchReplug : public ::testing::Test, protected midi::MidiDeviceManagerListener
{
protected:
    void deviceScanFinished() override { finished = true; }

    VirtualMidiBus bus;
    miditest::TestClock clock;
    MidiEnvironment environment { bus, bus, clock };
    midi::MidiDeviceManager manager { environment };
    bool finished = false;
};

TEST_F (MidiInstrumentSearchReplug, ADeviceOfTheSameNamePluggedInAfterTheSearchDoesNotTakeItsPlace)
{
    manager.setTargetFamilyCode (instrument::familyCode);
    manager.addListener (this);
    Instrument pindo (bus, "Pindo");
    manager.startScan();
    ASSERT_TRUE (miditest::waitUntil ([&] { return finished; }));
    manager.removeListener (this);

    // Both are now called "Pindo In (1)" and "Pindo In (2)", and the newcomer comes first.
    auto& twin = bus.addInputDevice ("Pindo In", 0);
    // After the twin takes index 0, the manager reports index 1 and opens the original device, not
    // the twin with the same name.
    EXPECT_EQ (manager.getInputPortIndex(), 1);
    ASSERT_TRUE (manager.openPorts());
    EXPECT_EQ (pindo.in.getNumConnections(), 1);
    EXPECT_EQ (twin.getNumConnections(), 0);
}
} // namespace

// These suites also run under ThreadSanitizer.
ALSO_UNDER_THREAD_SANITIZER (MidiDeviceManagerSingleton);
ALSO_UNDER_THREAD_SANITIZER (MidiInstrumentSearch);
ALSO_UNDER_THREAD_SANITIZER (MidiInstrumentSearchReplies);
ALSO_UNDER_THREAD_SANITIZER (MidiInstrumentSearchReplug);
ALSO_UNDER_THREAD_SANITIZER (MidiManualPorts);
