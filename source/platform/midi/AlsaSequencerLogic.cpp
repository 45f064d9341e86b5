/*
 * Holds the sequencer logic that does not call ALSA itself, working through the SequencerDirectory
 * and SequencerInput interfaces. It lists ports, and it queues received bytes in a bounded queue
 * with loss marks between the reader and the deliverer. It also parses "client-port" identifiers,
 * splits outgoing bytes into exclusive and other pieces, paces sending with a byte allowance, and
 * retries output while the sequencer reports it is full.
 */
#include "platform/midi/AlsaSequencerLogic.h"

#include <algorithm>
#include <cerrno>

namespace platform::midi::alsa
{
namespace
{
// One character per byte, as the framework reads the sequencer's names.
juce::String nameFromBytes (const std::string& bytes)
{
    juce::String name;
    for (const auto byte : bytes)
        name += juce::String::charToString (static_cast<juce::juce_wchar> (static_cast<unsigned char> (byte)));
    return name;
}
} // namespace

std::vector<MidiDeviceInfo> listSequencerPorts (SequencerDirectory& directory, bool inputs)
{
    const auto wanted = inputs ? capabilitySubscribeRead : capabilitySubscribeWrite;
    std::vector<MidiDeviceInfo> devices;

    int client = 0;
    // The counts bound both loops even when queries fail; a failed query uses up one count and
    // leaves the position where it was.
    for (auto clientsLeft = directory.getNumClients(); --clientsLeft >= 0;)
    {
        int nextClient = 0, numPorts = 0;
        if (! directory.queryNextClient (client, nextClient, numPorts))
            continue;
        client = nextClient;

        // Starting at -1 makes the first query-next return port 0 if it exists.
        int port = -1;
        for (auto portsLeft = numPorts; --portsLeft >= 0;)
        {
            int nextPort = 0;
            unsigned int capability = 0;
            std::string name;
            if (! directory.queryNextPort (client, port, nextPort, capability, name))
                continue;
            port = nextPort;

            if ((capability & wanted) != 0)
                devices.push_back ({ nameFromBytes (name), juce::String (client) + "-" + juce::String (port) });
        }
    }

    numberDuplicateNames (devices);
    return devices;
}

ReceivedInput::ReceivedInput (std::size_t maxBytesToHold) : maxBytes (maxBytesToHold) {}

void ReceivedInput::add (int port, const std::uint8_t* bytes, std::size_t count)
{
    if (count == 0)
        return;

    {
        const std::lock_guard<std::mutex> guard (lock);
        if (closed)
            return;

        // Written as a subtraction because add never lets bytesHeld exceed maxBytes. For example,
        // with 1000 allowed and 900 held, 200 new bytes exceed the 100 left and become a loss mark
        // instead.
        if (count > maxBytes - bytesHeld)
        {
            addLossLocked (port);
            return;
        }

        // Bytes after a loss: a later loss needs a mark of its own.
        lossMarked.erase (port);
        lossMarked.erase (everyPort);
        items.push_back ({ port, false, std::vector<std::uint8_t> (bytes, bytes + count) });
        bytesHeld += count;
    }
    added.notify_one();
}

void ReceivedInput::addLoss (int port)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        if (closed)
            return;
        addLossLocked (port);
    }
    added.notify_one();
}

void ReceivedInput::addLossLocked (int port)
{
    // One mark stands for every loss of the port up to its next bytes, so there are never more
    // marks than events.
    if (lossMarked.count (port) == 0 && lossMarked.count (everyPort) == 0)
        items.push_back ({ port, true, {} });
    lossMarked.insert (port);
}

bool ReceivedInput::waitAndTake (Item& item)
{
    std::unique_lock<std::mutex> guard (lock);
    added.wait (guard, [this] { return closed || ! items.empty(); });
    if (closed)
        return false;

    item = std::move (items.front());
    items.pop_front();
    // Loss items carry no bytes and subtract nothing.
    bytesHeld -= item.bytes.size();
    return true;
}

void ReceivedInput::close()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        closed = true;
        // Whatever is held is dropped on close. A waiter wakes through notify_all and returns
        // false.
        items.clear();
        bytesHeld = 0;
        lossMarked.clear();
    }
    added.notify_all();
}

void ReceivedInput::open()
{
    const std::lock_guard<std::mutex> guard (lock);
    closed = false;
}

