/*
 * Three byte benchmarks share makeBytes and run at 7,936 bytes and at 1 MiB, each counting
 * throughput in source bytes so that pack and unpack read directly against memcpy. The two bus
 * benchmarks build a Setup, connect the emulated instrument to the manager, make the task from a
 * connection of that manager, and close the ports when done. The round trip stops before making
 * its task when connecting fails.
 */
#include "midi/MidiCommunicationTasks.h"
#include "midi/MidiDeviceManager.h"
#include "platform/midi/VirtualMidiBus.h"
#include "support/InstrumentOnBus.h"
#include "support/WaitingTask.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>

// The instrument's protocol: packing against the speed of memory, one request and reply through
// the virtual bus (goal: well under a millisecond), and the processor time a task spends waiting
// for a reply that never comes (goal: near zero).
namespace
{
// Fills count bytes with i * 37 + 11 cut to eight bits: index 0 gives 11, index 4 gives 159 and
// index 7 gives 270 - 256 = 14, so values above 127 occur throughout.
std::vector<std::uint8_t> makeBytes (std::size_t count)
{
    std::vector<std::uint8_t> bytes (count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t> (i * 37 + 11);
    return bytes;
}

void MidiSysExMemcpy (benchmark::State& state)
{
    const auto count = static_cast<std::size_t> (state.range (0));
    const auto source = makeBytes (count);
    std::vector<std::uint8_t> destination (count);
    for (auto _ : state)
    {
        std::memcpy (destination.data(), source.data(), count);
        benchmark::DoNotOptimize (destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations() * count));
}
BENCHMARK (MidiSysExMemcpy)->Arg (7936)->Arg (1 << 20);

void MidiSysExPack (benchmark::State& state)
{
    const auto count = static_cast<std::size_t> (state.range (0));
    const auto source = makeBytes (count);
    std::vector<std::uint8_t> destination (x58064_midi::packedSize (count));
    for (auto _ : state)
    {
        x58064_midi::pack (destination.data(), source.data(), count);
        benchmark::DoNotOptimize (destination.data());
        benchmark::ClobberMemory();
    }
    // Throughput is counted in source bytes, not in packedSize (count), so the figure compares
    // with memcpy's byte for byte.
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations() * count));
}
BENCHMARK (MidiSysExPack)->Arg (7936)->Arg (1 << 20);

void MidiSysExUnpack (benchmark::State& state)
{
    const auto count = static_cast<std::size_t> (state.range (0));
    const auto source = makeBytes (count);
    std::vector<std::uint8_t> packed (x58064_midi::packedSize (count)), destination (count);
    // Packed once before the loop, so only unpack is timed.
    x58064_midi::pack (packed.data(), source.data(), count);
    for (auto _ : state)
    {
        x58064_midi::unpack (destination.data(), packed.data(), count);
        benchmark::DoNotOptimize (destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations() * count));
}
BENCHMARK (MidiSysExUnpack)->Arg (7936)->Arg (1 << 20);

// The emulated instrument on a virtual bus, on the real clock.
struct Setup
{
    // Members are built in declaration order: the bus before the environment and the emulated
    // instrument that take it, and the environment before the manager; reordering them would hand
    // a member references to parts not yet built.
    platform::midi::VirtualMidiBus bus;
    platform::midi::MidiEnvironment environment { bus, bus, platform::Clock::getSystemClock() };
    testsupport::EmulatedInstrument emulated { bus, platform::Clock::getSystemClock() };
    midi::MidiDeviceManager manager { environment };
};

// One exchange after another; `Task` asks for item 7 with receive (7).
template <typename Task>
void MidiTaskRoundTrip (benchmark::State& state)
{
    Setup setup;
    // Without connected ports no task could get a reply, so the benchmark stops here.
    if (! testsupport::InstrumentOnBus::connect (setup.manager, setup.emulated))
    {
        state.SkipWithError ("the ports did not open");
        return;
    }
    Task receiver (x58064_midi::MidiConnection::of (setup.manager));
    for (auto _ : state)
        if (receiver.receive (7) != midi::MidiCommunicationResult::noError)
            state.SkipWithError ("no reply");
    setup.manager.closePorts();
}
// UseRealTime reports wall time, which includes the wait for the emulated instrument's reply and
// not only this thread's processor time.
BENCHMARK_TEMPLATE (MidiTaskRoundTrip, x58064_midi::SampleInfoReceiver)->UseRealTime()->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (MidiTaskRoundTrip, x58064_midi::ProgramDataReceiver)->UseRealTime()->Unit (benchmark::kMicrosecond);

double threadCpuMilliseconds()
{
    // CLOCK_THREAD_CPUTIME_ID counts only the calling thread's processor time; for example 2 s and
    // 500,000 ns give 2000.5 ms.
    timespec time {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double> (time.tv_sec) * 1000.0 + static_cast<double> (time.tv_nsec) / 1.0e6;
}

// A one-second wait for a reply that never comes: the processor time it takes, in milliseconds.
void MidiTaskSilentWait (benchmark::State& state)
{
    Setup setup;
    testsupport::InstrumentOnBus::connect (setup.manager, setup.emulated);
    testsupport::WaitingTask<x58064_midi::SampleInfoReceiver> receiver (x58064_midi::MidiConnection::of (setup.manager));
    double cpu = 0;
    for (auto _ : state)
    {
        const auto before = threadCpuMilliseconds();
        // DoNotOptimize keeps the call's result in use so the wait cannot be dropped.
        benchmark::DoNotOptimize (receiver.waitForReply ({ x58064_midi::AnalyzedInformationKind::sampleHeaderDump }, 1000));
        // Only this thread's processor time between the two readings is added, so a wait that
        // blocks adds near zero while one that spins adds up to about 1000.
        cpu += threadCpuMilliseconds() - before;
    }
    state.counters["cpu_ms_per_wait"] = cpu / static_cast<double> (state.iterations());
    setup.manager.closePorts();
}
// Two iterations keep the run to about two seconds, since each wait lasts the full second.
BENCHMARK (MidiTaskSilentWait)->Iterations (2)->UseRealTime()->Unit (benchmark::kMillisecond);
} // namespace
