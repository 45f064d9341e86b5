#pragma once

#include "platform/midi/MidiDriver.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::midi
{
// One open MIDI output. Short and long messages are queued and sent in the order they were
// given, by a thread of the output's own, so no caller waits for the transmission. Each long
// message comes back to the opening thread through an `outputDone` notice once it has been sent
// (or abandoned by a reset, then marked `aborted`).
class MidiOutputDevice final
{
public:
    ~MidiOutputDevice();

    static MidiResult open (MidiDriver& driver, int deviceNumber, MidiNoticeQueue& notices,
                            std::unique_ptr<MidiOutputDevice>& opened);

    // status | data1 << 8 | data2 << 16; as many bytes are sent as the status byte calls for.
    MidiResult sendShortMessage (std::uint32_t packedMessage);

    // Queues the buffer's bufferLength bytes as one long message.
    MidiResult sendLongMessage (MidiHeader& header);

    // Abandons what is queued and cuts short what is being sent; every long message comes back.
    MidiResult reset();

    // Disconnects once the short messages still queued have gone out; refused while long messages
    // are queued or being sent.
    MidiResult close();

private:
    struct Item
    {
        std::uint32_t packedMessage = 0;
        MidiHeader* header = nullptr; // null for a short message
    };

    explicit MidiOutputDevice (MidiNoticeQueue& notices);

    void run();
    void handBack (MidiHeader& header, bool sentCompletely);
    void stopThread();

    MidiNoticeQueue& notices;
    std::unique_ptr<MidiDriverOutput> connection;

    std::mutex lock;
    std::condition_variable changed;
    std::deque<Item> queue;
    bool busy = false;      // the thread is sending an item
    bool busyWithLong = false;
    bool stopping = false;
    bool closed = false;
    std::atomic<bool> cancelled { false };
    std::thread thread;
};
} // namespace platform::midi
