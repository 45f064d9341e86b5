/*
 * Drives MIDI through one non-blocking duplex ALSA sequencer client, opened when the driver is
 * built. Device lists read the sequencer through LiveSequencerDirectory and listSequencerPorts.
 * Opening an input creates a private port subscribed from the device and registers its sink. The
 * first input starts a reader thread that moves events into `received` and a deliverer thread that
 * hands them to the sinks. Closing the last input stops both threads. Outputs create a private
 * port subscribed to the device, and `send` paces and encodes the bytes written to it.
 * sequencerLock, sinksLock and readerLock guard the handle, the sink map and the threads.
 */
#include "platform/midi/AlsaMidiDriver.h"

#include "platform/midi/AlsaSequencerLogic.h"

#include <alsa/asoundlib.h>
#include <poll.h>

#include <map>
#include <mutex>
#include <thread>

namespace platform::midi
{
namespace
{
using namespace alsa;

// listSequencerPorts tests the capability bits returned by queryNextPort against these constants,
// so they must equal ALSA's flags.
static_assert (capabilitySubscribeRead == SND_SEQ_PORT_CAP_SUBS_READ);
static_assert (capabilitySubscribeWrite == SND_SEQ_PORT_CAP_SUBS_WRITE);

class LiveSequencerDirectory final : public SequencerDirectory
{
public:
    explicit LiveSequencerDirectory (snd_seq_t* sequencerToUse) : sequencer (sequencerToUse) {}

    // When the system query fails this returns 0, and the listing then finds no clients.
    int getNumClients() override
    {
        snd_seq_system_info_t* info = nullptr;
        snd_seq_system_info_alloca (&info);
        return snd_seq_system_info (sequencer, info) == 0 ? snd_seq_system_info_get_cur_clients (info) : 0;
    }

    // ALSA's query-next fills in the first client numbered above `client`, so a caller walks all
    // clients by feeding each result back in.
    bool queryNextClient (int client, int& nextClient, int& numPorts) override
    {
        snd_seq_client_info_t* info = nullptr;
        snd_seq_client_info_alloca (&info);
        snd_seq_client_info_set_client (info, client);
        if (snd_seq_query_next_client (sequencer, info) != 0)
            return false;
        nextClient = snd_seq_client_info_get_client (info);
        numPorts = snd_seq_client_info_get_num_ports (info);
        return true;
    }

    // Works like queryNextClient, but over the ports of one client. The name is copied into the
    // string before the stack-allocated info goes away.
    bool queryNextPort (int client, int port, int& nextPort, unsigned int& capability, std::string& name) override
    {
        snd_seq_port_info_t* info = nullptr;
        snd_seq_port_info_alloca (&info);
        snd_seq_port_info_set_client (info, client);
        snd_seq_port_info_set_port (info, port);
        if (snd_seq_query_next_port (sequencer, info) != 0)
            return false;
        nextPort = snd_seq_port_info_get_port (info);
        capability = snd_seq_port_info_get_capability (info);
        name = snd_seq_port_info_get_name (info);
        return true;
    }

private:
    snd_seq_t* sequencer;
};

// The events for this client, taken from the sequencer without waiting. Used by the reader thread
// only, which owns the decoder.
class LiveSequencerInput final : public SequencerInput
{
public:
    LiveSequencerInput (snd_seq_t* sequencerToUse, snd_midi_event_t* decoderToUse)
        : sequencer (sequencerToUse), decoder (decoderToUse)
    {
    }

