/*
 * Tests the port layer over the virtual bus: listing devices, opening by index or exact name,
 * receiving and sending short and exclusive messages through listeners, and closing while other
 * threads stream, plus the message and queue value types. The fixture adds one input and one
 * output, calls Create (without it no port opens) and registers a recording listener that each
 * test reads. Received messages reach listeners through the receive thread, so tests poll with
 * waitUntil and do not read right after sending.
 */
#include "support/MidiTestSupport.h"
#include "support/ThreadSanitizerSuites.h"

#include <gtest/gtest.h>

namespace
{
using namespace platform::midi;
using miditest::Bytes;
using miditest::RecordingListener;
using miditest::waitUntil;

// A port layer on the virtual bus with one instrument: an input it sends on and an output whose
// bytes the test reads.
class MidiPortLayer : public ::testing::Test
{
protected:
    // Devices are added in the initializers, before midi is built from the bus, because midi is
    // declared last.
    MidiPortLayer() : instrumentIn (bus.addInputDevice ("Pindo In")), instrumentOut (bus.addOutputDevice ("Pindo Out"))
    {
        midi.Create ("MidiDevice");
        midi.AddListener (&listener);
    }

    // The listener is removed here, before midi (destroyed first among the members) closes its
    // ports.
    ~MidiPortLayer() override { midi.RemoveListener (&listener); }

    // Keeps taking bytes from the output device until count have arrived; if waitUntil gives up
    // first, whatever arrived is returned and the comparison fails.
    Bytes waitForOutputBytes (std::size_t count)
    {
        Bytes received;
        waitUntil ([&] {
            const auto more = instrumentOut.takeReceivedBytes();
            received.insert (received.end(), more.begin(), more.end());
            return received.size() >= count;
        });
        return received;
    }

