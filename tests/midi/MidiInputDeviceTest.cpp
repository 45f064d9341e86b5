/*
 * Tests a MIDI input device opened on a virtual bus by reading back the notices it posts. The
 * fixture opens input 0, lends it a set of buffers and then lets each test push bytes in from the
 * bus side. Short messages come back as packed words, exclusive bytes as returned buffers, and a
 * loss of bytes as a notice of its own. Table cases check how one byte stream is cut into notices,
 * and the other tests cover start, stop, reset and close, waiting for a free buffer, refused
 * headers and failed opens.
 */
#include "support/MidiTestSupport.h"

#include "platform/midi/MidiInputDevice.h"
#include "support/ThreadSanitizerSuites.h"

#include <gtest/gtest.h>

namespace
{
using namespace platform::midi;
using miditest::Bytes;

// An input on the virtual bus whose notices the test reads itself.
class InputFixture
{
public:
    // bufferCount buffers of bufferSize bytes each are lent right away; index 0 in open is the
    // "Keys" device added just before, the only device on this bus.
    explicit InputFixture (std::uint32_t bufferSize, int bufferCount = 8)
        : device (bus.addInputDevice ("Keys")), blocks (static_cast<size_t> (bufferCount), Bytes (bufferSize)),
          headers (static_cast<size_t> (bufferCount))
    {
        EXPECT_EQ (MidiInputDevice::open (bus, 0, notices, input), MidiResult::ok);
        // Each header points into its own block, and blocks is never resized after construction,
        // so these pointers stay valid for the fixture's whole life.
        for (size_t i = 0; i < headers.size(); ++i)
        {
            headers[i].data = blocks[i].data();
            headers[i].bufferLength = bufferSize;
            EXPECT_EQ (input->addBuffer (headers[i]), MidiResult::ok);
        }
    }

    // Every notice posted so far, written as "S 007F4090", "L F0 01 F7" or "X" (bytes lost).
    std::vector<std::string> takeNotices()
    {
        // The loop below stops at this marker, so it drains only what was posted before it and
        // returns even when nothing else arrived.
        MidiNotice marker;
        marker.kind = MidiNotice::Kind::quit;
        notices.post (marker);

        std::vector<std::string> written;
        for (auto notice = notices.waitForNext(); notice.kind != MidiNotice::Kind::quit; notice = notices.waitForNext())
        {
            if (notice.kind == MidiNotice::Kind::shortData)
            {
                // The packed word holds the status in its low byte, so 90 40 7F prints as 7F4090,
                // and C0 05 is padded to 0005C0.
                written.push_back ("S " + juce::String::toHexString (static_cast<int> (notice.packedMessage)).paddedLeft ('0', 6).toUpperCase().toStdString());
            }
            else if (notice.kind == MidiNotice::Kind::inputLost)
            {
                written.push_back ("X");
            }
            else
            {
                std::string text = "L";
                // A buffer handed back with nothing recorded (as reset does) prints as a bare "L".
                for (std::uint32_t i = 0; i < notice.header->bytesRecorded; ++i)
                    text += " " + juce::String::toHexString (notice.header->data[i]).paddedLeft ('0', 2).toUpperCase().toStdString();
                written.push_back (text);
            }
        }
        return written;
    }

