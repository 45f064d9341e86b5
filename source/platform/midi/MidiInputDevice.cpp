/*
 * Implements the input behind one mutex shared by the caller's thread and the driver's thread.
 * receive parses the byte stream: real-time bytes go out at once as short messages, exclusive
 * bytes are copied into the front lent buffer by appendToExclusive, and other bytes are assembled
 * into short messages with running status by handleStatusOrData. appendToExclusive waits on
 * bufferAdded while no buffer is lent, and every call that lends a buffer or changes started
 * notifies it, so a waiting driver thread wakes and, once stopped, drops the rest. Buffers and
 * messages leave only as notices posted to the queue.
 */
#include "platform/midi/MidiInputDevice.h"

#include <algorithm>
#include <cstring>

namespace platform::midi
{
MidiInputDevice::MidiInputDevice (MidiNoticeQueue& noticesToUse) : notices (noticesToUse) {}

MidiInputDevice::~MidiInputDevice()
{
    // reset first, so every lent buffer goes back and a driver thread waiting for one gives up;
    // the connection is then released when toDisconnect leaves scope, after the lock is let go and
    // the waiters are woken.
    reset();
    std::unique_ptr<MidiDriverInput> toDisconnect;
    {
        const std::lock_guard<std::mutex> guard (lock);
        closed = true;
        toDisconnect = std::move (connection);
    }
    bufferAdded.notify_all();
}

MidiResult MidiInputDevice::open (MidiDriver& driver, int deviceNumber, MidiNoticeQueue& notices,
                                  std::unique_ptr<MidiInputDevice>& opened)
{
    const auto devices = driver.getInputDevices();
    if (deviceNumber < 0 || deviceNumber >= static_cast<int> (devices.size()))
        return MidiResult::badDeviceNumber;

    // Created before the connection because the driver is handed the device as its sink; the
    // connection is stored under the lock since the driver's thread may already be in receive.
    std::unique_ptr<MidiInputDevice> device (new MidiInputDevice (notices));
    auto connection = driver.openInput (devices[static_cast<size_t> (deviceNumber)], *device);
    if (connection == nullptr)
        return MidiResult::openFailed;

    {
        const std::lock_guard<std::mutex> guard (device->lock);
        device->connection = std::move (connection);
    }
    opened = std::move (device);
    return MidiResult::ok;
}

MidiResult MidiInputDevice::addBuffer (MidiHeader& header)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (closed)
            return MidiResult::notOpen;
        // A header still marked queued is refused, so one buffer is never lent twice.
        if (header.data == nullptr || header.bufferLength == 0 || header.queued)
            return MidiResult::invalidHeader;

        // The header starts empty; bytesRecorded then tells the receiver how much of it holds data
        // when it comes back.
        header.bytesRecorded = 0;
        header.done = false;
        header.aborted = false;
        header.queued = true;
        buffers.push_back (&header);
    }
    bufferAdded.notify_all();
    return MidiResult::ok;
}

MidiResult MidiInputDevice::start()
{
    const std::lock_guard<std::mutex> guard (lock);
    if (closed)
        return MidiResult::notOpen;
    started = true;
    return MidiResult::ok;
}

MidiResult MidiInputDevice::stop()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (closed)
            return MidiResult::notOpen;
        started = false;
        if (! buffers.empty() && buffers.front()->bytesRecorded > 0)
            handBackCurrentBuffer();
        // A half-assembled short message is discarded as well; running status is kept.
        inExclusive = false;
        pendingCount = 0;
    }
    bufferAdded.notify_all();
    return MidiResult::ok;
}

MidiResult MidiInputDevice::reset()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (closed)
            return MidiResult::notOpen;
        started = false;
        // handBackCurrentBuffer pops the front, so this empties the list; each buffer goes back
        // with done set, even an empty one.
        while (! buffers.empty())
            handBackCurrentBuffer();
        inExclusive = false;
        pendingCount = 0;
    }
    bufferAdded.notify_all();
    return MidiResult::ok;
}

MidiResult MidiInputDevice::close()
{
    std::unique_ptr<MidiDriverInput> toDisconnect;
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (closed)
            return MidiResult::notOpen;
        if (! buffers.empty())
            return MidiResult::stillPlaying;
        closed = true;
        started = false;
        toDisconnect = std::move (connection);
    }
    bufferAdded.notify_all();
    // Outside the lock: the driver may be waiting in receive() for it, and disconnecting waits for
    // the driver's thread to leave the sink.
    toDisconnect.reset();
    return MidiResult::ok;
}

