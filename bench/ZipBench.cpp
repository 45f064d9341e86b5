// The ZIP container against the floor it stands on: raw zlib deflate and inflate of the same
// entries at the same settings, timed in the same iteration. The counter "ratio" is the
// container's time over zlib's; the goal is at most 1.2.

#include "file/MemoryBasedZipBuilder.h"
#include "file/MemoryBasedZipUncompressor.h"
#include "ZlibFloor.h"

#include <cmath>
#include <vector>

namespace
{

// The name and the uncompressed bytes of one archive entry. The container and the zlib floor both
// work on these same bytes.
struct Entry
{
    juce::String name;
    juce::MemoryBlock data;
};

/** 16-bit mono samples: decaying tones with a little noise, of varied lengths. */
juce::MemoryBlock audioLike (std::size_t frames, juce::Random& random)
{
    juce::MemoryBlock block (frames * 2);
    auto* bytes = static_cast<std::uint8_t*> (block.getData());
    const auto pitch = 0.01 + random.nextDouble() * 0.2;
    // With decay = 1/frames the envelope falls to e^-3, about 5% of 20,000 (≈ 996), at the last
    // frame, whatever the length.
    const auto decay = 1.0 / double (frames);

    for (std::size_t i = 0; i < frames; ++i)
    {
        const auto envelope = 20000.0 * std::exp (-3.0 * double (i) * decay);
        const auto tone = std::sin (double (i) * pitch) + 0.3 * std::sin (double (i) * pitch * 2.7);
        // The largest value is 20,000 × 1.3 × 0.7 = 18,200, plus noise of up to ±32, so it fits
        // int16.
        const auto value = static_cast<std::int16_t> (envelope * tone * 0.7 + random.nextInt (64) - 32);
        // Each sample is stored little-endian: the low byte first, then the high byte.
        bytes[2 * i] = static_cast<std::uint8_t> (value);
        bytes[2 * i + 1] = static_cast<std::uint8_t> (static_cast<std::uint16_t> (value) >> 8);
    }

    return block;
}

/** A full library's worth: 200 samples of about 8 MB in all, each with a small XML entry. */
const std::vector<Entry>& libraryEntries()
{
    // The static is built on the first call only. Later calls return the same vector, so every
    // benchmark and every iteration sees identical entries.
    static const std::vector<Entry> entries = []
    {
        std::vector<Entry> list;
        // The fixed seed makes the pitches, noise and lengths the same on every run.
        juce::Random random (42);

        for (int i = 0; i < 200; ++i)
        {
            const auto number = juce::String (i).paddedLeft ('0', 3);
            // nextInt (30000) gives 0 to 29,999, so each sample has 5,000 to 34,999 frames (10,000
            // to 69,998 bytes). On average that is about 40,000 bytes, or 8 MB over 200 samples.
            list.push_back ({ "Smpl_" + number + ".smpl_bin",
                              audioLike (std::size_t (5000 + random.nextInt (30000)), random) });

            const auto xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<SampleInformation>\r\n  <Name>Sample "
                             + number + "</Name>\r\n  <Author>bench</Author>\r\n  <Level>65535</Level>\r\n"
                             + "  <Speed>16384</Speed>\r\n</SampleInformation>\r\n";
            list.push_back ({ "Smpl_" + number + ".smpl_info", juce::MemoryBlock (xml.toRawUTF8(), xml.getNumBytesAsUTF8()) });
        }

        return list;
    }();

    return entries;
}

using zlibfloor::secondsSince;

void reportRatio (benchmark::State& state, double containerSeconds, double zlibSeconds)
{
    // The throughput counts the uncompressed entry bytes, for reading as well as writing, so both
    // benchmarks report against the same total.
    std::size_t bytes = 0;

    for (const auto& entry : libraryEntries())
        bytes += entry.data.getSize();

    state.SetBytesProcessed (std::int64_t (state.iterations()) * std::int64_t (bytes));
    state.counters["zlib_ms"] = 1000.0 * zlibSeconds / double (state.iterations());
    state.counters["container_ms"] = 1000.0 * containerSeconds / double (state.iterations());
    // For example, 120 ms for the container against 100 ms for zlib gives 1.2.
    state.counters["ratio"] = containerSeconds / zlibSeconds;
}

juce::MemoryBlock buildArchive()
{
    file::MemoryBasedZipBuilder builder;

    for (const auto& entry : libraryEntries())
        builder.addEntry (entry.name, entry.data);

    juce::MemoryOutputStream out;
    builder.writeArchive (out);
    return out.getMemoryBlock();
}

void writeArchive (benchmark::State& state)
{
    // This call builds the static entries ahead of the loop, so their making does not fall into
    // the first timed iteration.
    libraryEntries(); // made before the clock runs
    double containerSeconds = 0, zlibSeconds = 0;

    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (buildArchive());
        containerSeconds += secondsSince (start);

        // timeRawDeflate keeps its own clock. The lambda hands it each entry's data block.
        zlibSeconds += zlibfloor::timeRawDeflate (libraryEntries(),
                                                  [] (const Entry& entry) -> const juce::MemoryBlock& { return entry.data; });
    }

    reportRatio (state, containerSeconds, zlibSeconds);
}

void readArchive (benchmark::State& state)
{
    // The archive is built once, outside the loop, so reading times only the parsing and
    // inflating.
    const auto archive = buildArchive();
    // These pairs point into archive, which must stay alive as long as compressed is used.
    const auto compressed = zlibfloor::storedEntryBytes (archive); // the floor inflates the same bytes
    double containerSeconds = 0, zlibSeconds = 0;

    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        // A new uncompressor in every iteration, so reading the archive's index is part of the
        // container's time.
        file::MemoryBasedZipUncompressor zip (archive.getData(), archive.getSize());
        benchmark::DoNotOptimize (zip.readAllEntries());
        containerSeconds += secondsSince (start);

        zlibSeconds += zlibfloor::timeRawInflate (compressed);
    }

    reportRatio (state, containerSeconds, zlibSeconds);
}

} // namespace

BENCHMARK (writeArchive)->Name ("ZipContainer/WriteLibrary")->Unit (benchmark::kMillisecond);
BENCHMARK (readArchive)->Name ("ZipContainer/ReadLibrary")->Unit (benchmark::kMillisecond);