    VirtualMidiBus bus;
    VirtualMidiBus::InputDevice& instrumentIn;
    VirtualMidiBus::OutputDevice& instrumentOut;
    RecordingListener listener;
    CQLXMidi midi { bus };
};

TEST_F (MidiPortLayer, ListsTheDriversDevices)
{
    // Two inputs now share a name, so each gets a numbered suffix, while the single output keeps
    // its plain name; an index past the end gives an empty name.
    bus.addInputDevice ("Pindo In");
    EXPECT_EQ (midi.GetMidiInNumDevs(), 2);
    EXPECT_EQ (midi.GetMidiInDevName (0), "Pindo In (1)");
    EXPECT_EQ (midi.GetMidiInDevName (1), "Pindo In (2)");
    EXPECT_EQ (midi.GetMidiInDevName (2), "");
    EXPECT_EQ (midi.GetMidiOutNumDevs(), 1);
    EXPECT_EQ (midi.GetMidiOutDevName (0), "Pindo Out");
}

TEST_F (MidiPortLayer, ReceivesAnExclusiveMessageSpreadOverManyBuffers)
{
    // The 5000-byte message spans many input buffers; the listener must get it whole, with data
    // counts summing to 5000 and the note-on that came before it.
    ASSERT_TRUE (midi.MidiInOpen (0));
    const auto message = miditest::makeExclusive (5000);
    instrumentIn.send ({ 0x90, 0x40, 0x7F });
    instrumentIn.send (message);

    ASSERT_TRUE (waitUntil ([&] { return listener.getExclusiveMessages().size() == 1; }));
    EXPECT_EQ (listener.getExclusiveMessages()[0], message);
    EXPECT_EQ (listener.getExclusiveDataBytes(), 5000);
    EXPECT_EQ (listener.getShortMessages(), (std::vector<Bytes> { { 0x90, 0x40, 0x7F } }));
    midi.MidiInClose();
    EXPECT_FALSE (midi.IsMidiInOpened());
    EXPECT_EQ (instrumentIn.getNumConnections(), 0);
}

TEST_F (MidiPortLayer, SendsShortAndLongMessagesInOrder)
{
    ASSERT_TRUE (midi.MidiOutOpen (0));
    const auto message = miditest::makeExclusive (3000);

    // The three messages must come out in the order sent; only the long one is reported back
    // through the listener, with length 3000.
    EXPECT_TRUE (midi.Send (CQLXMidiMessage (Bytes { 0xC0, 0x05 }.data(), 2)));
    EXPECT_TRUE (midi.Send (CQLXMidiMessage (message.data(), static_cast<std::uint32_t> (message.size()))));
    EXPECT_TRUE (midi.ShortOut (0x90, 0x40, 0x7F));

    Bytes expected { 0xC0, 0x05 };
    expected.insert (expected.end(), message.begin(), message.end());
    expected.insert (expected.end(), { 0x90, 0x40, 0x7F });
    EXPECT_EQ (waitForOutputBytes (expected.size()), expected);
    ASSERT_TRUE (waitUntil ([&] { return ! listener.getSentLengths().empty(); }));
    EXPECT_EQ (listener.getSentLengths(), (std::vector<std::uint32_t> { 3000 }));
}

TEST_F (MidiPortLayer, RefusesToSendWithoutAnOutput)
{
    // No output is open, so both calls fail.
    EXPECT_FALSE (midi.ShortOut (0x90, 0x40, 0x7F));
    EXPECT_FALSE (midi.Out (3, Bytes { 0xF0, 0x01, 0xF7 }.data()));
}

TEST_F (MidiPortLayer, OpeningTwiceOrOutOfRangeFailsAndLeavesTheOpenPortAlone)
{
    ASSERT_TRUE (midi.MidiInOpen (0));
    // A second open of an open input, index 1 with a single output, and -1 all fail, and the input
    // already open keeps receiving.
    EXPECT_FALSE (midi.MidiInOpen (0));
    EXPECT_FALSE (midi.MidiOutOpen (1));
    EXPECT_FALSE (midi.MidiOutOpen (-1));
    EXPECT_TRUE (midi.IsMidiInOpened());

    instrumentIn.send ({ 0xF0, 0x01, 0xF7 });
    EXPECT_TRUE (waitUntil ([&] { return listener.getExclusiveMessages().size() == 1; }));
}

TEST_F (MidiPortLayer, OpensByExactName)
{
    // The match is case-sensitive.
    EXPECT_FALSE (midi.MidiInOpenByName ("pindo in"));
    EXPECT_TRUE (midi.MidiInOpenByName ("Pindo In"));
    EXPECT_TRUE (midi.MidiOutOpenByName ("Pindo Out"));
}

TEST_F (MidiPortLayer, AFailedOpenLeavesNothingBehind)
{
    // After a failed open nothing stays open, and once the devices allow it, the same ports open
    // normally.
    instrumentIn.setOpenFails (true);
    instrumentOut.setOpenFails (true);
    EXPECT_FALSE (midi.MidiInOpen (0));
    EXPECT_FALSE (midi.MidiOutOpen (0));
    EXPECT_FALSE (midi.IsMidiInOpened());
    EXPECT_FALSE (midi.IsMidiOutOpened());

    instrumentIn.setOpenFails (false);
    instrumentOut.setOpenFails (false);
    EXPECT_TRUE (midi.MidiInOpen (0));
    EXPECT_TRUE (midi.MidiOutOpen (0));
}

TEST_F (MidiPortLayer, NothingOpensWithoutTheReceiveThread)
{
    // Create was never called on this layer, so there is no receive thread and neither port opens.
    CQLXMidi withoutThread (bus);
    EXPECT_FALSE (withoutThread.MidiInOpen (0));
    EXPECT_FALSE (withoutThread.MidiOutOpen (0));
}

TEST_F (MidiPortLayer, ClosesWhileTheInstrumentStreamsData)
{
    std::atomic<bool> streaming { true };
    // 10000-byte messages arrive without pause while the input is opened and closed 20 times, so
    // most closes land in the middle of a message.
    std::thread instrument ([&] {
        const auto message = miditest::makeExclusive (10000);
        while (streaming)
            instrumentIn.send (message);
    });

    for (int round = 0; round < 20; ++round)
    {
        ASSERT_TRUE (midi.MidiInOpen (0));
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
        midi.MidiInClose();
        EXPECT_FALSE (midi.IsMidiInOpened());
    }

    streaming = false;
    instrument.join();
    EXPECT_EQ (instrumentIn.getNumConnections(), 0);

    // Every message that was reported was whole.
    for (const auto& message : listener.getExclusiveMessages())
        EXPECT_EQ (message, miditest::makeExclusive (10000));
}

TEST_F (MidiPortLayer, ClosesTheOutputWhileAnotherThreadSends)
{
    ASSERT_TRUE (midi.MidiOutOpen (0));
    std::atomic<bool> sending { true };
    std::thread sender ([&] {
        const auto message = miditest::makeExclusive (1000);
        while (sending)
            midi.Out (static_cast<std::uint32_t> (message.size()), message.data());
    });

    // Lets the sender get going, so that the close happens while Out calls are in flight; after
    // it, Out must return false.
    std::this_thread::sleep_for (std::chrono::milliseconds (5));
    midi.MidiOutClose();
    EXPECT_FALSE (midi.IsMidiOutOpened());
    EXPECT_FALSE (midi.Out (3, Bytes { 0xF0, 0x01, 0xF7 }.data()));
    sending = false;
    sender.join();
    EXPECT_EQ (instrumentOut.getNumConnections(), 0);
}

TEST_F (MidiPortLayer, ARemovedListenerIsNeverCalledAgain)
{
    // A listener that takes its time, so that the removal meets it in the middle of a call.
    struct SlowListener final : CQLXMidiListener
    {
        // removed is set only after RemoveListener returns, so a call that sees it set ran past
        // the removal; RemoveListener has to wait for a call already in progress to finish.
        std::atomic<bool> removed { false };
        std::atomic<int> callsAfterRemoval { 0 };
        std::atomic<int> calls { 0 };

        void OnSysEx (CQLXMidi*, const CQLXMidiMessage&) override
        {
            ++calls;
            std::this_thread::sleep_for (std::chrono::microseconds (200));
            if (removed)
                ++callsAfterRemoval;
        }
    } slow;

    midi.AddListener (&slow);
    ASSERT_TRUE (midi.MidiInOpen (0));
    std::atomic<bool> streaming { true };
    std::thread instrument ([&] {
        while (streaming)
            instrumentIn.send ({ 0xF0, 0x01, 0xF7 });
    });

    ASSERT_TRUE (waitUntil ([&] { return slow.calls > 10; }));
    midi.RemoveListener (&slow);
    slow.removed = true;
    // Gives the instrument time to send more messages, which must no longer reach the removed
    // listener.
    std::this_thread::sleep_for (std::chrono::milliseconds (10));

    streaming = false;
    instrument.join();
    midi.MidiInClose();
    EXPECT_EQ (slow.callsAfterRemoval, 0);
}

TEST (MidiPortLayerLifetime, DestroyingAnOpenPortLayerClosesEverything)
{
    VirtualMidiBus bus;
    auto& in = bus.addInputDevice ("In");
    auto& out = bus.addOutputDevice ("Out");
    {
        // Both ports are open, with a long message just handed to Out, when midi is destroyed at
        // the end of this block; its destructor must close both.
        CQLXMidi midi (bus);
        midi.Create ("MidiDevice");
        ASSERT_TRUE (midi.MidiInOpen (0));
        ASSERT_TRUE (midi.MidiOutOpen (0));
        const auto message = miditest::makeExclusive (4000);
        midi.Out (static_cast<std::uint32_t> (message.size()), message.data());
    }
    EXPECT_EQ (in.getNumConnections(), 0);
    EXPECT_EQ (out.getNumConnections(), 0);
}

// The ports need the receive thread to close (their buffers come back through it), so stopping
// the thread first closes them; otherwise the port layer could never be closed or destroyed.
TEST (MidiPortLayerLifetime, StoppingTheReceiveThreadClosesThePortsFirst)
{
    VirtualMidiBus bus;
    auto& in = bus.addInputDevice ("In");
    auto& out = bus.addOutputDevice ("Out");
    auto midi = std::make_unique<CQLXMidi> (bus);
    midi->Create ("MidiDevice");
    ASSERT_TRUE (midi->MidiInOpen (0));
    ASSERT_TRUE (midi->MidiOutOpen (0));

    // Close stops the receive thread, which closes both ports first.
    midi->Close();
    const auto closed = ! midi->IsMidiInOpened() && ! midi->IsMidiOutOpened();
    EXPECT_TRUE (closed);
    EXPECT_EQ (in.getNumConnections(), 0);
    EXPECT_EQ (out.getNumConnections(), 0);
    if (! closed)
        (void) midi.release(); // its destructor would wait for ever for the input's buffers
}

TEST (MidiMessage, AccessorsFollowTheBytes)
{
    const Bytes note { 0x90, 0x40, 0x7F }, meta { 0xFF, 0x2F, 0x00 }, program { 0xC0, 0x05 };
    const CQLXMidiMessage noteMessage (note.data(), 3), metaMessage (meta.data(), 3), programMessage (program.data(), 2);

    EXPECT_EQ (noteMessage.GetStatus(), 0x90);
    EXPECT_EQ (noteMessage.GetData2(), 0x7F);
    // A meta message (FF) reports status 0, a two-byte message has a second data byte of 0, and a
    // default message reads as F8.
    EXPECT_TRUE (metaMessage.IsMeta());
    EXPECT_EQ (metaMessage.GetStatus(), 0);
    EXPECT_EQ (programMessage.GetData1(), 0x05);
    EXPECT_EQ (programMessage.GetData2(), 0);
    EXPECT_EQ (CQLXMidiMessage().GetStatus(), 0xF8);

    // The user value set on a copy survives a further copy.
    auto copy = noteMessage;
    copy.SetUserValue (7);
    const auto second = copy;
    EXPECT_EQ (second.GetUserValue(), 7u);
    EXPECT_EQ (*second.GetData (1), 0x40);
}

TEST (MidiMessageQueue, HandsMessagesOverInOrder)
{
    midi::MidiMessageQueue queue;
    const Bytes first { 0xF0, 0x01, 0xF7 }, second { 0xF0, 0x02, 0xF7 };
    queue.push (CQLXMidiMessage (first.data(), 3));
    queue.push (CQLXMidiMessage (second.data(), 3));
    EXPECT_EQ (queue.size(), 2);

    CQLXMidiMessage taken;
    ASSERT_TRUE (queue.pop (taken));
    EXPECT_EQ (taken.GetData1(), 0x01);
    // pop on an empty queue returns false and leaves taken as it was, still holding the first
    // message.
    queue.clear();
    EXPECT_EQ (queue.size(), 0);
    EXPECT_FALSE (queue.pop (taken));
    EXPECT_EQ (taken.GetData1(), 0x01);
}
} // namespace

// These suites also run under ThreadSanitizer.
ALSO_UNDER_THREAD_SANITIZER (MidiMessage);
ALSO_UNDER_THREAD_SANITIZER (MidiMessageQueue);
ALSO_UNDER_THREAD_SANITIZER (MidiPortLayer);
ALSO_UNDER_THREAD_SANITIZER (MidiPortLayerLifetime);
