#pragma once

// The physical floor of the ZIP container and the files built on it: raw zlib deflate and inflate
// of the same bytes at the entries' settings (level 5, raw, window bits -15, memory level 8).

#include "file/MemoryBasedZipUncompressor.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <utility>
#include <vector>

namespace zlibfloor
{

using Clock = std::chrono::steady_clock;

inline double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

/** The stored (deflated) bytes of every entry of an archive. */
inline std::vector<std::pair<const Bytef*, uInt>> storedEntryBytes (const juce::MemoryBlock& archive)
{
    std::vector<std::pair<const Bytef*, uInt>> stored;
    file::MemoryBasedZipUncompressor index (archive.getData(), archive.getSize());

    for (const auto& record : index.getEntryRecords())
    {
        const auto* local = static_cast<const Bytef*> (archive.getData()) + record.headerOffset;
        stored.emplace_back (local + 30 + (local[26] | (local[27] << 8)) + (local[28] | (local[29] << 8)),
                             uInt (record.compressedSize));
    }

    return stored;
}

/** Seconds to raw-deflate the block of each item, one stream reset between blocks. */
template <typename Items, typename BlockOf>
double timeRawDeflate (const Items& items, BlockOf&& blockOf)
{
    const auto start = Clock::now();
    std::vector<Bytef> output;
    z_stream z {};
    deflateInit2 (&z, 5, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);

    for (const auto& item : items)
    {
        const juce::MemoryBlock& data = blockOf (item);
        deflateReset (&z);
        output.resize (deflateBound (&z, uLong (data.getSize())));
        z.next_in = static_cast<Bytef*> (const_cast<void*> (data.getData()));
        z.avail_in = uInt (data.getSize());
        z.next_out = output.data();
        z.avail_out = uInt (output.size());
        deflate (&z, Z_FINISH);
        benchmark::DoNotOptimize (output.data());
    }

    deflateEnd (&z);
    return secondsSince (start);
}

/** Seconds to raw-inflate each stored entry into one buffer of a megabyte, more than any entry
    of the benchmarks holds. */
inline double timeRawInflate (const std::vector<std::pair<const Bytef*, uInt>>& stored)
{
    const auto start = Clock::now();
    std::vector<Bytef> output (1 << 20);
    z_stream z {};
    inflateInit2 (&z, -15);

    for (const auto& [data, size] : stored)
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
    return secondsSince (start);
}

} // namespace zlibfloor
