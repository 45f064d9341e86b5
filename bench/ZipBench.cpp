// The ZIP container against the floor it stands on: raw zlib deflate and inflate of the same
// entries at the same settings, timed in the same iteration. The counter "ratio" is the
// container's time over zlib's; the goal is at most 1.2.

#include "file/MemoryBasedZipBuilder.h"
#include "file/MemoryBasedZipUncompressor.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace
{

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
    const auto decay = 1.0 / double (frames);

    for (std::size_t i = 0; i < frames; ++i)
    {
        const auto envelope = 20000.0 * std::exp (-3.0 * double (i) * decay);
        const auto tone = std::sin (double (i) * pitch) + 0.3 * std::sin (double (i) * pitch * 2.7);
        const auto value = static_cast<std::int16_t> (envelope * tone * 0.7 + random.nextInt (64) - 32);
        bytes[2 * i] = static_cast<std::uint8_t> (value);
        bytes[2 * i + 1] = static_cast<std::uint8_t> (static_cast<std::uint16_t> (value) >> 8);
    }

    return block;
}

/** A full library's worth: 200 samples of about 8 MB in all, each with a small XML entry. */
const std::vector<Entry>& libraryEntries()
{
    static const std::vector<Entry> entries = []
    {
        std::vector<Entry> list;
        juce::Random random (42);

        for (int i = 0; i < 200; ++i)
        {
            const auto number = juce::String (i).paddedLeft ('0', 3);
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

double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

void reportRatio (benchmark::State& state, double containerSeconds, double zlibSeconds)
{
    std::size_t bytes = 0;

    for (const auto& entry : libraryEntries())
        bytes += entry.data.getSize();

    state.SetBytesProcessed (std::int64_t (state.iterations()) * std::int64_t (bytes));
    state.counters["zlib_ms"] = 1000.0 * zlibSeconds / double (state.iterations());
    state.counters["container_ms"] = 1000.0 * containerSeconds / double (state.iterations());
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
    libraryEntries(); // made before the clock runs
    std::vector<Bytef> compressed;
    double containerSeconds = 0, zlibSeconds = 0;

    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (buildArchive());
        containerSeconds += secondsSince (start);

        start = std::chrono::steady_clock::now();
        z_stream z {};
        deflateInit2 (&z, 5, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);

        for (const auto& entry : libraryEntries())
        {
            deflateReset (&z);
            compressed.resize (deflateBound (&z, uLong (entry.data.getSize())));
            z.next_in = static_cast<Bytef*> (const_cast<void*> (entry.data.getData()));
            z.avail_in = uInt (entry.data.getSize());
            z.next_out = compressed.data();
            z.avail_out = uInt (compressed.size());
            deflate (&z, Z_FINISH);
            benchmark::DoNotOptimize (compressed.data());
        }

        deflateEnd (&z);
        zlibSeconds += secondsSince (start);
    }

    reportRatio (state, containerSeconds, zlibSeconds);
}

void readArchive (benchmark::State& state)
{
    const auto archive = buildArchive();
    file::MemoryBasedZipUncompressor index (archive.getData(), archive.getSize());

    // The floor inflates the same compressed bytes straight into buffers of the known size.
    std::vector<std::pair<const Bytef*, uInt>> compressed;

    for (const auto& record : index.getEntryRecords())
    {
        const auto* local = static_cast<const Bytef*> (archive.getData()) + record.headerOffset;
        compressed.emplace_back (local + 30 + (local[26] | (local[27] << 8)) + (local[28] | (local[29] << 8)),
                                 uInt (record.compressedSize));
    }

    std::vector<Bytef> output (256 * 1024);
    double containerSeconds = 0, zlibSeconds = 0;

    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        file::MemoryBasedZipUncompressor zip (archive.getData(), archive.getSize());
        benchmark::DoNotOptimize (zip.readAllEntries());
        containerSeconds += secondsSince (start);

        start = std::chrono::steady_clock::now();
        z_stream z {};
        inflateInit2 (&z, -15);

        for (const auto& [data, size] : compressed)
        {
            inflateReset (&z);
            z.next_in = const_cast<Bytef*> (data);
            z.avail_in = size;
            z.next_out = output.data();
            z.avail_out = uInt (output.size());
            inflate (&z, Z_FINISH);
            benchmark::DoNotOptimize (output.data());
        }

        inflateEnd (&z);
        zlibSeconds += secondsSince (start);
    }

    reportRatio (state, containerSeconds, zlibSeconds);
}

} // namespace

BENCHMARK (writeArchive)->Name ("ZipContainer/WriteLibrary")->Unit (benchmark::kMillisecond);
BENCHMARK (readArchive)->Name ("ZipContainer/ReadLibrary")->Unit (benchmark::kMillisecond);
