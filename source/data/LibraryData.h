#pragma once

#include "data/Data.h"
#include "data/LibraryContent.h"

#include <cstdint>

namespace x58064_data
{
constexpr uint32_t numInstrumentMemoryBlocks = 1944;

// The instrument's user content: 16 programs and 200 samples (see LibraryContent), with the
// traces "Program Number Error: %d" and "Sample Number Error: %d".
class LibraryData : public data::Data, public LibraryContent
{
public:
    LibraryData();
    LibraryData (const LibraryData&) = default;
    LibraryData& operator= (const LibraryData&) = default;

    void assign (const LibraryData& other) { assignContent (other); }
    void initialize() { initializeContent(); }

    // The fraction of the instrument's sample memory the samples take, as the memory bar shows
    // it: the sum of each sample's blocks / 1944 in single precision. Rounding can put it above
    // 1.0 for a library that fits; use fitsInInstrumentMemory() to decide.
    double getMemoryUsage() const;

    uint64_t getNumUsedBlocks() const;
    bool fitsInInstrumentMemory() const { return getNumUsedBlocks() <= numInstrumentMemoryBlocks; }

    bool operator== (const LibraryData& other) const { return hasSameContent (other); }
    bool operator!= (const LibraryData& other) const { return ! hasSameContent (other); }
};
} // namespace x58064_data
