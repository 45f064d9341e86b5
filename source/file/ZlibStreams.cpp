#include "file/ZlibStreams.h"

#include "file/ZipFormat.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace file
{

namespace
{

/** zlib counts in 32-bit units; longer blocks go through in pieces of this size. */
constexpr std::size_t maxPiece = 1u << 30;

uInt pieceOf (std::size_t remaining)
{
    return static_cast<uInt> (std::min (remaining, maxPiece));
}

/** Walks a zlib stream through an input block and an output block of any length. */
struct Transfer
{
    const Bytef* input;
    std::size_t inputSize;
    std::size_t consumed = 0, produced = 0;

    /** Hands zlib the next pieces of input and output space, runs one step (told whether this is
        the last of the input) and counts what zlib took and gave. */
    template <typename Step>
    int run (z_stream& z, juce::MemoryBlock& output, Step&& step)
    {
        const auto inputPiece = pieceOf (inputSize - consumed);
        const auto outputPiece = pieceOf (output.getSize() - produced);
        z.next_in = const_cast<Bytef*> (input + consumed);
        z.avail_in = inputPiece;
        z.next_out = static_cast<Bytef*> (output.getData()) + produced;
        z.avail_out = outputPiece;

        const auto result = step (consumed + inputPiece == inputSize);

        consumed += inputPiece - z.avail_in;
        produced += outputPiece - z.avail_out;
        return result;
    }
};

} // namespace

std::uint32_t crc32Of (const void* data, std::size_t size)
{
    return static_cast<std::uint32_t> (crc32_z (0, static_cast<const Bytef*> (data), size));
}

//==============================================================================
struct RawDeflater::Stream
{
    z_stream z {};
    bool ready = false;
};

RawDeflater::RawDeflater() : stream (std::make_unique<Stream>())
{
    stream->ready = deflateInit2 (&stream->z, zipformat::deflateLevel, Z_DEFLATED,
                                  zipformat::deflateWindowBits, zipformat::deflateMemoryLevel,
                                  Z_DEFAULT_STRATEGY) == Z_OK;
}

RawDeflater::~RawDeflater()
{
    if (stream->ready)
        deflateEnd (&stream->z);
}

bool RawDeflater::deflate (const void* data, std::size_t size, juce::MemoryBlock& output)
{
    auto& z = stream->z;

    if (! stream->ready || deflateReset (&z) != Z_OK)
        return false;

    // The bound is exact enough that one buffer takes the whole stream; it grows if not.
    output.setSize (std::max<std::size_t> (deflateBound (&z, static_cast<uLong> (size)), 64), false);

    Transfer transfer { static_cast<const Bytef*> (data), size };

    for (;;)
    {
        if (transfer.produced == output.getSize())
            output.setSize (output.getSize() + output.getSize() / 2, false);

        const auto result = transfer.run (z, output, [&z] (bool lastPiece)
                                          { return ::deflate (&z, lastPiece ? Z_FINISH : Z_NO_FLUSH); });

        if (result == Z_STREAM_END)
            break;

        if (result != Z_OK && result != Z_BUF_ERROR)
            return false;
    }

    output.setSize (transfer.produced);
    return true;
}

//==============================================================================
struct RawInflater::Stream
{
    z_stream z {};
    bool ready = false;
};

RawInflater::RawInflater() : stream (std::make_unique<Stream>())
{
    stream->ready = inflateInit2 (&stream->z, zipformat::deflateWindowBits) == Z_OK;
}

RawInflater::~RawInflater()
{
    if (stream->ready)
        inflateEnd (&stream->z);
}

void RawInflater::inflate (const void* input, std::size_t inputSize, std::size_t maxOutputBytes,
                           juce::MemoryBlock& output)
{
    output.reset();
    auto& z = stream->z;

    if (! stream->ready || inflateReset (&z) != Z_OK)
        return;

    constexpr std::size_t firstAllocation = 64 * 1024;
    Transfer transfer { static_cast<const Bytef*> (input), inputSize };

    while (transfer.produced < maxOutputBytes)
    {
        if (transfer.produced == output.getSize())
            output.setSize (std::min (maxOutputBytes, std::max (firstAllocation, 2 * transfer.produced)), false);

        const auto result = transfer.run (z, output, [&z] (bool) { return ::inflate (&z, Z_NO_FLUSH); });

        // Z_BUF_ERROR here means the input ran out before the stream's end: a cut-off entry.
        if (result != Z_OK)
            break;
    }

    output.setSize (transfer.produced);
}

} // namespace file