    // The handle is non-blocking. -ENOSPC means the kernel's input pool overflowed and events were
    // dropped, so it is reported as an overrun. Any other failure, such as an empty queue, ends
    // the current drain.
    Result readEvent (int& port, std::vector<std::uint8_t>& bytes) override
    {
        snd_seq_event_t* event = nullptr;
        const auto result = snd_seq_event_input (sequencer, &event);

        if (result == -ENOSPC)
            return Result::overrun;
        if (result < 0 || event == nullptr)
            return Result::none;

        port = event->dest.port;
        bytes.clear();

        if (event->type == SND_SEQ_EVENT_SYSEX)
        {
            // The exclusive bytes as they came, in the sequencer's chunk.
            const auto* data = static_cast<const std::uint8_t*> (event->data.ext.ptr);
            bytes.assign (data, data + event->data.ext.len);
        }
        else if (decoder != nullptr)
        {
            // The decoder was created with a 16-byte buffer, the same size as this one.
            std::uint8_t decoded[16];
            const auto size = snd_midi_event_decode (decoder, decoded, sizeof (decoded), event);
            // Resetting after every event keeps decoder state from one event out of the next. With
            // running status turned off in the constructor, every decoded message begins with its
            // own status byte.
            snd_midi_event_reset_decode (decoder);
            // An event that yields no MIDI bytes still counts as an event, but with empty bytes,
            // and ReceivedInput::add drops it.
            if (size > 0)
                bytes.assign (decoded, decoded + size);
        }
        return Result::event;
    }

private:
    snd_seq_t* sequencer;
    snd_midi_event_t* decoder;
};

class AlsaMidiDriverImpl final : public MidiDriver
{
public:
    AlsaMidiDriverImpl()
    {
        // When no sequencer can be opened, `sequencer` stays null. The lists are then empty,
        // createPort returns -1, and nothing opens.
        if (snd_seq_open (&sequencer, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0)
        {
            sequencer = nullptr;
            return;
        }
        snd_seq_set_client_name (sequencer, JUCE_APPLICATION_NAME_STRING);
        // Room for what arrives while the reader is not running; a smaller pool than asked for
        // (an older kernel) still works, with less room.
        snd_seq_set_client_pool_input (sequencer, inputPoolCells);
        // Either coder may be left null. Without a decoder, only system-exclusive events carry
        // bytes. Without an encoder, `send` skips non-exclusive pieces.
        snd_midi_event_new (16, &decoder);
        if (decoder != nullptr)
            snd_midi_event_no_status (decoder, 1);
        snd_midi_event_new (16, &encoder);
    }

    ~AlsaMidiDriverImpl() override
    {
        // The threads are stopped first, so neither can touch the decoder or the handle after they
        // are freed below.
        stopReader();
        if (decoder != nullptr)
            snd_midi_event_free (decoder);
        if (encoder != nullptr)
            snd_midi_event_free (encoder);
        if (sequencer != nullptr)
            snd_seq_close (sequencer);
    }

    std::vector<MidiDeviceInfo> getInputDevices() override { return list (true); }
    std::vector<MidiDeviceInfo> getOutputDevices() override { return list (false); }

    std::unique_ptr<MidiDriverInput> openInput (const MidiDeviceInfo& device, MidiByteSink& sink) override;
    std::unique_ptr<MidiDriverOutput> openOutput (const MidiDeviceInfo& device) override;

    // Called by the connections.
    void closeInputPort (int port);
    void closeOutputPort (int port);
    bool send (int port, const std::uint8_t* bytes, std::size_t count, const std::atomic<bool>& cancelled);

private:
    std::vector<MidiDeviceInfo> list (bool inputs)
    {
        const std::lock_guard<std::mutex> guard (sequencerLock);
        if (sequencer == nullptr)
            return {};
        LiveSequencerDirectory directory (sequencer);
        return listSequencerPorts (directory, inputs);
    }

    // Callers hold sequencerLock. The result is this client's new port number, or -1 if the
    // identifier is malformed or any step fails.
    int createPort (const MidiDeviceInfo& device, bool forInput)
    {
        int client = 0, port = 0;
        if (sequencer == nullptr || ! parsePortIdentifier (device.identifier, client, port))
            return -1;

        // Readable or writable by this client only: no subscription bits, so no list shows it.
        const auto ownPort = snd_seq_create_simple_port (sequencer, device.name.toRawUTF8(),
                                                         forInput ? SND_SEQ_PORT_CAP_WRITE : SND_SEQ_PORT_CAP_READ,
                                                         SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        if (ownPort < 0)
            return -1;

        // For an input the device's port is subscribed to ours; for an output ours is subscribed
        // to the device's.
        const auto connected = forInput ? snd_seq_connect_from (sequencer, ownPort, client, port)
                                        : snd_seq_connect_to (sequencer, ownPort, client, port);
        if (connected < 0)
        {
            // The port is removed again, so a failed connection leaves no port behind.
            snd_seq_delete_simple_port (sequencer, ownPort);
            return -1;
        }
        return ownPort;
    }

    // Called under readerLock. The joinable check means a second input reuses the running threads.
    // `received` is reopened before the deliverer starts, so the deliverer does not see a closed
    // queue and quit at once.
    void startReader()
    {
        if (reader.joinable())
            return;
        readerShouldStop = false;
        received.open();
        reader = std::thread ([this] { readEvents(); });
        deliverer = std::thread ([this] { deliverEvents(); });
    }

    void stopReader()
    {
        // Closing `received` wakes a deliverer blocked in waitAndTake, which then returns false.
        // The reader sees the flag within one 100 ms poll timeout. Only after both can the joins
        // below return.
        readerShouldStop = true;
        received.close();
        if (reader.joinable())
            reader.join();
        if (deliverer.joinable())
            deliverer.join();
    }

    void readEvents();
    void deliverEvents();
    void deliver (const ReceivedInput::Item& item);

    snd_seq_t* sequencer = nullptr;
    snd_midi_event_t* decoder = nullptr; // reader thread only
    snd_midi_event_t* encoder = nullptr; // under sequencerLock

    // Every method takes these locks one at a time, never nested, except readerLock, which is
    // taken first and held around the others.
    std::mutex sequencerLock; // every call on the sequencer handle but the reader's input
    std::mutex sinksLock;     // the sinks; held while one is being fed
    std::map<int, MidiByteSink*> sinks;

    // The reader thread only takes events from the sequencer into `received`, so that the
    // kernel's pool never fills while a sink waits; the deliverer thread feeds the sinks from it.
    ReceivedInput received { maxReceivedInputBytes };
    std::thread reader;
    std::thread deliverer;
    std::atomic<bool> readerShouldStop { false };
    std::mutex readerLock;    // starting and stopping the two threads
};

class AlsaInput final : public MidiDriverInput
{
public:
    AlsaInput (AlsaMidiDriverImpl& driverToUse, int portToUse) : driver (driverToUse), port (portToUse) {}
    ~AlsaInput() override { driver.closeInputPort (port); }

private:
    AlsaMidiDriverImpl& driver;
    const int port;
};

class AlsaOutput final : public MidiDriverOutput
{
public:
    AlsaOutput (AlsaMidiDriverImpl& driverToUse, int portToUse) : driver (driverToUse), port (portToUse) {}
    ~AlsaOutput() override { driver.closeOutputPort (port); }

    bool write (const std::uint8_t* bytes, std::size_t count, const std::atomic<bool>& cancelled) override
    {
        return driver.send (port, bytes, count, cancelled);
    }

private:
    AlsaMidiDriverImpl& driver;
    const int port;
};

std::unique_ptr<MidiDriverInput> AlsaMidiDriverImpl::openInput (const MidiDeviceInfo& device, MidiByteSink& sink)
{
    // Held for the whole open, so it cannot interleave with closeInputPort's decision to stop the
    // threads.
    const std::lock_guard<std::mutex> readerGuard (readerLock);
    int port = -1;
    {
        const std::lock_guard<std::mutex> guard (sequencerLock);
        port = createPort (device, true);
    }
    if (port < 0)
        return nullptr;

    {
        const std::lock_guard<std::mutex> guard (sinksLock);
        // Events read for this port before this line reach no sink, and deliver discards them.
        sinks[port] = &sink;
    }
    startReader();
    return std::make_unique<AlsaInput> (*this, port);
}

std::unique_ptr<MidiDriverOutput> AlsaMidiDriverImpl::openOutput (const MidiDeviceInfo& device)
{
    const std::lock_guard<std::mutex> guard (sequencerLock);
    const auto port = createPort (device, false);
    if (port < 0)
        return nullptr;
    return std::make_unique<AlsaOutput> (*this, port);
}

void AlsaMidiDriverImpl::closeInputPort (int port)
{
    const std::lock_guard<std::mutex> readerGuard (readerLock);
    bool lastInput = false;
    {
        // Waits for a delivery to this sink to finish; none starts afterwards.
        const std::lock_guard<std::mutex> guard (sinksLock);
        sinks.erase (port);
        lastInput = sinks.empty();
    }
    {
        const std::lock_guard<std::mutex> guard (sequencerLock);
        snd_seq_delete_simple_port (sequencer, port);
    }
    // When the last input closes, stopping the threads also empties `received`. The next input
    // therefore starts with an empty queue.
    if (lastInput)
        stopReader();
}

void AlsaMidiDriverImpl::closeOutputPort (int port)
{
    const std::lock_guard<std::mutex> guard (sequencerLock);
    snd_seq_delete_simple_port (sequencer, port);
}

void AlsaMidiDriverImpl::readEvents()
{
    // With zero or a failed count, the descriptor list is empty, and poll then only serves as the
    // 100 ms wait between checks of the stop flag.
    const auto numDescriptors = snd_seq_poll_descriptors_count (sequencer, POLLIN);
    std::vector<pollfd> descriptors (static_cast<size_t> (std::max (numDescriptors, 0)));
    {
        const std::lock_guard<std::mutex> guard (sequencerLock);
        snd_seq_poll_descriptors (sequencer, descriptors.data(), static_cast<unsigned int> (descriptors.size()), POLLIN);
    }

    LiveSequencerInput input (sequencer, decoder);

    while (! readerShouldStop)
        if (poll (descriptors.data(), descriptors.size(), 100) > 0)
            drainSequencer (input, received, readerShouldStop);
}

void AlsaMidiDriverImpl::deliverEvents()
{
    ReceivedInput::Item item;
    // Runs until `received` is closed, in order of arrival.
    while (received.waitAndTake (item))
        deliver (item);
}

void AlsaMidiDriverImpl::deliver (const ReceivedInput::Item& item)
{
    // Holding sinksLock while feeding a sink is what lets closeInputPort wait for a delivery in
    // progress before the sink goes away.
    const std::lock_guard<std::mutex> guard (sinksLock);

    for (const auto& [port, sink] : sinks)
    {
        // A loss marked for every port goes to all sinks, a port's own loss goes only to that
        // port's sink, and bytes go only to the sink of the port they came in on.
        if (item.lost && (item.port == ReceivedInput::everyPort || item.port == port))
            sink->lost();
        else if (! item.lost && item.port == port)
            sink->receive (item.bytes.data(), item.bytes.size());
    }
}

bool AlsaMidiDriverImpl::send (int port, const std::uint8_t* bytes, std::size_t count, const std::atomic<bool>& cancelled)
{
    // Each call builds a new pacer, so each write starts with a full burst allowance.
    TransmissionPacer pacer (Clock::getSystemClock(), sendingBytesPerSecond, sendingBurstBytes);

    // For example, an exclusive message longer than maxExclusiveEventBytes leaves as several
    // exclusive events, each paced before it is built.
    for (const auto& piece : splitForSequencer (bytes, count, maxExclusiveEventBytes))
    {
        if (! pacer.waitToSend (piece.size, cancelled))
            return false;

        std::vector<snd_seq_event_t> events;
        {
            const std::lock_guard<std::mutex> guard (sequencerLock);
            if (piece.exclusive)
            {
                snd_seq_event_t event;
                snd_seq_ev_clear (&event);
                // The event points into the caller's buffer rather than owning a copy, which holds
                // only because it is sent before this call returns.
                snd_seq_ev_set_sysex (&event, static_cast<unsigned int> (piece.size), const_cast<std::uint8_t*> (bytes + piece.offset));
                events.push_back (event);
            }
            else if (encoder != nullptr)
            {
                auto* data = bytes + piece.offset;
                auto left = static_cast<long> (piece.size);
                // Resetting clears any state left from the previous piece, so each piece is
                // encoded from its own first byte.
                snd_midi_event_reset_encode (encoder);
                while (left > 0)
                {
                    snd_seq_event_t event;
                    snd_seq_ev_clear (&event);
                    const auto used = snd_midi_event_encode (encoder, data, left, &event);
                    // If the encoder consumes nothing or fails, the rest of this piece is dropped.
                    // NONE results, which are bytes of a message still incomplete, produce no
                    // event.
                    if (used <= 0)
                        break;
                    data += used;
                    left -= used;
                    if (event.type != SND_SEQ_EVENT_NONE)
                        events.push_back (event);
                }
            }
        }

        for (auto& event : events)
        {
            snd_seq_ev_set_source (&event, static_cast<unsigned char> (port));
            // Each event goes from our port to its subscribers (the single connection made in
            // createPort), directly rather than through a queue.
            snd_seq_ev_set_subs (&event);
            snd_seq_ev_set_direct (&event);

            // The sequencer is left free between tries: closing this port is what cancels them.
            const auto output = [this, &event] { return snd_seq_event_output_direct (sequencer, &event); };
            // On cancellation or any error other than a full buffer, the remaining events and
            // pieces of this write are not sent.
            if (! outputRetryingWhileFull (sequencerLock, output, cancelled, Clock::getSystemClock()))
                return false;
        }
    }
    return true;
}
} // namespace

std::unique_ptr<MidiDriver> createAlsaMidiDriver()
{
    // An object is returned even when no sequencer is available; it then lists nothing and opens
    // nothing.
    return std::make_unique<AlsaMidiDriverImpl>();
}
} // namespace platform::midi
