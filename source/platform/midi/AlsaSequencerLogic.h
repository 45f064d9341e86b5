#pragma once

#include "platform/midi/Clock.h"
#include "platform/midi/MidiTypes.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <vector>

// The parts of the ALSA driver that do not need a sound card: how the sequencer's ports become
// the device lists, how incoming events are drained and handed on, how outgoing bytes are cut into
// sequencer events, and how fast they go out.
namespace platform::midi::alsa
{
// Port capability bits as the sequencer reports them (SND_SEQ_PORT_CAP_SUBS_READ, ..._SUBS_WRITE).
constexpr unsigned int capabilitySubscribeRead = 1u << 5;
constexpr unsigned int capabilitySubscribeWrite = 1u << 6;

// What the sequencer answers about its clients and ports, one query at a time, as alsa-lib's
// snd_seq_query_next_client and snd_seq_query_next_port do.
class SequencerDirectory
{
public:
    virtual ~SequencerDirectory() = default;

    // The number of clients the system counts now.
    virtual int getNumClients() = 0;

    // The first client whose number is above `client`: true and its number and port count, or false.
    virtual bool queryNextClient (int client, int& nextClient, int& numPorts) = 0;

    // The first port of `client` whose number is above `port`: true with its number, capability
    // bits and name (raw bytes as the sequencer holds them), or false.
    virtual bool queryNextPort (int client, int port, int& nextPort, unsigned int& capability, std::string& name) = 0;
};

// The inputs (ports others may read from) or outputs (ports others may write to), walked exactly
// the way the framework walks them, so the lists agree position for position: the clients after
// client 0 (the system's own), as many queries as the system counts clients, each client's ports
// in order. Names keep each byte as one character; equal names get numbered as in the
// framework's name lists; identifiers are "client-port".
std::vector<MidiDeviceInfo> listSequencerPorts (SequencerDirectory& directory, bool inputs);

// Reads "client-port"; false when the text is not of that form.
bool parsePortIdentifier (const juce::String& identifier, int& client, int& port);

// The events the sequencer holds for this client, taken one at a time without waiting, as
// snd_seq_event_input does.
class SequencerInput
{
public:
    enum class Result
    {
        event,  // an event: its destination port and its bytes
        none,   // nothing more waits now
        overrun // the client's input pool ran full since the last call: events were dropped
    };

    virtual ~SequencerInput() = default;

    // The next event: the port of ours it came to and its MIDI bytes (an exclusive event's bytes as
    // they came, any other event the bytes it stands for; none for events that stand for none).
    virtual Result readEvent (int& port, std::vector<std::uint8_t>& bytes) = 0;
};

// The bytes taken from the sequencer and not yet handed on, in the order they came, with the
// places where bytes were lost. Bounded: the bytes of an event that finds no room are lost, and
// that is marked instead. One thread adds without ever waiting; another takes.
class ReceivedInput
{
public:
    static constexpr int everyPort = -1;

    struct Item
    {
        int port = everyPort;
        bool lost = false; // bytes of this port (or of every port) were lost here
        std::vector<std::uint8_t> bytes;
    };

    explicit ReceivedInput (std::size_t maxBytes);

    // The bytes of one event that came to a port; when they do not fit, a loss instead.
    void add (int port, const std::uint8_t* bytes, std::size_t count);

    // Bytes of a port, or of every port, were lost here.
    void addLoss (int port);

    // Waits for the next item and takes it; false once closed.
    bool waitAndTake (Item& item);

    // Drops what waits and makes waitAndTake return false until the next open.
    void close();
    void open();

private:
    void addLossLocked (int port);

    const std::size_t maxBytes;
    std::mutex lock;
    std::condition_variable added;
    std::deque<Item> items;
    std::size_t bytesHeld = 0;
    std::set<int> lossMarked; // ports whose loss is marked, with no bytes of theirs added since
    bool closed = false;
};

// Takes every event the sequencer holds into `received` and returns when it holds no more (or when
// `stop` becomes true). Nothing here waits for the receivers, so the sequencer's pool is emptied as
// fast as it fills; an overrun becomes a loss on every port.
void drainSequencer (SequencerInput& input, ReceivedInput& received, const std::atomic<bool>& stop);

// Our buffer for received bytes that wait to be handed on: more than the largest message the
// instrument sends (a sample dump of about 9.1 MB), so that a receiver falling behind for the length
// of a whole message loses nothing.
constexpr std::size_t maxReceivedInputBytes = 16u << 20;

// The client's input pool in the kernel, in cells of 28 bytes (an exclusive event of 256 bytes
// takes 11): the most the kernel allows a client (SNDRV_SEQ_MAX_CLIENT_EVENTS), about 45 KB of
// exclusive data. It only has to hold what arrives while the reader is not running, which drains
// it into our own buffer as soon as the sequencer wakes it.
constexpr int inputPoolCells = 2000;

// A stretch of an outgoing byte stream that becomes one or more sequencer events.
struct OutgoingPiece
{
    std::size_t offset = 0;
    std::size_t size = 0;
    bool exclusive = false; // part of a system-exclusive message, sent as one exclusive event
};

// Cuts the bytes of one or more messages into pieces: every system-exclusive message (0xF0 up to
// its 0xF7, or up to the status byte that cuts it short) into pieces of at most `maxExclusivePiece`
// bytes, everything between exclusive messages into one piece each stretch. The sequencer passes
// an exclusive event to a hardware port in one go and drops what does not fit into the port's
// 4,096-byte kernel buffer, so a large message must go out in small events.
std::vector<OutgoingPiece> splitForSequencer (const std::uint8_t* bytes, std::size_t count, std::size_t maxExclusivePiece);

// Keeps the outgoing bytes at a steady rate, allowing a short burst, so that the kernel buffer of
// a hardware port never overflows. The instrument's protocol counts on at least 20,000 bytes a
// second; the driver sends at 31,250.
class TransmissionPacer
{
public:
    TransmissionPacer (Clock& clock, double bytesPerSecond, double burstBytes);

    // Waits until `count` more bytes may go out; false when `cancelled` became true meanwhile.
    bool waitToSend (std::size_t count, const std::atomic<bool>& cancelled);

private:
    void refill();

    Clock& clock;
    const double bytesPerSecond;
    const double burstBytes;
    double allowance;
    std::uint32_t lastTime;
};

// Hands one event to the sequencer through `output` (which answers as snd_seq_event_output_direct
// does), trying again every millisecond while the destination has no room (-EAGAIN), until it is
// taken or `cancelled` becomes true; false for any other failure and when cancelled. `lock`
// guards the sequencer handle and is held only during each attempt: a destination that stops
// reading must not shut everything else out of the sequencer, closing the port among it, which
// is what cancels.
bool outputRetryingWhileFull (std::mutex& lock, const std::function<int()>& output, const std::atomic<bool>& cancelled,
                              Clock& clock);

constexpr std::size_t maxExclusiveEventBytes = 256;
constexpr double sendingBytesPerSecond = 31250.0;
constexpr double sendingBurstBytes = 2048.0;
} // namespace platform::midi::alsa