void MidiInputDevice::receive (const std::uint8_t* bytes, std::size_t count)
{
    // A unique_lock, because appendToExclusive waits on bufferAdded with it: the lock is released
    // while the driver's thread waits for a buffer, and started may change meanwhile, so it is
    // checked on every round.
    std::unique_lock<std::mutex> guard (lock);

    std::size_t position = 0;
    while (position < count && started)
    {
        const auto byte = bytes[position];

        // Real-time bytes touch no parsing state, so they may come inside an exclusive or a short
        // message without breaking it.
        if (byte >= 0xF8)
        {
            postShortMessage (byte, 0, 0);
            ++position;
            continue;
        }

        if (inExclusive)
        {
            if (byte < 0x80)
            {
                auto end = position;
                // The whole run of data bytes goes in one call: 300 data bytes with 256-byte
                // buffers fill one, hand it back, and continue in the next.
                while (end < count && bytes[end] < 0x80)
                    ++end;
                // When stopped, appendToExclusive returns the full count, so position jumps to the
                // end of the run and the loop ends on started.
                position += appendToExclusive (guard, bytes + position, end - position);
                continue;
            }

            if (byte == 0xF7)
            {
                appendToExclusive (guard, bytes + position, 1);
                // Stopped while waiting for a buffer for the 0xF7: the byte was dropped, so
                // nothing more is done.
                if (! started)
                    break;
                // Unless the 0xF7 filled the buffer, which then went back already.
                if (! buffers.empty() && buffers.front()->bytesRecorded > 0)
                    handBackCurrentBuffer();
                inExclusive = false;
                ++position;
                continue;
            }

            // Any other status byte cuts the message short; it is handled below.
            if (! buffers.empty() && buffers.front()->bytesRecorded > 0)
                handBackCurrentBuffer();
            inExclusive = false;
        }

        if (byte == 0xF0)
        {
            runningStatus = 0;
            // A half-built short message and the running status are dropped before the exclusive
            // message begins.
            pendingCount = 0;
            inExclusive = true;
            appendToExclusive (guard, bytes + position, 1);
            ++position;
            continue;
        }

        handleStatusOrData (byte);
        ++position;
    }
}

void MidiInputDevice::lost()
{
    const std::lock_guard<std::mutex> guard (lock);
    if (! started)
        return;

    // Never stitched to what comes next: the message's bytes so far go back, and are dropped.
    if (inExclusive && ! buffers.empty() && buffers.front()->bytesRecorded > 0)
        handBackCurrentBuffer();

    inExclusive = false;
    runningStatus = 0;
    pendingCount = 0;

    MidiNotice notice;
    notice.kind = MidiNotice::Kind::inputLost;
    notices.post (notice);
}

void MidiInputDevice::handleStatusOrData (std::uint8_t byte)
{
    // A status byte starts a new message: a note-on 0x90 takes three bytes, so 0x90 0x3C 0x40
    // posts one message, and a following 0x3C 0x00 reuses 0x90 as running status.
    if (byte >= 0x80)
    {
        pendingCount = 0;
        if (byte == 0xF7)
            return; // an end without a beginning
        // Status bytes from 0xF1 up clear running status, so data bytes after them are not taken
        // as a channel message.
        runningStatus = byte < 0xF0 ? byte : 0;
        expectedCount = static_cast<int> (shortMessageBytes (byte));
        pending[pendingCount++] = byte;
    }
    else
    {
        if (pendingCount == 0)
        {
            if (runningStatus == 0)
                return; // data without a status byte
            expectedCount = static_cast<int> (shortMessageBytes (runningStatus));
            pending[pendingCount++] = runningStatus;
        }
        pending[pendingCount++] = byte;
    }

    if (pendingCount == expectedCount)
    {
        postShortMessage (pending[0], expectedCount > 1 ? pending[1] : 0, expectedCount > 2 ? pending[2] : 0);
        pendingCount = 0;
    }
}

std::size_t MidiInputDevice::appendToExclusive (std::unique_lock<std::mutex>& guard, const std::uint8_t* bytes,
                                                std::size_t count)
{
    std::size_t appended = 0;
    while (appended < count)
    {
        // Waits with the lock released while no buffer is lent; addBuffer, stop, reset and close
        // notify it.
        bufferAdded.wait (guard, [this] { return ! buffers.empty() || ! started; });
        if (! started)
            return count; // the rest is dropped

        auto& header = *buffers.front();
        const auto space = static_cast<std::size_t> (header.bufferLength - header.bytesRecorded);
        const auto toCopy = std::min (space, count - appended);
        std::memcpy (header.data + header.bytesRecorded, bytes + appended, toCopy);
        header.bytesRecorded += static_cast<std::uint32_t> (toCopy);
        appended += toCopy;

        // A full buffer goes back at once, and the next lent one continues the same message.
        if (header.bytesRecorded == header.bufferLength)
            handBackCurrentBuffer();
    }
    return appended;
}

void MidiInputDevice::handBackCurrentBuffer()
{
    // The caller holds the lock and has checked that the list is not empty.
    auto* header = buffers.front();
    buffers.pop_front();
    header->queued = false;
    header->done = true;

    MidiNotice notice;
    notice.kind = MidiNotice::Kind::longData;
    notice.header = header;
    notices.post (notice);
}

void MidiInputDevice::postShortMessage (std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    MidiNotice notice;
    notice.kind = MidiNotice::Kind::shortData;
    // Status in the low byte, then the data bytes: 0x90, 0x3C, 0x40 give 0x403C90.
    notice.packedMessage = static_cast<std::uint32_t> (status) | static_cast<std::uint32_t> (data1) << 8
                           | static_cast<std::uint32_t> (data2) << 16;
    notices.post (notice);
}
} // namespace platform::midi
