/*
 * A listener counts the system-exclusive messages and bytes the receive thread hands it, while the
 * benchmark thread feeds the virtual input device in pieces and spins until every message has
 * arrived; a second benchmark copies the same bytes with memcpy as the yardstick. The listener is
 * added and the input opened before anything is sent, and the input is closed before the listener
 * is removed.
 */
#include "midi/CQLXMidi.h"
#include "platform/midi/VirtualMidiBus.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

// The receive path against the speed of memory: 100 MB of system-exclusive data, as 100 messages
// of 1 MiB delivered by the driver in 4 KiB pieces, from the virtual driver through the input
// buffers, the receive thread and the parser to a listener. USB-MIDI moves well under 1 MB/s.
namespace
{
constexpr std::size_t messageBytes = 1 << 20;
constexpr int messageCount = 100;
constexpr std::size_t deliveryBytes = 4096;

std::vector<std::uint8_t> makeMessage()
{
    std::vector<std::uint8_t> bytes (messageBytes);
    bytes.front() = 0xF0;
    // Every byte between the 0xF0 start and the 0xF7 end is masked to seven bits, as
    // system-exclusive data must be, so no status byte appears inside the message.
    for (std::size_t i = 1; i + 1 < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t> (i & 0x7F);
    bytes.back() = 0xF7;
    return bytes;
}

class CountingListener final : public CQLXMidiListener
{
public:
    void OnSysEx (CQLXMidi*, const CQLXMidiMessage& message) override
    {
        bytes += message.GetLength();
        ++messages;
    }

    // Atomic because OnSysEx runs on the receive thread while the benchmark thread reads the
    // counts.
    std::atomic<std::uint64_t> bytes { 0 };
    std::atomic<int> messages { 0 };
};

void MidiReceiveExclusive (benchmark::State& state)
{
    platform::midi::VirtualMidiBus bus;
    auto& instrument = bus.addInputDevice ("Instrument");
    CQLXMidi midi (bus);
    midi.Create ("MidiDevice");
    CountingListener listener;
    midi.AddListener (&listener);
    if (! midi.MidiInOpen (0))
    {
        state.SkipWithError ("the input did not open");
        return;
    }

    const auto message = makeMessage();
    for (auto _ : state)
    {
        // Reset each iteration so that the wait below counts only this iteration's 100 messages.
        listener.messages = 0;
        // Each message goes out as 1,048,576 / 4,096 = 256 pieces, 25,600 sends per iteration;
        // std::min trims the last piece when the size is not a multiple.
        for (int m = 0; m < messageCount; ++m)
            for (std::size_t offset = 0; offset < message.size(); offset += deliveryBytes)
                instrument.send (message.data() + offset, std::min (deliveryBytes, message.size() - offset));

        // Spinning until the last message arrives puts the receive thread's work inside the timed
        // iteration.
        while (listener.messages < messageCount)
            std::this_thread::yield();
    }

    midi.MidiInClose();
    midi.RemoveListener (&listener);
    // 100 × 1,048,576 = 104,857,600 bytes per iteration.
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) * messageCount * static_cast<std::int64_t> (messageBytes));
}

void MidiMemcpySameBytes (benchmark::State& state)
{
    const auto message = makeMessage();
    std::vector<std::uint8_t> target (message.size());
    for (auto _ : state)
    {
        for (int m = 0; m < messageCount; ++m)
        {
            std::memcpy (target.data(), message.data(), message.size());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) * messageCount * static_cast<std::int64_t> (messageBytes));
}
} // namespace

BENCHMARK (MidiReceiveExclusive)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (MidiMemcpySameBytes)->Unit (benchmark::kMillisecond)->UseRealTime();
