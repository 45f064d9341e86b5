#include "midi/MidiDeviceManager.h"
#include "midi/processes/ReceiveProcesses.h"
#include "midi/processes/TransmitProcesses.h"
#include "platform/midi/VirtualMidiBus.h"
#include "support/InstrumentOnBus.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <numeric>

// Whole transfers through the virtual bus against the emulated instrument, which answers at once:
// the full library received and sent again, its 16 programs and 200 samples filling the
// instrument's memory to the last block (3,979,305 frames), against memcpy of the same bytes.
// Goal: at least 50 MB/s of the instrument's messages end to end. And the processor time a
// transfer takes while a slow instrument keeps it waiting (goal: near zero).
namespace
{
// Seven samples of whole blocks less the nine frames every sample leaves unused take all 1,944
// blocks; the other 193 slots are empty.
constexpr std::uint32_t blocksOfSample[] { 278, 278, 278, 278, 278, 277, 277 };
constexpr std::uint32_t framesPerBlock = 2047;

std::vector<std::uint8_t> makeBytes (std::size_t count, unsigned seed)
{
    std::vector<std::uint8_t> bytes (count);
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& byte : bytes)
    {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t> (state >> 24);
    }
    return bytes;
}

// The emulated instrument on a virtual bus, on the real clock, holding the full library.
struct FullInstrument
{
    FullInstrument()
    {
        connected = testsupport::InstrumentOnBus::connect (manager, emulated);
        for (int i = 0; i < testsupport::EmulatedInstrument::numPrograms; ++i)
        {
            auto block = makeBytes (testsupport::EmulatedInstrument::programBlockSize, unsigned (i));
            block[48] = 0;
            emulated.setProgram (i, block);
        }
        std::uint32_t frames = 0;
        for (int j = 0; j < int (std::size (blocksOfSample)); ++j)
        {
            const auto length = blocksOfSample[j] * framesPerBlock - 9;
            frames += length;
            if (! emulated.setSample (j, "Full " + juce::String (j), makeBytes (2 * std::size_t (length), 100 + unsigned (j))))
                connected = false;
        }
        if (frames != 3979305 || emulated.getBlocksUsed() != 1944)
            connected = false;
    }

    ~FullInstrument() { manager.closePorts(); }

    // The bytes of every message the instrument heard and sent so far.
    std::int64_t messageBytes()
    {
        std::int64_t heard = 0;
        for (const auto& message : emulated.getLog())
            heard += static_cast<std::int64_t> (message.size());
        return heard + emulated.getNumBytesSent();
    }

    platform::midi::VirtualMidiBus bus;
    platform::midi::MidiEnvironment environment { bus, bus, platform::Clock::getSystemClock() };
    testsupport::EmulatedInstrument emulated { bus, platform::Clock::getSystemClock() };
    midi::MidiDeviceManager manager { environment };
    bool connected = false;

    // Made after the ports are connected, which sets the family code the tasks check.
    x58064_midi::MidiConnection connection() { return x58064_midi::MidiConnection::of (manager); }
};

// Receive the library, then send what was received.
void MidiTransferLibraryRoundTrip (benchmark::State& state)
{
    FullInstrument instrument;
    if (! instrument.connected)
    {
        state.SkipWithError ("the instrument could not be set up");
        return;
    }

    const auto bytesBefore = instrument.messageBytes();
    x58064_data::LibraryData library;
    for (auto _ : state)
    {
        x58064_midi::ReceiveLibraryProcess receive (library, instrument.connection());
        x58064_midi::WriteLibraryProcess send (library, instrument.connection());
        if (receive.execute() != midi::MidiCommunicationResult::noError || send.execute() != midi::MidiCommunicationResult::noError)
            state.SkipWithError ("a transfer failed");
    }
    state.SetBytesProcessed (instrument.messageBytes() - bytesBefore);
    state.counters["message_MB_per_round"] = static_cast<double> (instrument.messageBytes() - bytesBefore) / 1.0e6 / static_cast<double> (state.iterations());
}
BENCHMARK (MidiTransferLibraryRoundTrip)->Iterations (4)->UseRealTime()->Unit (benchmark::kMillisecond);

// Each direction alone; the send ends with its 100 ms pause.
void MidiTransferLibraryReceive (benchmark::State& state)
{
    FullInstrument instrument;
    const auto bytesBefore = instrument.messageBytes();
    x58064_data::LibraryData library;
    for (auto _ : state)
    {
        x58064_midi::ReceiveLibraryProcess receive (library, instrument.connection());
        if (receive.execute() != midi::MidiCommunicationResult::noError)
            state.SkipWithError ("the receive failed");
    }
    state.SetBytesProcessed (instrument.messageBytes() - bytesBefore);
}
BENCHMARK (MidiTransferLibraryReceive)->Iterations (4)->UseRealTime()->Unit (benchmark::kMillisecond);

void MidiTransferLibrarySend (benchmark::State& state)
{
    FullInstrument instrument;
    x58064_data::LibraryData library;
    x58064_midi::ReceiveLibraryProcess (library, instrument.connection()).execute();
    const auto bytesBefore = instrument.messageBytes();
    for (auto _ : state)
    {
        x58064_midi::WriteLibraryProcess send (library, instrument.connection());
        if (send.execute() != midi::MidiCommunicationResult::noError)
            state.SkipWithError ("the send failed");
    }
    state.SetBytesProcessed (instrument.messageBytes() - bytesBefore);
}
BENCHMARK (MidiTransferLibrarySend)->Iterations (4)->UseRealTime()->Unit (benchmark::kMillisecond);

// memcpy of as many bytes as one round trip's messages.
void MidiTransferMemcpySameBytes (benchmark::State& state)
{
    FullInstrument instrument;
    x58064_data::LibraryData library;
    const auto before = instrument.messageBytes();
    x58064_midi::ReceiveLibraryProcess (library, instrument.connection()).execute();
    x58064_midi::WriteLibraryProcess (library, instrument.connection()).execute();
    const auto count = static_cast<std::size_t> (instrument.messageBytes() - before);

    const auto source = makeBytes (count, 7);
    std::vector<std::uint8_t> destination (count);
    for (auto _ : state)
    {
        std::memcpy (destination.data(), source.data(), count);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) * static_cast<std::int64_t> (count));
}
BENCHMARK (MidiTransferMemcpySameBytes)->UseRealTime()->Unit (benchmark::kMillisecond);

double threadCpuMilliseconds()
{
    timespec time {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double> (time.tv_sec) * 1000.0 + static_cast<double> (time.tv_nsec) / 1.0e6;
}

// The 16 programs from an instrument that takes 20 ms for each reply: the processor time of the
// thread that runs the process, against the wall time.
void MidiTransferSlowInstrumentCpu (benchmark::State& state)
{
    FullInstrument instrument;
    testsupport::EmulatedInstrument::Behaviour slow;
    slow.delayMs = 20;
    instrument.emulated.setBehaviour (0x1D, slow);

    double cpu = 0;
    x58064_data::LibraryData library;
    for (auto _ : state)
    {
        const auto before = threadCpuMilliseconds();
        x58064_midi::ReceiveAllProgramProcess receive (library, instrument.connection());
        if (receive.execute() != midi::MidiCommunicationResult::noError)
            state.SkipWithError ("the receive failed");
        cpu += threadCpuMilliseconds() - before;
    }
    state.counters["cpu_ms_per_run"] = cpu / static_cast<double> (state.iterations());
}
BENCHMARK (MidiTransferSlowInstrumentCpu)->Iterations (3)->UseRealTime()->Unit (benchmark::kMillisecond);
} // namespace
