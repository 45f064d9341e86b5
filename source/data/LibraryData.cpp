/*
 * Derives two measures of the instrument memory the 200 samples take, both from each sample's
 * block count: an exact integer total for the fit test, and a sum of per-sample float fractions of
 * 1944 for display.
 */
#include "data/LibraryData.h"

namespace x58064_data
{
LibraryData::LibraryData()
    : LibraryContent ("Program Number Error: %d\n", "Sample Number Error: %d\n")
{
}

double LibraryData::getMemoryUsage() const
{
    double usage = 0.0;
    for (const auto& sample : getSamples())
        usage += static_cast<float> (sample.getNumBlocks()) / static_cast<float> (numInstrumentMemoryBlocks);
    return usage;
}

uint64_t LibraryData::getNumUsedBlocks() const
{
    uint64_t numBlocks = 0;
    for (const auto& sample : getSamples())
        numBlocks += sample.getNumBlocks();
    return numBlocks;
}
} // namespace x58064_data