void drainSequencer (SequencerInput& input, ReceivedInput& received, const std::atomic<bool>& stop)
{
    int port = 0;
    std::vector<std::uint8_t> bytes;

    while (! stop)
    {
        switch (input.readEvent (port, bytes))
        {
            case SequencerInput::Result::none:    return;
            // An overrun cannot tell which port lost events, so every sink is told.
            case SequencerInput::Result::overrun: received.addLoss (ReceivedInput::everyPort); break;
            case SequencerInput::Result::event:   received.add (port, bytes.data(), bytes.size()); break;
        }
    }
}

bool parsePortIdentifier (const juce::String& identifier, int& client, int& port)
{
    const auto dash = identifier.indexOfChar ('-');
    // The dash must have text on both sides, and the first dash is the one used. "-5", "5-" and
    // "1-2-3" all fail.
    if (dash <= 0 || dash == identifier.length() - 1)
        return false;

    const auto clientText = identifier.substring (0, dash);
    const auto portText = identifier.substring (dash + 1);
    // Four digits at most keeps getIntValue well inside int range.
    if (! clientText.containsOnly ("0123456789") || ! portText.containsOnly ("0123456789")
        || clientText.length() > 4 || portText.length() > 4)
        return false;

    client = clientText.getIntValue();
    port = portText.getIntValue();
    return true;
}

std::vector<OutgoingPiece> splitForSequencer (const std::uint8_t* bytes, std::size_t count, std::size_t maxExclusivePiece)
{
    std::vector<OutgoingPiece> pieces;
    // A limit of 0 is treated as 1, so the splitting loop always advances.
    maxExclusivePiece = std::max<std::size_t> (maxExclusivePiece, 1);

    std::size_t position = 0;
    while (position < count)
    {
        if (bytes[position] == 0xF0)
        {
            auto end = position + 1;
            // For example, F0 01 02 F7 90 40 7F with a limit of 2 gives exclusive pieces at 0 and
            // 2, two bytes each, then one plain piece of three bytes at 4. An exclusive message
            // cut short ends at the first status byte, without F7.
            while (end < count && bytes[end] < 0x80)
                ++end;
            if (end < count && bytes[end] == 0xF7)
                ++end;

            for (auto start = position; start < end; start += maxExclusivePiece)
                pieces.push_back ({ start, std::min (maxExclusivePiece, end - start), true });
            position = end;
        }
        else
        {
            auto end = position + 1;
            while (end < count && bytes[end] != 0xF0)
                ++end;
            pieces.push_back ({ position, end - position, false });
            position = end;
        }
    }
    return pieces;
}

TransmissionPacer::TransmissionPacer (Clock& clockToUse, double rate, double burst)
    : clock (clockToUse), bytesPerSecond (rate), burstBytes (burst), allowance (burst), lastTime (clockToUse.getMillisecondCounter())
{
}

void TransmissionPacer::refill()
{
    const auto now = clock.getMillisecondCounter();
    // The difference is taken modulo 2^32, so a wrapping counter still gives the true elapsed
    // time.
    const auto elapsed = static_cast<std::uint32_t> (now - lastTime);
    lastTime = now;
    // For example, at 1000 bytes per second, 50 ms adds 50 bytes, capped at the burst.
    allowance = std::min (burstBytes, allowance + elapsed * bytesPerSecond / 1000.0);
}

bool TransmissionPacer::waitToSend (std::size_t count, const std::atomic<bool>& cancelled)
{
    // A piece larger than the burst waits until the whole burst is there.
    const auto needed = std::min (static_cast<double> (count), burstBytes);
    refill();
    while (allowance < needed)
    {
        if (cancelled)
            return false;
        const auto missingMs = (needed - allowance) * 1000.0 / bytesPerSecond;
        // Sleeps of 1 to 10 ms keep cancellation checked at least every 10 ms.
        clock.sleep (std::clamp (static_cast<int> (missingMs) + 1, 1, 10));
        refill();
    }
    // The full count is subtracted, so the allowance can go negative. With a burst of 100, a
    // 300-byte piece leaves -200, and the next piece waits until the debt is repaid.
    allowance -= static_cast<double> (count);
    return ! cancelled;
}

bool outputRetryingWhileFull (std::mutex& lock, const std::function<int()>& output, const std::atomic<bool>& cancelled,
                              Clock& clock)
{
    for (;;)
    {
        int result = 0;
        {
            const std::lock_guard<std::mutex> guard (lock);
            // The lock is held only for one attempt, so other users of the handle, such as closing
            // the port, can run between tries.
            result = output();
        }
        if (result >= 0)
            return true;
        // -EAGAIN means the sequencer's output buffer is full, which is retried every millisecond.
        // Any other error, or cancellation, gives up.
        if (result != -EAGAIN || cancelled)
            return false;
        clock.sleep (1);
    }
}
} // namespace platform::midi::alsa
