/*
 * Sends short and long messages in the order they were queued, on one worker thread started at
 * open. Callers only append to the queue under the lock and notify changed. run takes the front
 * item, writes it through the driver connection with the lock released, and hands long-message
 * headers back as outputDone notices. reset hands back everything queued and cancels the write in
 * progress. close is refused while a long message is queued or being written, then stops the
 * thread and drops the connection.
 */
#include "platform/midi/MidiOutputDevice.h"

namespace platform::midi
{
MidiOutputDevice::MidiOutputDevice (MidiNoticeQueue& noticesToUse) : notices (noticesToUse) {}

MidiOutputDevice::~MidiOutputDevice()
{
    // reset cancels the write in progress and empties the queue, so the join in stopThread does
    // not wait for a long message to go out.
    reset();
    stopThread();
}

MidiResult MidiOutputDevice::open (MidiDriver& driver, int deviceNumber, MidiNoticeQueue& notices,
                                   std::unique_ptr<MidiOutputDevice>& opened)
{
    const auto devices = driver.getOutputDevices();
    if (deviceNumber < 0 || deviceNumber >= static_cast<int> (devices.size()))
        return MidiResult::badDeviceNumber;

    std::unique_ptr<MidiOutputDevice> device (new MidiOutputDevice (notices));
    device->connection = driver.openOutput (devices[static_cast<size_t> (deviceNumber)]);
    if (device->connection == nullptr)
        return MidiResult::openFailed;

    // The worker gets a raw pointer; stopThread joins it before the object goes away.
    device->thread = std::thread ([raw = device.get()] { raw->run(); });
    opened = std::move (device);
    return MidiResult::ok;
}

MidiResult MidiOutputDevice::sendShortMessage (std::uint32_t packedMessage)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (closed)
            return MidiResult::notOpen;
        queue.push_back ({ packedMessage, nullptr });
    }
    changed.notify_all();
    return MidiResult::ok;
}

MidiResult MidiOutputDevice::sendLongMessage (MidiHeader& header)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (closed)
            return MidiResult::notOpen;
        if (header.data == nullptr || header.bufferLength == 0 || header.queued)
            return MidiResult::invalidHeader;

        header.done = false;
        header.aborted = false;
        header.queued = true;
        queue.push_back ({ 0, &header });
    }
    changed.notify_all();
    return MidiResult::ok;
}

MidiResult MidiOutputDevice::reset()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (closed)
            return MidiResult::notOpen;

        for (auto& item : queue)
            if (item.header != nullptr)
                handBack (*item.header, false);
        queue.clear();

        // Only the write in progress is cancelled; the worker clears cancelled when it takes the
        // next item.
        if (busy)
            cancelled = true;
    }
    changed.notify_all();
    return MidiResult::ok;
}

MidiResult MidiOutputDevice::close()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (closed)
            return MidiResult::notOpen;
        for (const auto& item : queue)
            if (item.header != nullptr)
                return MidiResult::stillPlaying;
        // The long message taken off the queue is still being written, so its header is not back
        // yet.
        if (busyWithLong)
            return MidiResult::stillPlaying;
        closed = true;
    }
    stopThread();
    connection.reset();
    return MidiResult::ok;
}

void MidiOutputDevice::stopThread()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        stopping = true;
        // closed as well, so every call after this is refused and nothing more is queued.
        closed = true;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
}

void MidiOutputDevice::run()
{
    for (;;)
    {
        Item item;
        {
            std::unique_lock<std::mutex> guard (lock);
            changed.wait (guard, [this] { return stopping || ! queue.empty(); });
            // The worker returns only when stopping with an empty queue; items still queued when
            // stopping begins are sent first.
            if (queue.empty())
                return; // stopping, and everything queued went out or back

            item = queue.front();
            queue.pop_front();
            busy = true;
            busyWithLong = item.header != nullptr;
            cancelled = false;
        }

        bool sent = false;
        if (item.header != nullptr)
        {
            // The lock is not held here, so reset can set cancelled and the driver gives up early.
            sent = connection->write (item.header->data, item.header->bufferLength, cancelled);
        }
        else
        {
            // 0x00403C90 unpacks to 0x90, 0x3C, 0x40; data bytes are masked to seven bits, and a
            // status that shortMessageBytes sizes at zero sends nothing.
            const std::uint8_t bytes[] = { static_cast<std::uint8_t> (item.packedMessage & 0xFF),
                                           static_cast<std::uint8_t> ((item.packedMessage >> 8) & 0x7F),
                                           static_cast<std::uint8_t> ((item.packedMessage >> 16) & 0x7F) };
            if (const auto size = shortMessageBytes (bytes[0]); size > 0)
                connection->write (bytes, size, cancelled);
        }

        {
            const std::lock_guard<std::mutex> guard (lock);
            if (item.header != nullptr)
                handBack (*item.header, sent && ! cancelled);
            busy = false;
            busyWithLong = false;
        }
        changed.notify_all();
    }
}

void MidiOutputDevice::handBack (MidiHeader& header, bool sentCompletely)
{
    // The caller holds the lock; the header is free to be reused once the notice is read.
    header.queued = false;
    header.done = true;
    header.aborted = ! sentCompletely;

    MidiNotice notice;
    notice.kind = MidiNotice::Kind::outputDone;
    notice.header = &header;
    notices.post (notice);
}
} // namespace platform::midi
