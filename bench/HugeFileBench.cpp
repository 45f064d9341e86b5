// How long the imports take with 2 GiB sparse files built to make them work hard: a WAV of
// nothing but empty chunk headers and an older editor's library that claims 2^32 - 1 children,
// all empty sections (both refused), and a WAV of 2 GiB of 8-bit frames at 8 MHz (taken: each of
// its values is made of two frames out of 256). The goal is well under a second each.

#include "file/SampleFileImporter.h"
#include "file/ToneDrafterLibraryDataImporter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace
{

struct NoQuestions final : x58064_file::SampleImportQuestions
{
    bool confirmDownsampling() override { return true; }
    int chooseDownmix() override { return downmixKeepLeft; }
};

// 2 GiB that take no room: the given first bytes, then a hole that reads as zeros.
juce::File makeSparseFile (const juce::File& file, const std::vector<uint8_t>& start)
{
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0)
    {
        [[maybe_unused]] const auto written = ::write (fd, start.data(), start.size());
        [[maybe_unused]] const auto cut = ::ftruncate (fd, off_t (2) << 30);
        ::close (fd);
    }
    return file;
}

void refuseSparseWavOfEmptyChunks (benchmark::State& state)
{
    const juce::TemporaryFile wav (".wav");
    makeSparseFile (wav.getFile(), { 'R', 'I', 'F', 'F', 0xf4, 0xff, 0xff, 0x7f, 'W', 'A', 'V', 'E' });
    NoQuestions questions;
    x58064_file::FixedSampleImportSettings settings;
    settings.warnBeforeDownsampling = false;
    settings.rememberedDownmix = downmixKeepLeft;

    for (auto _ : state)
    {
        x58064_data::SampleData sample;
        if (x58064_file::SampleFileImporter (sample, questions, settings).read (wav.getFile()) != 3)
            state.SkipWithError ("the file was not refused");
    }
}
BENCHMARK (refuseSparseWavOfEmptyChunks)->Unit (benchmark::kMillisecond);

// A WAV whose 2 GiB of 8-bit frames at 8 MHz make 8,388,608 values: within the longest sample the
// import takes, so it is read and converted.
void importSparseWavAtEightMegahertz (benchmark::State& state)
{
    const juce::TemporaryFile wav (".wav");
    juce::MemoryOutputStream header;
    header.write ("RIFF", 4);
    header.writeInt (0x7ffffff0);
    header.write ("WAVEfmt ", 8);
    header.writeInt (16);
    header.writeShort (1);
    header.writeShort (1);
    header.writeInt (8 * 1024 * 1024);
    header.writeInt (8 * 1024 * 1024);
    header.writeShort (1);
    header.writeShort (8);
    header.write ("data", 4);
    header.writeInt (0x7fffffd0);
    const auto* bytes = static_cast<const uint8_t*> (header.getData());
    makeSparseFile (wav.getFile(), { bytes, bytes + header.getDataSize() });
    NoQuestions questions;
    x58064_file::FixedSampleImportSettings settings;
    settings.warnBeforeDownsampling = false;

    for (auto _ : state)
    {
        x58064_data::SampleData sample;
        if (x58064_file::SampleFileImporter (sample, questions, settings).read (wav.getFile()) != 0)
            state.SkipWithError ("the file was not taken");
    }
}
BENCHMARK (importSparseWavAtEightMegahertz)->Unit (benchmark::kMillisecond);

void refuseSparseOlderLibraryOfEmptySections (benchmark::State& state)
{
    const juce::TemporaryFile library (".qarnet_all");
    std::vector<uint8_t> header (32, 0);
    std::copy_n ("LibraryD", 8, header.begin());
    header[8] = 32;
    std::fill_n (header.begin() + 20, 4, 0xff);
    makeSparseFile (library.getFile(), header);

    for (auto _ : state)
    {
        x58064_data::LibraryData target;
        if (x58064_file::ToneDrafterLibraryDataImporter (target).read (library.getFile()) != 4)
            state.SkipWithError ("the file was not refused");
    }
}
BENCHMARK (refuseSparseOlderLibraryOfEmptySections)->Unit (benchmark::kMillisecond);

} // namespace
