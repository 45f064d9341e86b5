// How much memory the undo history holds after many received libraries. A library's samples
// share their PCM between copies, so 25 "Receive Library" steps of a library with 8 MB of audio,
// each differing from the one before in one sample, must cost about one library, not fifty.

#include "application/ApplicationUndoManager.h"
#include "application/DataEditStatus.h"
#include "data/DataCenter.h"
#include "data/actions/LibraryActions.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace
{
constexpr int numSteps = 25;
constexpr uint32_t framesPerSample = 20000; // 200 samples × 40,000 bytes = 8 MB of PCM

size_t bytesInUse()
{
    return mallinfo2().uordblks;
}

x58064_data::SampleData makeSample (int seed)
{
    x58064_data::SampleData sample;
    sample.setLength (framesPerSample);
    for (uint32_t i = 0; i < framesPerSample; i += 97)
        sample.pcm.setValue16 (i, static_cast<int16_t> (seed + static_cast<int> (i)));
    sample.updateMD5();
    return sample;
}

void BM_UndoHistoryOfReceivedLibraries (benchmark::State& state)
{
    double historyBytes = 0, libraryBytes = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        application::ApplicationUndoManager::resetInstanceForTesting();
        x58064_data::DataCenter::resetInstanceForTesting();
        auto& undoManager = *application::ApplicationUndoManager::getInstance();
        x58064_data::DataCenter::getInstance();

        const auto beforeLibrary = bytesInUse();
        auto received = std::make_unique<x58064_data::LibraryData>();
        for (int n = 0; n < x58064_data::numLibrarySamples; ++n)
            received->getSampleData (n) = makeSample (n);
        libraryBytes = static_cast<double> (bytesInUse() - beforeLibrary);

        std::vector<x58064_data::SampleData> changedSamples;
        for (int step = 0; step < numSteps; ++step)
            changedSamples.push_back (makeSample (1000 + step));
        state.ResumeTiming();

        for (int step = 0; step < numSteps; ++step)
        {
            received->getSampleData (step) = changedSamples[static_cast<size_t> (step)];
            undoManager.performTransaction ("Receive Library", std::make_unique<x58064_action::SetLibraryDataAction> (*received));
        }

        state.PauseTiming();
        // What the history alone holds: the memory that clearing it gives back.
        changedSamples.clear();
        received.reset();
        const auto withHistory = bytesInUse();
        undoManager.clearUndoHistory();
        historyBytes = static_cast<double> (withHistory - bytesInUse());
        state.ResumeTiming();
    }

    state.counters["libraryBytes"] = libraryBytes;
    state.counters["historyBytes"] = historyBytes;
    state.counters["historyPerLibrary"] = historyBytes / libraryBytes;

    application::ApplicationUndoManager::resetInstanceForTesting();
    application::DataEditStatus::resetInstanceForTesting();
    x58064_data::DataCenter::resetInstanceForTesting();
}
} // namespace

BENCHMARK (BM_UndoHistoryOfReceivedLibraries)->Unit (benchmark::kMillisecond)->Iterations (3);
