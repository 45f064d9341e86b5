#pragma once

#include "platform/midi/MidiDriver.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace platform::midi
{
// One open MIDI input. It turns the byte stream of its driver into notices for the thread that
// opened it: every short message as one `shortData` notice, and the bytes of system-exclusive
// messages in the buffers the caller has added, each handed back (`longData`) when it is full, at
// the 0xF7 that ends a message, when a status byte cuts a message short, or by stop and reset.
// Real-time bytes (0xF8 to 0xFF) inside an exclusive message come as short messages and leave the
// message intact. A buffer only ever holds bytes of one message.
//
// While the input runs and an exclusive message finds no free buffer, the driver's thread waits
// for one: nothing is dropped because the receiving thread fell behind. Bytes that arrive while
// the input is not started are dropped. When the driver lost bytes, the message in progress is
// broken: the buffer holding its last bytes goes back, an `inputLost` notice tells the receiver to
// drop the message, and what follows of it (data bytes without a status byte) is dropped.
class MidiInputDevice final : private MidiByteSink
{
public:
    ~MidiInputDevice() override;

    // Opens device `deviceNumber` of the driver; notices go to `notices`.
    static MidiResult open (MidiDriver& driver, int deviceNumber, MidiNoticeQueue& notices,
                            std::unique_ptr<MidiInputDevice>& opened);

    // Lends a buffer to the input; it comes back through a `longData` notice.
    MidiResult addBuffer (MidiHeader& header);

    MidiResult start();

    // Stops receiving; a buffer that holds part of a message is handed back, empty ones stay.
    MidiResult stop();

    // Stops receiving and hands every buffer back.
    MidiResult reset();

    // Disconnects from the device; refused while buffers are still lent to it.
    MidiResult close();

private:
    explicit MidiInputDevice (MidiNoticeQueue& notices);

    void receive (const std::uint8_t* bytes, std::size_t count) override;
    void lost() override;

    void handleStatusOrData (std::uint8_t byte);
    std::size_t appendToExclusive (std::unique_lock<std::mutex>& guard, const std::uint8_t* bytes, std::size_t count);
    void handBackCurrentBuffer();
    void postShortMessage (std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

    MidiNoticeQueue& notices;
    std::unique_ptr<MidiDriverInput> connection;

    std::mutex lock;
    std::condition_variable bufferAdded;
    std::deque<MidiHeader*> buffers;
    bool started = false;
    bool closed = false;

    // Where the byte stream stands.
    bool inExclusive = false;
    std::uint8_t runningStatus = 0;
    std::uint8_t pending[3] {};
    int pendingCount = 0;
    int expectedCount = 0;
};
} // namespace platform::midi
