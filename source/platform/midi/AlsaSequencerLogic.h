#pragma once

#include "platform/midi/Clock.h"
#include "platform/midi/MidiTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// The parts of the ALSA driver that do not need a sound card: how the sequencer's ports become
// the device lists, how outgoing bytes are cut into sequencer events, and how fast they go out.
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
