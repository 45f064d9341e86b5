#include "data/LibraryData.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

// Copies of whole libraries are made for every undo step and whenever a library is opened or
// received. With the PCM shared between copies, copying a full library (200 samples filling the
// instrument's memory, 3,979,305 frames) should cost a small fraction of copying its PCM bytes.
namespace
{
constexpr uint32_t totalFrames = 3979305;

std::unique_ptr<x58064_data::LibraryData> makeFullLibrary()
{
    auto library = std::make_unique<x58064_data::LibraryData>();
    const auto numSamples = static_cast<uint32_t> (x58064_data::numLibrarySamples);
    for (uint32_t i = 0; i < numSamples; ++i)
    {
        const auto frames = totalFrames / numSamples + (i + 1 == numSamples ? totalFrames % numSamples : 0);
        auto& sample = library->getSampleData (static_cast<int> (i));
        sample.information.setName ("Sample " + juce::String (i));
        sample.setLength (frames);
        auto* bytes = sample.pcm.getWritableData();
        for (size_t b = 0; b < sample.pcm.getSize(); ++b)
            bytes[b] = static_cast<uint8_t> (b * 31 + i);
        sample.updateMD5();
    }
    return library;
}

void copyFullLibrary (benchmark::State& state)
{
    const auto library = makeFullLibrary();
    auto target = std::make_unique<x58064_data::LibraryData>();

    for (auto _ : state)
    {
        *target = *library;
        benchmark::DoNotOptimize (target.get());
        benchmark::ClobberMemory();
    }

    state.counters["frames"] = static_cast<double> (totalFrames);
}

void copyEmptyLibrary (benchmark::State& state)
{
    const auto library = std::make_unique<x58064_data::LibraryData>();
    auto target = std::make_unique<x58064_data::LibraryData>();

    for (auto _ : state)
    {
        *target = *library;
        benchmark::DoNotOptimize (target.get());
        benchmark::ClobberMemory();
    }
}

// The yardstick: one memcpy of the same number of PCM bytes.
void memcpyOfTheSamePcmBytes (benchmark::State& state)
{
    const std::vector<uint8_t> source (static_cast<size_t> (totalFrames) * 2, 0x5A);
    std::vector<uint8_t> destination (source.size());

    for (auto _ : state)
    {
        std::memcpy (destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize (destination.data());
        benchmark::ClobberMemory();
    }

    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (source.size()));
}
} // namespace

BENCHMARK (copyFullLibrary)->Unit (benchmark::kMicrosecond);
BENCHMARK (copyEmptyLibrary)->Unit (benchmark::kMicrosecond);
BENCHMARK (memcpyOfTheSamePcmBytes)->Unit (benchmark::kMicrosecond);
