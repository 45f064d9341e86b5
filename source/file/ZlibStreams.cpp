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

    const auto* input = static_cast<const Bytef*> (data);
    std::size_t consumed = 0, produced = 0;

    for (;;)
    {
        if (produced == output.getSize())
            output.setSize (output.getSize() + output.getSize() / 2, false);

        const auto inputPiece = pieceOf (size - consumed);
        const auto outputPiece = pieceOf (output.getSize() - produced);
        z.next_in = const_cast<Bytef*> (input + consumed);
        z.avail_in = inputPiece;
        z.next_out = static_cast<Bytef*> (output.getData()) + produced;
        z.avail_out = outputPiece;

        const auto isLastPiece = consumed + inputPiece == size;
        const auto result = ::deflate (&z, isLastPiece ? Z_FINISH : Z_NO_FLUSH);

        consumed += inputPiece - z.avail_in;
        produced += outputPiece - z.avail_out;

        if (result == Z_STREAM_END)
            break;

        if (result != Z_OK && result != Z_BUF_ERROR)
            return false;
    }

    output.setSize (produced);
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
    const auto* in = static_cast<const Bytef*> (input);
    std::size_t consumed = 0, produced = 0;

    while (produced < maxOutputBytes)
    {
        if (produced == output.getSize())
            output.setSize (std::min (maxOutputBytes, std::max (firstAllocation, 2 * produced)), false);

        const auto inputPiece = pieceOf (inputSize - consumed);
        const auto outputPiece = pieceOf (output.getSize() - produced);
        z.next_in = const_cast<Bytef*> (in + consumed);
        z.avail_in = inputPiece;
        z.next_out = static_cast<Bytef*> (output.getData()) + produced;
        z.avail_out = outputPiece;

        const auto result = ::inflate (&z, Z_NO_FLUSH);

        consumed += inputPiece - z.avail_in;
        produced += outputPiece - z.avail_out;

        // Z_BUF_ERROR here means the input ran out before the stream's end: a cut-off entry.
        if (result != Z_OK)
            break;
    }

    output.setSize (produced);
}

} // namespace file
