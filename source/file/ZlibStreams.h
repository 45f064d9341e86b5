#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace file
{

/** The CRC-32 of ZIP (ISO 3309), as zlib computes it. */
std::uint32_t crc32Of (const void* data, std::size_t size);

/** Raw deflate at the settings every archive entry uses; one stream, reused for each block. */
class RawDeflater
{
public:
    RawDeflater();
    ~RawDeflater();

    /** Replaces output with the complete raw-deflate encoding of the bytes. */
    bool deflate (const void* data, std::size_t size, juce::MemoryBlock& output);

private:
    struct Stream;
    std::unique_ptr<Stream> stream;
};

/** Raw inflate that never produces more than the caller expects. */
class RawInflater
{
public:
    RawInflater();
    ~RawInflater();

    /** Inflates at most maxOutputBytes from the input into output. The output grows only as data
        arrives, so a size that a file merely declares is never allocated up front. It ends up
        shorter than asked when the stream ends early, breaks off or is damaged. */
    void inflate (const void* input, std::size_t inputSize, std::size_t maxOutputBytes,
                  juce::MemoryBlock& output);

private:
    struct Stream;
    std::unique_ptr<Stream> stream;
};

} // namespace file