    // Members are built in this order: the device reference needs the bus, and input is declared
    // last so that it is destroyed first.
    VirtualMidiBus bus;
    VirtualMidiBus::InputDevice& device;
    MidiNoticeQueue notices;
    std::vector<Bytes> blocks;
    std::vector<MidiHeader> headers;
    std::unique_ptr<MidiInputDevice> input; // goes first, while its buffers still exist
};

// One stream case: its name becomes the test's name, its bytes go out in one send, and bufferSize
// sets the length of each lent buffer.
struct StreamCase
{
    const char* name;
    Bytes bytes;
    std::uint32_t bufferSize;
    std::vector<std::string> expected;
};

class MidiInputDeviceStream : public ::testing::TestWithParam<StreamCase>
{
};

TEST_P (MidiInputDeviceStream, TurnsTheByteStreamIntoNotices)
{
    const auto& testCase = GetParam();
    InputFixture fixture (testCase.bufferSize);
    // Bytes sent before start are dropped, so start must come first.
    ASSERT_EQ (fixture.input->start(), MidiResult::ok);
    fixture.device.send (testCase.bytes);
    EXPECT_EQ (fixture.takeNotices(), testCase.expected);
}

// With 4-byte buffers, F0 01 02 03 fills the first buffer, which goes back at once, and 04 05 F7
// lands in the next one. A real-time F8 is reported as a short notice before the exclusive buffer
// and is not stored in it. A status byte or a new F0 returns the unfinished buffer without any F7.
const StreamCase streamCases[] = {
    { "ShortMessage", { 0x90, 0x40, 0x7F }, 16, { "S 7F4090" } },
    { "RunningStatus", { 0x90, 0x40, 0x7F, 0x41, 0x00 }, 16, { "S 7F4090", "S 004190" } },
    { "TwoByteMessage", { 0xC0, 0x05 }, 16, { "S 0005C0" } },
    { "ExclusiveMessageInOneBuffer", { 0xF0, 0x01, 0x02, 0xF7 }, 16, { "L F0 01 02 F7" } },
    { "ExclusiveMessageOverFullBuffers", { 0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0xF7 }, 4, { "L F0 01 02 03", "L 04 05 F7" } },
    { "EndOfMessageFillsTheBuffer", { 0xF0, 0x01, 0x02, 0xF7, 0xF0, 0x03, 0xF7 }, 4, { "L F0 01 02 F7", "L F0 03 F7" } },
    { "RealTimeByteInsideAMessage", { 0xF0, 0x01, 0xF8, 0x02, 0xF7 }, 16, { "S 0000F8", "L F0 01 02 F7" } },
    { "StatusByteCutsAMessageShort", { 0xF0, 0x01, 0x02, 0x90, 0x40, 0x7F }, 16, { "L F0 01 02", "S 7F4090" } },
    { "NewMessageCutsAnUnfinishedOneShort", { 0xF0, 0x01, 0xF0, 0x02, 0xF7 }, 16, { "L F0 01", "L F0 02 F7" } },
};

// The case name becomes the test name, so names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P (Midi, MidiInputDeviceStream, ::testing::ValuesIn (streamCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// When the driver lost bytes in the middle of an exclusive message, its first part goes back with
// the notice of the loss, and what follows of it is dropped: it is never stitched to the first.
TEST (MidiInputDevice, ALossBreaksTheMessageInProgress)
{
    // Expected: the part received before the loss, then "X", then only the next complete message.
    for (const std::uint32_t bufferSize : { 16u, 3u }) // the first part in the current buffer, or already back
    {
        SCOPED_TRACE (bufferSize);
        InputFixture fixture (bufferSize);
        fixture.input->start();
        // A note-on without its second data byte is never reported.
        fixture.device.send ({ 0x90, 0x40 });
        fixture.device.send ({ 0xF0, 0x01, 0x02 });
        fixture.device.loseBytes();
        fixture.device.send ({ 0x03, 0x04, 0xF7, 0x41, 0x00 }); // the rest, then running-status data
        fixture.device.send ({ 0xF0, 0x05, 0xF7 });
        EXPECT_EQ (fixture.takeNotices(), (std::vector<std::string> { "L F0 01 02", "X", "L F0 05 F7" }));
    }
}

TEST (MidiInputDevice, DropsWhatArrivesBeforeTheStart)
{
    InputFixture fixture (16);
    fixture.device.send ({ 0x90, 0x40, 0x7F, 0xF0, 0x01, 0xF7 });
    EXPECT_TRUE (fixture.takeNotices().empty());
}

TEST (MidiInputDevice, StopHandsBackTheUnfinishedBufferAndResetHandsBackAll)
{
    // Three buffers: stop hands back only the one holding F0 01 02. close then answers
    // stillPlaying while the two untouched buffers are still lent, and reset returns them empty,
    // as "L" and "L".
    InputFixture fixture (16, 3);
    fixture.input->start();
    fixture.device.send ({ 0xF0, 0x01, 0x02 });

    EXPECT_EQ (fixture.input->stop(), MidiResult::ok);
    EXPECT_EQ (fixture.takeNotices(), (std::vector<std::string> { "L F0 01 02" }));

    EXPECT_EQ (fixture.input->close(), MidiResult::stillPlaying);
    EXPECT_EQ (fixture.input->reset(), MidiResult::ok);
    EXPECT_EQ (fixture.takeNotices(), (std::vector<std::string> { "L", "L" }));
    EXPECT_EQ (fixture.input->close(), MidiResult::ok);
    EXPECT_EQ (fixture.device.getNumConnections(), 0);
}

TEST (MidiInputDevice, WaitsForAFreeBufferInsteadOfDropping)
{
    // A single 4-byte buffer: the 7-byte message cannot fit, so send on the instrument thread
    // waits until the test lends the buffer again.
    InputFixture fixture (4, 1);
    fixture.input->start();

    std::thread instrument ([&] { fixture.device.send ({ 0xF0, 0x01, 0x02, 0x03, 0x04, 0x05, 0xF7 }); });

    // The one buffer comes back full; lending it again lets the rest in.
    auto first = fixture.notices.waitForNext();
    ASSERT_EQ (first.kind, MidiNotice::Kind::longData);
    EXPECT_EQ (first.header->bytesRecorded, 4u);
    EXPECT_EQ (fixture.input->addBuffer (*first.header), MidiResult::ok);

    auto second = fixture.notices.waitForNext();
    // Joined only after the second notice, because send returns only once the rest of the message
    // has gone in.
    instrument.join();
    ASSERT_EQ (second.kind, MidiNotice::Kind::longData);
    EXPECT_EQ (Bytes (second.header->data, second.header->data + second.header->bytesRecorded), (Bytes { 0x04, 0x05, 0xF7 }));
}

TEST (MidiInputDevice, ResetReleasesASenderWaitingForABuffer)
{
    // A 64-byte message needs many 4-byte buffers, and the only one is never lent again, so the
    // sender waits until reset releases it; without that release, join would never return.
    InputFixture fixture (4, 1);
    fixture.input->start();

    std::thread instrument ([&] { fixture.device.send (miditest::makeExclusive (64)); });
    auto first = fixture.notices.waitForNext();
    EXPECT_EQ (first.kind, MidiNotice::Kind::longData);

    EXPECT_EQ (fixture.input->reset(), MidiResult::ok);
    instrument.join();
    EXPECT_EQ (fixture.input->close(), MidiResult::ok);
}

TEST (MidiInputDevice, RefusesBuffersItCannotUse)
{
    // A default header has no data to write into, and headers[0] was already lent by the fixture.
    InputFixture fixture (16, 1);
    MidiHeader empty;
    EXPECT_EQ (fixture.input->addBuffer (empty), MidiResult::invalidHeader);
    EXPECT_EQ (fixture.input->addBuffer (fixture.headers[0]), MidiResult::invalidHeader); // lent already
}

TEST (MidiInputDevice, OpeningAnUnknownDeviceFails)
{
    VirtualMidiBus bus;
    MidiNoticeQueue notices;
    std::unique_ptr<MidiInputDevice> input;
    // The bus has no devices yet, so index 0 is out of range; after one is added that fails to
    // open, the result is openFailed and input stays null.
    EXPECT_EQ (MidiInputDevice::open (bus, 0, notices, input), MidiResult::badDeviceNumber);

    bus.addInputDevice ("Keys").setOpenFails (true);
    EXPECT_EQ (MidiInputDevice::open (bus, 0, notices, input), MidiResult::openFailed);
    EXPECT_EQ (input, nullptr);
}
} // namespace

// These suites also run under ThreadSanitizer.
ALSO_UNDER_THREAD_SANITIZER (MidiInputDevice);
ALSO_UNDER_THREAD_SANITIZER (MidiInputDeviceStream);
