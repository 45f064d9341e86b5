#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

// The small MIDI interface the port layer is written against: devices numbered 0 to count - 1,
// inputs that fill buffers the caller lends them, outputs that send long messages without making
// the caller wait, and notices that an open device posts into the queue of the thread that opened
// it. Two drivers sit behind it: ALSA in the program and an in-process bus in the tests.
namespace platform::midi
{
enum class MidiResult
{
    ok,
    badDeviceNumber, // no device with that number
    openFailed,      // the driver could not connect to the device
    invalidHeader,   // a buffer without data, or one that is already queued
    stillPlaying,    // close refused: buffers or long messages are still with the device
    notOpen          // the device has been closed
};

// One entry of a device list. The name is the one shown to users and stored in the preferences;
// the identifier tells the driver which device it is.
struct MidiDeviceInfo
{
    juce::String name;
    juce::String identifier;

    bool operator== (const MidiDeviceInfo& other) const { return name == other.name && identifier == other.identifier; }
};

// The position of the first device named exactly `name`; -1 when none is (or the name is empty).
int findDeviceByName (const std::vector<MidiDeviceInfo>& devices, const juce::String& name);

// The bytes of a short message that begins with `status`, the status byte included; 0 for a data
// byte and for the bytes that begin and end an exclusive message.
std::size_t shortMessageBytes (std::uint8_t status);

// Gives equal names (ignoring case) the suffixes " (1)", " (2)", ..., the way the framework's
// device name lists do, so that every name in a list picks exactly one device.
void numberDuplicateNames (std::vector<MidiDeviceInfo>& devices);

// A buffer that the caller owns and lends to an input (to be filled) or an output (to be sent).
// While it is lent the device writes bytesRecorded and done; the caller reads them when the
// notice hands the buffer back.
struct MidiHeader
{
    std::uint8_t* data = nullptr;
    std::uint32_t bufferLength = 0;
    std::uint32_t bytesRecorded = 0;
    bool done = false;     // set when the device hands the buffer back
    bool aborted = false;  // an output buffer handed back by a reset before it was sent completely
    bool queued = false;   // lent to the device
    std::uintptr_t user = 0;
};

// A notice that a device posts to the thread that opened it.
struct MidiNotice
{
    enum class Kind
    {
        shortData,  // an input received a short message: status | data1 << 8 | data2 << 16
        longData,   // an input hands a buffer back (full, at the end of an exclusive message, or reset)
        outputDone, // an output hands a long message back
        inputLost,  // an input lost bytes: the exclusive message in progress is broken
        quit        // asks the receiving thread to end
    };

    Kind kind = Kind::quit;
    std::uint32_t packedMessage = 0;
    MidiHeader* header = nullptr;
};

// The receiving thread's queue. Devices post from their own threads and never wait for the
// receiver; the receiver takes the notices in the order they were posted.
class MidiNoticeQueue
{
public:
    void post (const MidiNotice& notice);

    // Waits until a notice is there and takes it.
    MidiNotice waitForNext();

    // Drops what is still queued.
    void clear();

private:
    std::mutex lock;
    std::condition_variable posted;
    std::deque<MidiNotice> notices;
};
} // namespace platform::midi
